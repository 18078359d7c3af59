#include "dialogs/DateiWahl.h"

#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Text.h"

const QString WavFilter = QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*");

bool PasstIn(const QString& text, int n)
{
    return CutText(text, n).size() == text.size();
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
    if (!PasstIn(gewaehlt, MaxLaenge) || gewaehlt.contains(u'\n') || gewaehlt.contains(u'\r')) {
        MessageDlg(QStringLiteral("Der Pfad dieser Datei ist zu lang oder enthält einen "
                                  "Zeilenumbruch und kann nicht gespeichert werden:\n") +
                       gewaehlt,
                   TMsgDlgType::Error);
        return false;
    }
    Feld = gewaehlt;
    LetzteDatei = gewaehlt;
    return true;
}
