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
// The entry of a line (Linie.h; empty: the default line, whose entry is the
// one above): "de.lumeno.Sagotron.<kennung>.desktop", so each line starts
// and is switched off on its own.
QString AutostartDatei(const QString& linie);

// One argument of an Exec key as it is written into the file: quoted when it
// holds a reserved character (inside the quotes '"', '`', '$' and '\' get a
// backslash), '%' doubled, then the string escapes of every value ("\\",
// "\n", "\t", "\r"). Null when the argument cannot be written at all (other
// control characters).
QString ExecArgument(const QString& argument);

// Why the given program cannot be started from an entry, as a message that
// names the character in the way; empty when it can.
QString AutostartHindernis(const QString& programm);
// The same for the entry of a line, whose folder must fit into it too.
QString AutostartHindernis(const QString& programm, const QString& linie);

// The text of an entry that starts the given program; empty when its path
// cannot be written into an entry. A path holding '%' is started through
// env: GLib-based sessions look for the Exec's first word as it stands, with
// the field code escape "%%" still in it.
QByteArray AutostartEintrag(const QString& programm);
// The entry of a line: the program started with "--ordner" and the line's
// folder (quoted as ExecArgument does), its name in the entry's Name.
QByteArray AutostartEintrag(const QString& programm, const QString& linie,
                            const QString& bezeichnung);

// True when the entry file exists, does not hide itself ("Hidden=true", the
// autostart rules' way of switching an entry off) and starts the given
// program (an entry left from a folder that was moved does not).
bool AutostartAktiv(const QString& programm);
// The same for the entry of a line, which counts only when it starts the
// program with "--ordner" and that very folder.
bool AutostartAktiv(const QString& programm, const QString& linie);
// Writes the entry for the given program atomically, creating the folder.
// False when the entry could not be written; the old file is then unchanged.
bool SchreibeAutostart(const QString& programm);
bool SchreibeAutostart(const QString& programm, const QString& linie, const QString& bezeichnung);
// Removes the entry; true when none is left.
bool LoescheAutostart();
bool LoescheAutostart(const QString& linie);
