/*
 * Turns a state, a span of years and an announcement into the list of holidays the caller adds. A
 * change of state or year rebuilds m_tage and the tree together, so row i of the tree shows
 * m_tage[i]; ticking and OK both rely on that. m_fuelle is set while code fills the tree or
 * changes its check boxes, which keeps those changes away from Angehakt. OK copies the controls
 * into the public fields first, then checks them, and gathers the days only when nothing keeps the
 * form open.
 */
#include "dialogs/FeiertageForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Feiertage.h"
#include "ui_FeiertageForm.h"

#include <QAction>

#include <QHeaderView>

TFeiertageForm::TFeiertageForm(QWidget* parent, const QDate& Heute, QString& LetzteDatei,
                               const TAusnahmeListe* Vorhanden)
    : TForm(parent), ui(new Ui::FeiertageForm), m_vorhanden(Vorhanden)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(560, 500);
    SetPosition(poScreenCenter);
    // The name is shown, the short code travels as the item's data; currentData() reads it back
    // when filling the list and on OK.
    for (const TBundesland& l : Bundeslaender())
        ui->CBLand->addItem(QString::fromUtf8(l.Name), QString::fromUtf8(l.Kuerzel));
    // Set before the signals are connected below, so the list is filled once, at the end of the
    // constructor. In 2026 this proposes 2026 to 2027.
    ui->SEVon->setValue(Heute.year());
    ui->SEBis->setValue(Heute.year() + 1);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    connect(m_ansage->Telefon(), &QAction::triggered, this, [this] {
        Guarded([this] { m_ansage->AmTelefonAnhoeren(m_format->ZielFormat(), Angleichung()); });
    });
    OnClick(ui->BAufnehmen, [this] { m_ansage->Aufnehmen(m_format->ZielFormat()); });

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);

    QTreeWidget* l = ui->LVFeiertage;
    l->header()->setStretchLastSection(true);
    l->setColumnWidth(0, 110);
    l->setColumnWidth(1, 40);
    l->setColumnWidth(2, 200);
    // itemChanged also comes for changes made by code and for other columns; the check box is in
    // column 0.
    connect(l, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int spalte) {
        if (!m_fuelle && spalte == 0)
            Guarded([&] { Angehakt(ui->LVFeiertage->indexOfTopLevelItem(item)); });
    });
    auto neu = [this] { Guarded([this] { ZeigeFeiertage(); }); };
    connect(ui->CBLand, &QComboBox::currentIndexChanged, this, neu);
    connect(ui->SEVon, &QSpinBox::valueChanged, this, neu);
    connect(ui->SEBis, &QSpinBox::valueChanged, this, neu);
    ZeigeFeiertage();
}

// Defined here because unique_ptr needs the complete Ui::FeiertageForm to delete it, and the
// header only declares that class.
TFeiertageForm::~TFeiertageForm() = default;

void TFeiertageForm::ZeigeFeiertage()
{
    static const TAusnahmeListe keine;
    static const char* const wochentage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // An end year before the start year shows the start year alone, e.g. 2027 to 2026 lists 2027.
    // OK refuses such a span.
    const int von = ui->SEVon->value(), bis = ui->SEBis->value();
    m_tage = FeiertageVorschlagen(m_vorhanden ? *m_vorhanden : keine,
                                  ui->CBLand->currentData().toString(), von, qMax(von, bis), true);
    QTreeWidget* l = ui->LVFeiertage;
    // Read before clear() removes the items. Without a current row the index is -1, which becomes
    // 0.
    const int alt = qMax(0, l->indexOfTopLevelItem(l->currentItem()));
    const QColor grau = palette().color(QPalette::Disabled, QPalette::Text);
    m_fuelle = true;
    l->clear();
    QList<QTreeWidgetItem*> zeilen;
    for (const TFeiertagVorschlag& v : m_tage) {
        QString hinweis = v.Tag.Hinweis;
        if (v.Eingetragen)
            hinweis = hinweis.isEmpty() ? QStringLiteral("schon eingetragen")
                                        : QStringLiteral("schon eingetragen; ") + hinweis;
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the - 1: Sunday takes entry 6,
        // "So".
        auto* item = new QTreeWidgetItem(
            {DatumAlsText(v.Tag.Datum),
             QString::fromLatin1(wochentage[v.Tag.Datum.dayOfWeek() - 1]), v.Tag.Name, hinweis});
        item->setToolTip(3, hinweis);
        item->setToolTip(2, v.Tag.Name);
        if (v.Eingetragen) {
            // Not added again: no check box, and greyed like what is over.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, grau);
        } else {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A day without a note starts checked. One with a note is checked only if its name was
            // ticked before, so the choice survives a refill.
            const bool an = v.Tag.Hinweis.isEmpty() || m_oertlich.contains(v.Tag.Name);
            item->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
        }
        zeilen << item;
    }
    l->addTopLevelItems(zeilen);
    // Keeps the row, not the day, and stays within the new list: row 12 becomes row 9 when only 10
    // rows are left.
    if (!zeilen.isEmpty())
        l->setCurrentItem(zeilen[qMin(alt, int(zeilen.size()) - 1)]);
    m_fuelle = false;
}

