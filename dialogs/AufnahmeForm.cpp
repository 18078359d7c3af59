/*
 * Records an announcement into a temporary file, plays it back and converts it into its final form
 * beside the target. The recorder drives the dialog through two callbacks: OnNeu refreshes meter
 * and time, and OnEnde leads to Beendet, which judges the result and discards a silent one.
 * Knoepfe derives the buttons from the states of recorder and player, so it has to run after
 * either of them changes. Saving closes the dialog through the button's mrOk, and the failure
 * paths there call CancelClose to keep it open. The path from Datei() is set once the conversion
 * has succeeded; until then it is empty.
 */
#include "dialogs/AufnahmeForm.h"

#include "dialogs/DateiWahl.h"
#include "dialogs/Formatpruefung.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Aufnahme.h"
#include "platform/core/Messages.h"
#include "platform/core/Umwandlung.h"
#include "platform/widgets/Aufnahmegeraet.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/Klangbefund.h"
#include "ui_AufnahmeForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Minutes and two-digit seconds, with fractions cut off rather than rounded: 125.9 gives "2:05".
QString Zeit(double sekunden)
{
    const int s = int(sekunden);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Where the recording waits until it is saved: the folder it will be saved
// in, so that the work stays on one disk.
QString Ablage(const QString& ziel)
{
    // absolutePath() ends without a slash for an ordinary folder, so one is added. Without a
    // target an empty folder is passed, and AnsagenOrdner has to choose.
    return AnsagenOrdner(ziel.isEmpty() ? QString() : QFileInfo(ziel).absolutePath() + u'/');
}

} // namespace

TAufnahmeForm::TAufnahmeForm(QWidget* parent, const QString& Ziel, const TTonformat& Referenz)
    : TForm(parent), ui(new Ui::AufnahmeForm), m_ziel(Ziel), m_referenz(Referenz),
      m_geraet(new TAufnahmegeraet(this)), m_player(new TMediaPlayer(this))
{
    ui->setupUi(this);
    setFont(ArialFont(13));
    SetClientSize(400, 230);
    SetPosition(poScreenCenter);
    ui->LHinweis->setText(
        QStringLiteral("Ein Klick auf „Aufnehmen“ nimmt vom Standard-Eingabegerät auf, höchstens "
                       "%1 Minuten; „Stopp“ beendet die Aufnahme.")
            .arg(LaengeUeber / 60.0));
    // Connected before the first recording can start, as Zeige and Beendet are how the dialog
    // learns of new sound and of a recording that ends without a click.
    m_geraet->OnNeu = [this] { Zeige(); };
    m_geraet->OnEnde = [this] { Beendet(); };
    // Closing at the end of the sound takes the player out of mpPlaying, the state on which the
    // waiting loop in BAnhoerenClick depends.
    m_player->OnNotify = [this] { m_player->Close(); };

    OnClick(ui->BAufnehmen, [this] { BAufnehmenClick(); });
    OnClick(ui->BAnhoeren, [this] { BAnhoerenClick(); });
    OnClick(ui->BSpeichern, [this] { BSpeichernClick(); });
    OnClick(ui->BAbbrechen, [this] { BAbbrechenClick(); });
    SetButtonKind(ui->BSpeichern, mrOk);
    SetButtonKind(ui->BAbbrechen, mrCancel);
    SetCancelButton(ui->BAbbrechen);
    // Enter records as long as there is nothing to save; Knoepfe hands the default to the save
    // button once a recording exists.
    SetDefaultButton(ui->BAufnehmen);
}

TAufnahmeForm::~TAufnahmeForm() = default;

// Stopping the player here also ends the loop in BAnhoerenClick if the dialog is closed during
// playback, since that loop runs until the mode is no longer mpPlaying.
void TAufnahmeForm::hideEvent(QHideEvent* e)
{
    // However the dialog ends, nothing records on.
    if (m_geraet->Laeuft())
        m_geraet->Verwirf();
    m_player->Stop();
    TForm::hideEvent(e);
}

