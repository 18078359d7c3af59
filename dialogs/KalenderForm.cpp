#include "dialogs/KalenderForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Kalender.h"
#include "ui_KalenderForm.h"

namespace {

QString Zeitraumtext(const TAusnahme& a)
{
    auto mitZeit = [](const QDate& d, const QTime& t) {
        return t.isValid() ? DatumAlsText(d) + u' ' + t.toString(QStringLiteral("hh:mm"))
                           : DatumAlsText(d);
    };
    QString t = a.Name + QStringLiteral(": ") + mitZeit(a.Von, a.VonZeit);
    if (a.Von != a.Bis || a.BisZeit.isValid())
        t += QStringLiteral(" – ") + mitZeit(a.Bis, a.BisZeit);
    if (a.Jaehrlich)
        t += QStringLiteral(" (jährlich)");
    return t;
}

} // namespace

TKalenderForm::TKalenderForm(QWidget* parent, const QByteArray& Inhalt, const QDate& Heute,
                             QString& LetzteDatei)
    : TForm(parent), ui(new Ui::KalenderForm), m_inhalt(Inhalt)
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(461, 352);
    SetPosition(poScreenCenter);
    ui->SEVon->setValue(Heute.year());
    ui->SEBis->setValue(Heute.year() + 1);
    m_ansage = new TAnsageWahl(this, ui->EAnsage, ui->BPlay, LetzteDatei);
    MediaPlayer = m_ansage->Player();
    MediaPlayer->OnNotify = [this] { MediaPlayerNotify(); };
    m_format = new TAnsageFormat(ui->EAnsage);
    for (QSpinBox* s : {ui->SEVon, ui->SEBis})
        connect(s, &QSpinBox::valueChanged, this, [this] { Guarded([this] { ZeigeTermine(); }); });

    OnClick(ui->BitBtn1, [this] { BitBtn1Click(); });
    OnClick(ui->BPlay, [this] { BPlayClick(); });
    OnClick(ui->BitBtn3, [this] { BitBtn3Click(); });
    SetButtonKind(ui->BitBtn3, mrOk);
    SetButtonKind(ui->BitBtn4, mrAbort);
    SetDefaultButton(ui->BitBtn3);
    ZeigeTermine();
}

TKalenderForm::~TKalenderForm() = default;

void TKalenderForm::SetZielFormat(const TTonformat& Format)
{
    m_format->SetZielFormat(Format);
}

void TKalenderForm::ZeigeTermine()
{
    m_termine = LiesKalender(m_inhalt, ui->SEVon->value(), ui->SEBis->value()).Termine;
    QListWidget* l = ui->LBTermine;
    l->clear();
    for (const TAusnahme& a : m_termine) {
        auto* item = new QListWidgetItem(Zeitraumtext(a), l);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(item->text());
    }
    if (l->count() > 0)
        l->setCurrentRow(0);
}

void TKalenderForm::BitBtn1Click()
{
    m_ansage->Waehlen();
}

void TKalenderForm::BPlayClick()
{
    m_ansage->Anhoeren();
}

void TKalenderForm::MediaPlayerNotify()
{
    m_ansage->Fertig();
}

void TKalenderForm::BitBtn3Click()
{
    Gewaehlt.clear();
    for (int i = 0; i < ui->LBTermine->count() && i < int(m_termine.size()); ++i)
        if (ui->LBTermine->item(i)->checkState() == Qt::Checked)
            Gewaehlt.push_back(m_termine[size_t(i)]);
    QWidget* fokus = nullptr;
    if (Gewaehlt.empty()) {
        MessageDlg(QStringLiteral("Wählen Sie mindestens einen Termin aus!"), TMsgDlgType::Error);
        fokus = ui->LBTermine;
    }
    if (ui->EAnsage->text().isEmpty()) {
        MessageDlg(QStringLiteral("Wählen Sie eine Datei zur Ansage aus!"), TMsgDlgType::Error);
        fokus = ui->EAnsage;
    }
    // Asked last, when nothing else keeps the dialog open: Ja may convert.
    if (!fokus && !m_format->PruefeBeiOk(this))
        fokus = ui->EAnsage;
    // The field's file after the check, which may have put a converted copy there.
    for (TAusnahme& a : Gewaehlt)
        a.Ansage = ui->EAnsage->text();
    if (fokus) {
        CancelClose();
        fokus->setFocus();
    }
}
