#pragma once
// A line: one program with its own folder for the settings file, the lock
// and converted announcements, so that one PC can drive several answering
// machines. The default line is the folder AppPaths.h picks; any other is
// named on the command line ("--ordner DIR").
#include "platform/core/Result.h"

#include <QString>
#include <QStringList>

// The folder as a line knows it: absolute (relative to the working folder),
// links, "." and ".." resolved as far as it exists and the rest cleaned,
// ending in '/'. Two spellings of one folder give one text, so the bus name
// and the autostart entry derived from it are the same. Refused with a
// German reason: an empty text, a name that is not UTF-8, a file in the way.
TResult<QString> LinienOrdner(const QString& eingabe);

// Makes the folder (and those above it) when it is not there yet, and makes
// sure files can be created in it; the reason in German when not.
TResult<void> LegeLinienOrdnerAn(const QString& ordner);

// What tells the line apart in names that may hold only [A-Za-z0-9_] and
// start with no digit: "Linie_" and 16 hexadecimal digits of the SHA-256
// of the folder's bytes (without the final '/'). Stable for a folder.
QString LinienKennung(const QString& ordner);

// The name of the line's program on the session bus: "de.lumeno.Sagotron"
// for the default line (empty folder), "de.lumeno.Sagotron." + kennung for
// any other.
inline constexpr QLatin1StringView StandardDienst("de.lumeno.Sagotron");
QString LinienDienst(const QString& ordner);

// The line this process works for: an empty text, or the default folder in
// any spelling, is the default line. Any other folder (canonical, see
// LinienOrdner) becomes ApplicationDirectory() and the per-user folder
// (converted announcements) of the process.
void SetzeLinie(const QString& ordner);
// The folder of the line set, empty for the default line.
QString AktuelleLinie();

// The name a line shows (tray, autostart entry, "--status --alle"): the
// settings' name when it has one, else the folder's name; the default line
// without a name has none.
QString LinienBezeichnung(const QString& name, const QString& ordner);
// A text (the status line) with the line's name before it; the text alone
// when the line has no name.
QString MitLinienName(const QString& bezeichnung, const QString& text);

// The lines that were started with a folder of their own on this account,
// kept as one file per line in the per-user folder's "Linien/", so that a
// line that stopped is still known. MeldeLinie is idempotent and safe when
// two lines start at once.
bool MeldeLinie(const QString& ordner);
// Their folders, sorted; the default line is not among them.
QStringList GemeldeteLinien();
