/*
 * Chooses, plays and records the announcement behind a dialog's text field. Choosing and recording
 * both end by writing the field and the caller's last-file string, and only after the user
 * confirmed. Both ways of playing end in Spiele, which runs its own event loop until the player
 * leaves mpPlaying, so a click meanwhile enters these methods again while the first call is still
 * on the stack. They look at the player's mode first for that reason and take such a call as a
 * stop. The target path is held once for the whole process and stays empty until SetzeZielDatei is
 * called.
 */
#include "dialogs/DateiWahl.h"

#include "dialogs/AufnahmeForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Messages.h"
#include "platform/core/Umwandlung.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MediaPlayer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

const QString WavFilter = QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*");

bool PasstIn(const QString& text, int n)
{
    // Only equality matters here: the sizes are equal exactly when CutText had nothing to cut off.
    return CutText(text, n).size() == text.size();
}

QString ZuLang(const QString& wessen, const QString& pfad, int MaxLaenge)
{
    // Counted in code points so that the number agrees with the limit: a character outside the
    // basic plane is 1 here but 2 in QString::size().
    return QStringLiteral("Der Pfad %1 ist zu lang (%2 Zeichen, höchstens %3)")
        .arg(wessen)
        .arg(pfad.toUcs4().size())
        .arg(MaxLaenge);
}

bool WaehleDatei(QWidget* parent, const QString& Titel, QString& Feld, QString& LetzteDatei,
                 int MaxLaenge)
{
    TOpenDialogOptions o;
    o.Title = Titel;
    o.Filter = WavFilter;
    o.InitialDir = ExtractFilePath(Feld.isEmpty() ? LetzteDatei : Feld);
    o.MustExist = true;
    const QString gewaehlt = RunOpenDialog(parent, o);
    if (gewaehlt.isEmpty())
        return false;
    if (gewaehlt.contains(u'\n') || gewaehlt.contains(u'\r')) {
        MessageDlg(QStringLiteral("Der Pfad dieser Datei enthält einen Zeilenumbruch und kann "
                                  "nicht gespeichert werden:\n") +
                       gewaehlt,
                   TMsgDlgType::Error);
        return false;
    }
    if (!PasstIn(gewaehlt, MaxLaenge)) {
        MessageDlg(ZuLang(QStringLiteral("dieser Datei"), gewaehlt, MaxLaenge) +
                       QStringLiteral(":\n") + gewaehlt,
                   TMsgDlgType::Error);
        return false;
    }
    // Written only after both checks, so a cancelled or refused choice leaves Feld and LetzteDatei
    // as they were.
    Feld = gewaehlt;
    LetzteDatei = gewaehlt;
    return true;
}

namespace {

QString& Zieldatei()
{
    // Local to the function, so it exists from the first call on, whatever the order in which
    // other statics are set up.
    static QString z;
    return z;
}

} // namespace

void SetzeZielDatei(const QString& Ziel)
{
    Zieldatei() = Ziel;
}

const QString& ZielDatei()
{
    return Zieldatei();
}

