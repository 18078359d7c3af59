#pragma once
// Starting the program with the user's session: one desktop entry in the
// user's autostart folder, as the freedesktop.org autostart rules describe.
#include <QByteArray>
#include <QString>

// $XDG_CONFIG_HOME/autostart/ (else ~/.config/autostart/), ending in '/'.
QString AutostartOrdner();
// The entry's file in that folder; its name is the program's desktop id, so
// it stands for the installed menu entry as well.
QString AutostartDatei();

// One argument of an Exec key as it is written into the file: quoted when it
// holds a reserved character (inside the quotes '"', '`', '$' and '\' get a
// backslash), '%' doubled, then the string escapes of every value ("\\",
// "\n", "\t", "\r"). Null when the argument cannot be written at all (other
// control characters).
QString ExecArgument(const QString& argument);

// The text of an entry that starts the given program; empty when its path
// cannot be written into an entry.
QByteArray AutostartEintrag(const QString& programm);

// True when the entry file exists and does not hide itself ("Hidden=true",
// the autostart rules' way of switching an entry off).
bool AutostartAktiv();
// Writes the entry for the given program atomically, creating the folder.
// False when the entry could not be written; the old file is then unchanged.
bool SchreibeAutostart(const QString& programm);
// Removes the entry; true when none is left.
bool LoescheAutostart();
