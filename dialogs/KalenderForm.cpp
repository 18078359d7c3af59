#include "dialogs/KalenderForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Messages.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Kalender.h"
#include "ui_KalenderForm.h"
#include "ui_KalenderLesenForm.h"

#include <QElapsedTimer>
#include <QTimer>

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

// The progress of reading a calendar: its own loop does the work, block by
// block, so "Abbruch" is seen between two of them.
class TKalenderLesenForm : public TForm
{
public:
    TKalenderLesenForm(QWidget* parent, const QString& Text, const std::function<bool()>& Block,
                       const std::function<double()>& Anteil)
        : TForm(parent), ui(new Ui::KalenderLesenForm), m_block(Block), m_anteil(Anteil)
    {
        ui->setupUi(this);
        setFont(ArialFont(13));
        SetClientSize(361, 128);
        SetPosition(poScreenCenter);
        ui->LText->setText(Text);
        SetButtonKind(ui->BAbbrechen, mrAbort);
        SetCancelButton(ui->BAbbrechen);
        m_takt.setInterval(0);
        connect(&m_takt, &QTimer::timeout, this, [this] { Guarded([this] { NaechsterBlock(); }); });
        m_takt.start();
    }
    bool Fertig() const { return m_fertig; }

private:
    void NaechsterBlock()
    {
        if (ModalResult() != mrNone || m_fertig) {
            m_takt.stop();
            return;
        }
        // Blocks for a moment per turn of the loop.
        QElapsedTimer uhr;
        uhr.start();
        while (!m_fertig && uhr.elapsed() < 20)
            m_fertig = !m_block();
        ui->PBFortschritt->setValue(int(m_anteil() * 1000.0));
        if (m_fertig)
            SetModalResult(mrOk);
    }

    std::unique_ptr<Ui::KalenderLesenForm> ui;
    std::function<bool()> m_block;
    std::function<double()> m_anteil;
    bool m_fertig = false;
    QTimer m_takt;
};

} // namespace

bool KalenderArbeiten(QWidget* parent, const QString& Text, const std::function<bool()>& Block,
                      const std::function<double()>& Anteil, int SofortMs)
{
    // A small calendar is done before a window could even appear.
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < SofortMs)
        if (!Block())
            return true;
    TKalenderLesenForm dlg(parent, Text, Block, Anteil);
    dlg.ShowModal();
    return dlg.Fertig();
}

namespace {
std::unique_ptr<TKalenderLeser> Gelesen(const QByteArray& Inhalt, const QDate& Heute)
{
    auto l = std::make_unique<TKalenderLeser>(Inhalt);
    while (l->LiesBlock() == TKalenderLeser::Weiter) {
    }
    l->Jahre(Heute.year(), Heute.year() + 1);
    while (l->ErweitereBlock() == TKalenderLeser::Weiter) {
    }
    return l;
}
} // namespace

TKalenderForm::TKalenderForm(QWidget* parent, TKalenderLeser& Leser, const QDate& Heute,
                             QString& LetzteDatei)
    : TForm(parent), ui(new Ui::KalenderForm), m_leser(&Leser)
{
    Aufbauen(Heute, LetzteDatei);
}

TKalenderForm::TKalenderForm(QWidget* parent, const QByteArray& Inhalt, const QDate& Heute,
                             QString& LetzteDatei)
    : TForm(parent), ui(new Ui::KalenderForm), m_eigen(Gelesen(Inhalt, Heute)),
      m_leser(m_eigen.get())
{
    Aufbauen(Heute, LetzteDatei);
}

void TKalenderForm::Aufbauen(const QDate& Heute, QString& LetzteDatei)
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
    // Queued: the expansion may run a dialog of its own.
    for (QSpinBox* s : {ui->SEVon, ui->SEBis})
        connect(
            s, &QSpinBox::valueChanged, this, [this] { Guarded([this] { NeueJahre(); }); },
            Qt::QueuedConnection);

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

void TKalenderForm::NeueJahre()
{
    m_leser->Jahre(ui->SEVon->value(), ui->SEBis->value());
    TKalenderLeser::TStand stand = TKalenderLeser::Weiter;
    const bool fertig = KalenderArbeiten(
        this, QStringLiteral("Die Termine der gewählten Jahre werden ausgerechnet ..."),
        [&] { return (stand = m_leser->ErweitereBlock()) == TKalenderLeser::Weiter; },
        [&] { return m_leser->Anteil(); }, SofortMs);
    ZeigeTermine();
    if (!fertig)
        MessageDlg(QStringLiteral("Die Termine der gewählten Jahre wurden nicht ausgerechnet: "
                                  "abgebrochen."),
                   TMsgDlgType::Error);
    else if (stand == TKalenderLeser::Fehler)
        MessageDlg(m_leser->Fehlertext(), TMsgDlgType::Error);
}

void TKalenderForm::ZeigeTermine()
{
    m_termine = m_leser->Termine();
    QListWidget* l = ui->LBTermine;
    l->clear();
    for (const TKalenderTermin& t : m_termine) {
        auto* item = new QListWidgetItem(Zeitraumtext(t.Ausnahme), l);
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
            Gewaehlt.push_back(m_termine[size_t(i)].Ausnahme);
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
