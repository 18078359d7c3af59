#include "dialogs/AusnahmenForm.h"

#include "dialogs/AusnahmeForm.h"
#include "dialogs/FeiertageForm.h"
#include "dialogs/Formatpruefung.h"
#include "dialogs/KalenderForm.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/Fonts.h"
#include "schedule/Feiertage.h"
#include "schedule/Kalender.h"

#include "ui_AusnahmenForm.h"
#include <QFile>

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {
class TPfadDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};
} // namespace

TAusnahmenForm::TAusnahmenForm(QWidget* parent, const TAusnahmeListe& Liste, const QDate& Heute,
                               QString& LetzteDatei)
    : TForm(parent), Ausnahmen(Liste), ui(new Ui::AusnahmenForm), m_heute(Heute),
      m_letzteDatei(LetzteDatei)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(540, 332);
    SetPosition(poScreenCenter);
    QTableWidget* g = ui->Grid;
    g->setColumnWidth(0, 100);
    g->setColumnWidth(1, 76);
    g->setColumnWidth(2, 76);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A long path keeps its file name in view; the tooltip holds it whole.
    g->setItemDelegateForColumn(3, new TPfadDelegate(g));
    connect(g, &QTableWidget::cellDoubleClicked, this,
            [this] { Guarded([this] { BBearbeitenClick(); }); });

    OnClick(ui->BNeu, [this] { BNeuClick(); });
    OnClick(ui->BBearbeiten, [this] { BBearbeitenClick(); });
    OnClick(ui->BLoeschen, [this] { BLoeschenClick(); });
    OnClick(ui->BAbgelaufen, [this] { BAbgelaufenClick(); });
    OnClick(ui->BFeiertage, [this] { BFeiertageClick(); });
    OnClick(ui->BKalender, [this] { BKalenderClick(); });
    SetButtonKind(ui->BitBtn1, mrOk);
    SetButtonKind(ui->BitBtn2, mrAbort);
    SetCancelButton(ui->BitBtn2);
    SetDefaultButton(ui->BitBtn1);
    ZeigeAusnahmen();
}

TAusnahmenForm::~TAusnahmenForm() = default;

void TAusnahmenForm::ZeigeAusnahmen()
{
    QTableWidget* g = ui->Grid;
    const int alt = g->currentRow();
    const int n = int(Ausnahmen.size());
    g->setRowCount(n);
    const QColor grau = palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < n; ++i) {
        const TAusnahme& a = Ausnahmen[size_t(i)];
        // A yearly one shows its next occurrence.
        QDate von = a.Von, bis = a.Bis;
        if (a.Jaehrlich)
            a.NaechstesVorkommen(m_heute, von, bis);
        auto mitZeit = [](const QDate& d, const QTime& t) {
            return t.isValid() ? DatumAlsText(d) + u' ' + t.toString(QStringLiteral("hh:mm"))
                               : DatumAlsText(d);
        };
        const QString texte[4] = {a.Jaehrlich ? a.Name + QStringLiteral(" (jährlich)") : a.Name,
                                  mitZeit(von, a.VonZeit), mitZeit(bis, a.BisZeit), a.Ansage};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texte[c]);
            item->setToolTip(texte[c]);
            // Over: it never applies again.
            if (a.Vorbei(m_heute))
                item->setForeground(grau);
            g->setItem(i, c, item);
        }
    }
    // Dates with a time of day are not cut.
    for (int c : {1, 2}) {
        g->resizeColumnToContents(c);
        g->setColumnWidth(c, qMax(76, g->columnWidth(c)));
    }
    if (n > 0)
        g->selectRow(qBound(0, alt, n - 1));
}

int TAusnahmenForm::Auswahl() const
{
    const int r = ui->Grid->currentRow();
    return r >= 0 && r < int(Ausnahmen.size()) ? r : -1;
}

void TAusnahmenForm::BNeuClick()
{
    TAusnahmeForm dlg(this, m_heute, m_letzteDatei);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() == mrOk) {
        Ausnahmen.push_back(dlg.Ausnahme);
        ZeigeAusnahmen();
        ui->Grid->selectRow(int(Ausnahmen.size()) - 1);
    }
}