// Sets the buttons from the current states instead of remembering what was clicked. During
// playback neither recording nor saving is possible, and the listen button becomes the stop
// button. Call it after each start or end of recording or playback, or the captions and the
// default button no longer fit.
void TAufnahmeForm::Knoepfe()
{
    const bool laeuft = m_geraet->Laeuft(), spielt = m_player->Mode() == mpPlaying;
    const bool da = m_geraet->Vorhanden();
    ui->BAufnehmen->setText(laeuft ? QStringLiteral("Sto&pp") : QStringLiteral("&Aufnehmen"));
    ui->BAufnehmen->setEnabled(!spielt);
    ui->BAnhoeren->setEnabled(da);
    ui->BAnhoeren->setText(spielt ? QStringLiteral("Stop") : QStringLiteral("An&hören"));
    ui->BSpeichern->setEnabled(da && !spielt);
    SetDefaultButton(da ? ui->BSpeichern : ui->BAufnehmen);
}

// Runs for each OnNeu of the recorder and once at the start, which resets the meter and the time
// from the previous attempt. The level is also given as accessible description, so that it does
// not depend on seeing the bar.
void TAufnahmeForm::Zeige()
{
    const TPegel p = m_geraet->Pegel();
    ui->PBPegel->setValue(p.Anteil());
    ui->PBPegel->setFormat(p.Text());
    ui->PBPegel->setAccessibleDescription(p.Text());
    ui->LDauer->setText(QStringLiteral("Aufgenommen: %1 von %2")
                            .arg(Zeit(m_geraet->Sekunden()), Zeit(LaengeUeber)));
}

// One button for both directions: while recording it stops and evaluates, otherwise it starts a
// new recording in the folder given by Ablage, limited to LaengeUeber seconds.
void TAufnahmeForm::BAufnehmenClick()
{
    if (m_geraet->Laeuft()) {
        m_geraet->Beende();
        Beendet();
        return;
    }
    ui->LErgebnis->clear();
    const TResult<> r = m_geraet->Beginne(Ablage(m_ziel), LaengeUeber);
    if (!r) {
        // Before the message, so that the buttons behind it already show that nothing is being
        // recorded.
        Knoepfe();
        MessageDlg(r.Failure().Text, TMsgDlgType::Error);
        return;
    }
    Zeige();
    Knoepfe();
}

// Evaluates a finished recording, whether it was stopped by a click, by saving or by the recorder
// itself. There are three outcomes: no recording, where the recorder's reason is shown; a silent
// one, which is discarded; or a usable one, whose summary is shown. BSpeichernClick relies on the
// discarding, as it checks Vorhanden() afterwards.
void TAufnahmeForm::Beendet()
{
    Knoepfe();
    ui->PBPegel->setValue(0);
    ui->PBPegel->setFormat(QStringLiteral("Stille"));
    ui->PBPegel->setAccessibleDescription(QStringLiteral("Stille"));
    const QString abbruch = m_geraet->Abbruch();
    if (!m_geraet->Vorhanden()) {
        MessageDlg(abbruch, TMsgDlgType::Error);
        return;
    }
    const TSchnitt s = m_geraet->Schnitt();
    if (!s.Laut) {
        m_geraet->Verwirf();
        // A second time, because Verwirf has just taken away the recording for which the first
        // call set the buttons.
        Knoepfe();
        ui->LDauer->setText(QStringLiteral("Noch nichts aufgenommen."));
        MessageDlg(QStringLiteral("Die Aufnahme ist still: Nichts darin ist lauter als %1 dBFS. "
                                  "Prüfen Sie das Mikrofon und nehmen Sie noch einmal auf.")
                       .arg(QString::number(SprachSchwelle).replace(u'-', QChar(0x2212))),
                   TMsgDlgType::Error);
        return;
    }
    // The same call as in BSpeichernClick, so the summary names the format that saving will use.
    const TTonformat format = AufnahmeFormat(m_referenz);
    QString text;
    // A recording that broke off but left something usable is kept; the reason is put in front of
    // the summary instead of an error message.
    if (!abbruch.isEmpty())
        text = abbruch + u' ';
    // Anfang and Ende count samples, so their difference divided by the sample rate gives seconds.
    // The cast to double comes first to keep the division from being one of integers.
    text += QStringLiteral("Gespeichert werden %1 ohne die Stille an den Enden, auf %2 LUFS "
                           "gebracht, als %3.")
                .arg(Zeit(double(s.Ende - s.Anfang) / AufnahmeRate), KlangZahl(Angleichung().Lufs),
                     format.Klartext());
    ui->LErgebnis->setText(text);
    ui->BSpeichern->setFocus();
}

