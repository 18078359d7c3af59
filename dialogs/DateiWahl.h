#pragma once
// The "..." button of the entry and target dialogs: choose a file, starting
// in the folder of the field's path or else of the file chosen last.
#include <QString>

class QWidget;

extern const QString WavFilter;

// Runs the file-open dialog. A chosen path goes into Feld and LetzteDatei.
// Paths the settings file cannot hold (longer than MaxLaenge or holding a
// line break) are refused with a message. True when a file was taken.
bool WaehleDatei(QWidget* parent, const QString& Titel, QString& Feld, QString& LetzteDatei,
                 int MaxLaenge);
