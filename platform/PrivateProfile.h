#pragma once
// Our own private-profile functions: the settings file as the program
// expects it of the system (reading rules in IniDocument.h).
//
// Files: a name without any directory lies in GetWindowsDirectory(); any
// other name is used as it is (a relative one against the working directory).
// Texts are cut at their first NUL, as the zero-terminated interface would.
//
// Reads never return stale data: each call checks the file's identity
// (device, inode), size and modification time (nanoseconds) against a cache,
// and a file changed within the timestamps' granularity of the last look is
// read again and compared.
//
// Writes: every write replaces the file atomically (a temporary file in the
// same directory, then rename), through a symlink to its real file, keeping
// its permissions. A kill at any moment leaves the old or the new file, and a
// failed write leaves the file as it was. Untouched bytes stay as they are.
// New files use LF; a file keeps its own line ends. A write that would change
// nothing does not touch the file. Missing directories are created (mode
// 0700) only inside GetWindowsDirectory(), which stands in for a folder that
// always exists.
//
// Refused writes do nothing to the file and return false: CR or LF in the
// section, the key or the value (so no name or value can put a line into the
// file); an empty section; an empty key, a key holding '=' or beginning with
// ';' or '['; a file that exists but is not a regular file, is not writable
// or is larger than 16 MiB; and every failure of the file system.
#include <QString>
#include <QStringList>

// The value of the key with one pair of matching quotes stripped, or def when
// the file, the section or the key is missing. At most 255 characters come
// back. An empty section or key (after trimming) gives def: key and section
// names are listed by the two functions below instead.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);

// With a value: sets the key, creating the file, the section and the key as
// needed. With a null value: removes the key. With a null key: removes the
// whole section (the value is not looked at). False when refused or failed;
// removing what does not exist succeeds without touching the file.
bool WritePrivateProfileString(const QString& section, const QString* key, const QString* value,
                               const QString& file);

// The sections and the keys of a section, in file order, first of duplicates
// only.
QStringList GetPrivateProfileSectionNames(const QString& file);
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file);

// The "Windows directory": $XDG_CONFIG_HOME when set and absolute, else
// ~/.config. No trailing '/' is added (but one given in $XDG_CONFIG_HOME is
// kept).
QString GetWindowsDirectory();

// The path that the functions above use for a file name.
QString ProfileFilePath(const QString& file);
// Drops every cached file (tests).
void FlushPrivateProfileCache();