void TFeiertageForm::Angehakt(int zeile)
{
    if (zeile < 0 || size_t(zeile) >= m_tage.size())
        return;
    const TFeiertag& tag = m_tage[size_t(zeile)].Tag;
    // Ticks on days without a note are not remembered; the next fill checks them again.
    if (tag.Hinweis.isEmpty())
        return;
    // Where the user is decides, not the year: one check holds for every
    // year shown.
    QTreeWidget* l = ui->LVFeiertage;
    const Qt::CheckState an = l->topLevelItem(zeile)->checkState(0);
    if (an == Qt::Checked)
        m_oertlich.insert(tag.Name);
    else
        m_oertlich.remove(tag.Name);
    // setCheckState signals at once, so without the flag each row changed here would call Angehakt
    // again.
    m_fuelle = true;
    // The note must match as well as the name. Held days are skipped because setCheckState would
    // give them a check box.
    for (size_t i = 0; i < m_tage.size(); ++i)
        if (!m_tage[i].Eingetragen && m_tage[i].Tag.Name == tag.Name &&
            m_tage[i].Tag.Hinweis == tag.Hinweis)
            l->topLevelItem(int(i))->setCheckState(0, an);
    m_fuelle = false;
}

void TFeiertageForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

void TFeiertageForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TFeiertageForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TFeiertageForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

void TFeiertageForm::BitBtn3Click()
{
    Land = ui->CBLand->currentData().toString();
    VonJahr = ui->SEVon->value();
    BisJahr = ui->SEBis->value();
    Ansage = ui->EAnsage->text();
    // Ends up as the control to return to, null when all is well. Both messages can appear in one
    // go; the later check then decides the focus, so the start year wins over the announcement.
    QWidget* fokus = nullptr;
    if (Ansage.isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    if (VonJahr > BisJahr) {
        MessageDlg(QStringLiteral("Das Startjahr darf nicht nach dem Endjahr liegen!"),
                   TMsgDlgType::Error);
        fokus = ui->SEVon;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (!fokus) {
        // After a conversion the field names the copy, so the path is read again.
        if (m_format->PruefeBeiOk(this))
            Ansage = ui->EAnsage->text();
        else
            fokus = ui->EAnsage;
    }
    if (fokus) {
        // The button closes the form with mrOk by its kind; this call keeps it open. Gewaehlt and
        // the counts are left untouched.
        CancelClose();
        fokus->setFocus();
        return;
    }
    // Started afresh, so that a further OK does not add to the days of an earlier one.
    Gewaehlt.clear();
    Eingetragen = 0;
    AlleEingetragen = true;
    for (size_t i = 0; i < m_tage.size(); ++i) {
        const TFeiertagVorschlag& v = m_tage[i];
        if (v.Eingetragen)
            ++Eingetragen;
        else {
            // A missing day that has a note does not count here, and with no days shown the value
            // stays true.
            if (v.Tag.Hinweis.isEmpty())
                AlleEingetragen = false;
            if (ui->LVFeiertage->topLevelItem(int(i))->checkState(0) == Qt::Checked)
                Gewaehlt.push_back(v.Tag);
        }
    }
}
