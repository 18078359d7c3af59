#pragma once
// Paths with the platform's delimiters, the running executable, and where
// the program keeps the settings file that lies "next to the executable".
#include <QString>

// Paths as the file system spells them. A name that is not valid UTF-8
// keeps each byte that is not part of a UTF-8 character as U+DC80..U+DCFF,
// so the text gives the same bytes back (a lossy decoding would name
// another file).
QString PathFromBytes(const QByteArray& bytes);
QByteArray PathBytes(const QString& path);
// For a file named in the settings: PathBytes, or, when nothing is there
// and the name's Windows-1252 bytes name a file, those (an 8-bit name carried
// over in an 8-bit settings file reads as Windows-1252).
QByteArray ExistingPathBytes(const QString& path);

// True for the characters that end a directory part on this platform.
bool IsPathDelimiter(QChar c);
// Directory part up to and including the last delimiter ("" when none).
QString ExtractFilePath(const QString& path);
// Name part after the last delimiter.
QString ExtractFileName(const QString& path);
// Full path of the running executable, symlinks resolved.
QString ExeFileName();

// The directory of the executable (symlinks resolved), ending in '/'. When the
// program may not write there (an installed program, a read-only medium) or
// its path is not valid UTF-8 (which Qt's file classes cannot name), the
// per-user folder
// $XDG_CONFIG_HOME/Sagotron/ (else ~/.config/Sagotron/) instead, so that all
// settings still land in one file. That folder is made by the first write
// into it (PrivateProfile.h).
QString ApplicationDirectory();

// Whether this process can create files in the directory (ending in '/').
bool CanCreateFilesIn(const QString& dir);
// The same rule for a given executable directory (ending in '/').
QString ApplicationDirectoryFor(const QString& exeDirectory);
// The per-user folder, ending in '/' (a line's own folder when one is set).
QString UserApplicationDirectory();
// A folder below $XDG_CONFIG_HOME (else ~/.config), ending in '/'.
QString ConfigSubfolder(QStringView name);

// Replaces the directory (tests); an empty text restores the rule above.
void SetApplicationDirectory(const QString& directory);
// The folder of a line of its own (see Linie.h), ending in '/': it is then
// ApplicationDirectory() and UserApplicationDirectory() alike. Empty: none.
void SetLineDirectory(const QString& directory);
QString LineDirectory();

// The settings file's name, without a directory.
inline constexpr QLatin1StringView SettingsIniName("Sagotron.INI");
// The settings file's name in a folder: SettingsIniName, or when no such file
// is there the one regular file whose name matches it without regard to case
// (files carried over under 8.3 names). With none, or more than one, it is
// SettingsIniName.
QString SettingsNameIn(const QString& directory);
// The settings file in use: ApplicationDirectory() + SettingsNameIn() of it.
// When that is the per-user folder, a settings file beside the program is
// its seed (see SetProfileSeed in PrivateProfile.h): read while the per-user
// one does not exist, and the start of its first write.
QString SettingsFileName();
// The same rule for a given executable directory (ending in '/').
QString SettingsFileNameFor(const QString& exeDirectory);
struct TFileState;
// The file is the settings file in use, or the program's own executable (the
// same file on disk, whatever its spelling).
bool IsSettingsFile(const TFileState& datei);
bool IsExecutable(const TFileState& datei);
// Either of the two: nothing may ever be copied over it.
bool IsProgramFile(const TFileState& datei);
