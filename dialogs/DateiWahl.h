#pragma once
// The "..." button of the entry and target dialogs: choose a file, starting
// in the folder of the field's path or else of the file chosen last. And the
// "Anhören" button of the dialogs that choose an announcement.
#include <QString>

class QPushButton;
class QWidget;
class TMediaPlayer;

extern const QString WavFilter;

// Runs the file-open dialog. A chosen path goes into Feld and LetzteDatei.
// Paths the settings file cannot hold (longer than MaxLaenge or holding a
// line break) are refused with a message. True when a file was taken.
bool WaehleDatei(QWidget* parent, const QString& Titel, QString& Feld, QString& LetzteDatei,
                 int MaxLaenge);

// Stops the preview when it plays; otherwise plays Datei (when it exists) and
// waits for the end while the dialog keeps working, so a second click stops
// it. The button reads "Stop" meanwhile and "&Anhören" afterwards, also when
// the player raised an error (which goes on to the caller).
void Anhoeren(TMediaPlayer& Player, QPushButton* Knopf, const QString& Datei);