// Keeps LetzteDatei by reference, so the caller's string must outlive this object. The action is
// only created here; the dialog connects it, because playing needs the dialog's reference format.
TAnsageWahl::TAnsageWahl(QWidget* Dialog, QLineEdit* Feld, QPushButton* Knopf, QString& LetzteDatei)
    : QObject(Dialog), m_dialog(Dialog), m_feld(Feld), m_knopf(Knopf), m_letzteDatei(LetzteDatei),
      m_player(new TMediaPlayer(Dialog)),
      m_telefon(new QAction(QStringLiteral("Wie am &Telefon anhören"), Knopf))
{
    m_telefon->setObjectName(QStringLiteral("Telefon"));
    Knopf->addAction(m_telefon);
    // Makes Qt build the button's context menu from its actions; with the default policy the
    // action would not show there.
    Knopf->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TAnsageWahl::Waehlen()
{
    // A copy is handed over, so the field changes, and signals it, only when a file was taken.
    QString feld = m_feld->text();
    if (WaehleDatei(m_dialog, QStringLiteral("Ansage-Dateien laden"), feld, m_letzteDatei,
                    MaxAnsageLaenge))
        m_feld->setText(feld);
}

void TAnsageWahl::Anhoeren()
{
    // Resets the caption in its destructor, so that happens even if Stop throws. Spiele resets it
    // too, but only once its loop gets control back, which can be later.
    struct TBeschriftung
    {
        QPushButton* b;
        ~TBeschriftung() { b->setText(QStringLiteral("&Anhören")); }
    };
    if (m_player->Mode() == mpPlaying) {
        TBeschriftung zurueck{m_knopf};
        m_player->Stop();
        return;
    }
    Spiele(QByteArray());
}

void TAnsageWahl::AmTelefonAnhoeren(const TTonformat& Referenz, const TAngleichung& Angleichung)
{
    if (m_player->Mode() == mpPlaying) {
        Anhoeren();
        return;
    }
    const QString datei = m_feld->text();
    if (datei.isEmpty() || !FileExists(datei))
        return;
    const TResult<TTonLesung> l = LiesTonformat(datei);
    // A file whose format cannot be read is also played as it is, which leaves the outcome to the
    // player.
    if (!Referenz.Bekannt() || !l || l->Format == Referenz) {
        Spiele(QByteArray());
        return;
    }
    TUmwandlung u;
    TUmwandlung::TStand stand = TUmwandlung::Fehler;
    // The empty target path keeps the result in memory, where Speicher() finds it. If Beginne
    // fails, stand is still Fehler, so both kinds of failure reach the one message below.
    if (u.Beginne(datei, QString(), Referenz, Angleichung))
        do
            stand = u.WandleBlock();
        while (stand == TUmwandlung::Weiter);
    if (stand != TUmwandlung::Fertig) {
        MessageDlg(QStringLiteral("Die Ansage %1 kann nicht umgewandelt werden:\n%2")
                       .arg(QDir::toNativeSeparators(datei), u.Fehlertext()),
                   TMsgDlgType::Error);
        return;
    }
    // Spiele returns only when playback is over, so u and its bytes live long enough.
    Spiele(u.Speicher());
}

void TAnsageWahl::Spiele(const QByteArray& Inhalt)
{
    // Besides the caption it drops the converted bytes, so they do not stay with the player after
    // this playback.
    struct TBeschriftung
    {
        QPushButton* b;
        TMediaPlayer* p;
        ~TBeschriftung()
        {
            b->setText(QStringLiteral("&Anhören"));
            p->SetInhalt(QByteArray());
        }
    };
    const QString datei = m_feld->text();
    if (datei.isEmpty() || !FileExists(datei))
        return;
    TBeschriftung zurueck{m_knopf, m_player};
    m_player->SetFileName(datei);
    m_player->SetInhalt(Inhalt);
    m_knopf->setText(QStringLiteral("Stop"));
    m_player->Open();
    m_player->SetNotify(true);
    m_player->Play();
    // Keeps the dialog working; a second click on the button stops playback.
    while (m_player->Mode() == mpPlaying)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TAnsageWahl::Fertig()
{
    m_player->Close();
}

void TAnsageWahl::Aufnehmen(const TTonformat& Referenz)
{
    // The Spiele call being stopped is still on the stack below and ends only after the recording
    // dialog has closed. Anhoeren stops the player and resets the caption at once.
    if (m_player->Mode() == mpPlaying)
        Anhoeren();
    TAufnahmeForm dlg(m_dialog, ZielDatei(), Referenz);
    if (dlg.ShowModal() != mrOk || dlg.Datei().isEmpty())
        return;
    m_feld->setText(dlg.Datei());
    m_letzteDatei = dlg.Datei();
}