void TAusnahmenForm::BBearbeitenClick()
{
    const int i = Auswahl();
    if (i < 0)
        return;
    TAusnahmeForm dlg(this, m_heute, m_letzteDatei);
    dlg.Ausnahme = Ausnahmen[size_t(i)];
    dlg.ZeigeAusnahme();
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() == mrOk) {
        Ausnahmen[size_t(i)] = dlg.Ausnahme;
        ZeigeAusnahmen();
    }
}

void TAusnahmenForm::BLoeschenClick()
{
    const int i = Auswahl();
    if (i < 0)
        return;
    Ausnahmen.erase(Ausnahmen.begin() + i);
    ZeigeAusnahmen();
}

void TAusnahmenForm::BAbgelaufenClick()
{
    if (AbgelaufeneEntfernen(Ausnahmen, m_heute) > 0)
        ZeigeAusnahmen();
}

void TAusnahmenForm::BFeiertageClick()
{
    TFeiertageForm dlg(this, m_heute, m_letzteDatei, &Ausnahmen);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() != mrOk)
        return;
    for (const TFeiertag& f : dlg.Gewaehlt)
        Ausnahmen.push_back(FeiertagAlsAusnahme(f, dlg.Ansage));
    const int neu = int(dlg.Gewaehlt.size());
    if (neu > 0)
        ZeigeAusnahmen();
    if (neu == 0 && dlg.AlleEingetragen) {
        MessageDlg(QStringLiteral("Keine neuen Feiertage: alle sind schon eingetragen."),
                   TMsgDlgType::Information);
        return;
    }
    QString text = neu == 0   ? QStringLiteral("Keine Feiertage eingetragen.")
                   : neu == 1 ? QStringLiteral("1 Feiertag eingetragen.")
                              : QStringLiteral("%1 Feiertage eingetragen.").arg(neu);
    if (dlg.Eingetragen == 1)
        text += QStringLiteral("\n1 Feiertag war schon eingetragen.");
    else if (dlg.Eingetragen > 1)
        text += QStringLiteral("\n%1 Feiertage waren schon eingetragen.").arg(dlg.Eingetragen);
    MessageDlg(text, TMsgDlgType::Information);
}

void TAusnahmenForm::BKalenderClick()
{
    TOpenDialogOptions o;
    o.Title = QStringLiteral("Kalender importieren");
    o.Filter = QStringLiteral("Kalender (*.ics)|*.ics|Alle Dateien (*.*)|*.*");
    o.MustExist = true;
    const QString datei = RunOpenDialog(this, o);
    if (datei.isEmpty())
        return;
    QFile f(datei);
    QByteArray inhalt;
    if (f.open(QIODevice::ReadOnly))
        inhalt = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        MessageDlg(QStringLiteral("Die Kalenderdatei kann nicht gelesen werden:\n") + datei,
                   TMsgDlgType::Error);
        return;
    }
    const TKalender k = LiesKalender(inhalt, m_heute.year(), m_heute.year() + 1);
    if (!k.Fehler.isEmpty()) {
        MessageDlg(k.Fehler, TMsgDlgType::Error);
        return;
    }
    TKalenderForm dlg(this, inhalt, m_heute, m_letzteDatei);
    dlg.SetZielFormat(m_zielFormat);
    if (dlg.ShowModal() != mrOk)
        return;
    int neu = 0;
    for (const TAusnahme& a : dlg.Gewaehlt) {
        // The same event imported twice stays single.
        const bool da = std::any_of(Ausnahmen.begin(), Ausnahmen.end(), [&](const TAusnahme& b) {
            return b.Name == a.Name && b.Von == a.Von && b.Bis == a.Bis && b.VonZeit == a.VonZeit &&
                   b.BisZeit == a.BisZeit && b.Jaehrlich == a.Jaehrlich;
        });
        if (!da) {
            Ausnahmen.push_back(a);
            ++neu;
        }
    }
    if (neu > 0)
        ZeigeAusnahmen();
    MessageDlg(neu == 0   ? QStringLiteral("Keine neuen Termine: alle sind schon eingetragen.")
               : neu == 1 ? QStringLiteral("1 Termin eingetragen.")
                          : QStringLiteral("%1 Termine eingetragen.").arg(neu),
               TMsgDlgType::Information);
}
