#include "dialogs/DateiWahl.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Messages.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/MediaPlayer.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

const QString WavFilter = QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*");

bool PasstIn(const QString& text, int n)
{
    return CutText(text, n).size() == text.size();
}

QString ZuLang(const QString& wessen, const QString& pfad, int MaxLaenge)
{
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
    Feld = gewaehlt;
    LetzteDatei = gewaehlt;
    return true;
}

void WaehleAnsage(QWidget* parent, QLineEdit* Feld, QString& LetzteDatei)
{
    QString feld = Feld->text();
    if (WaehleDatei(parent, QStringLiteral("Ansage-Dateien laden"), feld, LetzteDatei,
                    MaxAnsageLaenge))
        Feld->setText(feld);
}

void Anhoeren(TMediaPlayer& Player, QPushButton* Knopf, const QString& Datei)
{
    struct TBeschriftung
    {
        QPushButton* b;
        ~TBeschriftung() { b->setText(QStringLiteral("&Anhören")); }
    };
    if (Player.Mode() == mpPlaying) {
        TBeschriftung zurueck{Knopf};
        Player.Stop();
        return;
    }
    if (Datei.isEmpty() || !FileExists(Datei))
        return;
    TBeschriftung zurueck{Knopf};
    Player.SetFileName(Datei);
    Knopf->setText(QStringLiteral("Stop"));
    Player.Open();
    Player.SetNotify(true);
    Player.Play();
    // Keeps the dialog working; a second click on the button stops playback.
    while (Player.Mode() == mpPlaying)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