// Plays the recording and returns when playback is over. The second click arrives while the first
// call is still inside its event loop: it stops the player and returns, then the outer loop sees
// the changed mode and ends.
void TAufnahmeForm::BAnhoerenClick()
{
    if (m_player->Mode() == mpPlaying) {
        m_player->Stop();
        return;
    }
    if (!m_geraet->Vorhanden())
        return;
    // Resets the buttons when the outer call is left, also if opening or playing throws.
    struct TZurueck
    {
        TAufnahmeForm* f;
        ~TZurueck() { f->Knoepfe(); }
    } zurueck{this};
    m_player->SetFileName(m_geraet->Datei());
    m_player->Open();
    m_player->SetNotify(true);
    m_player->Play();
    Knoepfe();
    // Keeps the dialog working; a second click stops playback.
    while (m_player->Mode() == mpPlaying)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The button carries mrOk, so returning without CancelClose closes the dialog as a success. A
// recording still running is ended and evaluated first; if it turns out silent, Beendet has
// discarded it and the next check keeps the dialog open.
void TAufnahmeForm::BSpeichernClick()
{
    if (m_geraet->Laeuft()) {
        m_geraet->Beende();
        Beendet();
    }
    if (!m_geraet->Vorhanden()) {
        CancelClose();
        return;
    }
    const TTonformat format = AufnahmeFormat(m_referenz);
    const QString ziel = AufnahmeZiel(m_ziel, ui->EName->text(), format);
    if (ziel.isEmpty()) {
        MessageDlg(QStringLiteral("Die Aufnahme kann nicht gespeichert werden: Weder der Ordner "
                                  "der Zieldatei noch %1 ist beschreibbar.")
                       .arg(QDir::toNativeSeparators(EigenerAnsagenOrdner().chopped(1))),
                   TMsgDlgType::Error);
        CancelClose();
        return;
    }
    // Checked before converting, so that no file is written under a path too long to be used as an
    // announcement. The focus goes to the name, the part of the path that can be shortened here.
    if (!PasstIn(ziel, MaxAnsageLaenge)) {
        MessageDlg(ZuLang(QStringLiteral("der Aufnahme"), ziel, MaxAnsageLaenge) + u'!',
                   TMsgDlgType::Error);
        CancelClose();
        ui->EName->setFocus();
        return;
    }
    // A recording is levelled whatever An was in the value returned; its other values, such as the
    // target loudness, are kept.
    TAngleichung a = Angleichung();
    a.An = true;
    const TSchnitt s = m_geraet->Schnitt();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Reads the raw recording and writes the target, limited to the samples between Anfang and
    // Ende, which drops the silence at both ends.
    const TResult<> r = WandleUm(m_geraet->Datei(), ziel, format, {}, a, {s.Anfang, s.Ende});
    QApplication::restoreOverrideCursor();
    if (!r) {
        MessageDlg(
            QStringLiteral("Die Aufnahme kann nicht gespeichert werden:\n%1").arg(r.Failure().Text),
            TMsgDlgType::Error);
        CancelClose();
        return;
    }
    // Set before the raw recording is discarded and not on any failure path, so a failed attempt
    // leaves the recording there for another try.
    m_datei = ziel;
    m_geraet->Verwirf();
}

// Playback stops first, because the player may have the very file open that Verwirf discards.
void TAufnahmeForm::BAbbrechenClick()
{
    m_player->Stop();
    m_geraet->Verwirf();
}
