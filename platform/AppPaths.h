#pragma once
// Paths with the platform's delimiters, the running executable, and where
// the program keeps the settings file that lies "next to the executable".
#include <QString>

// True for the characters that end a directory part on this platform.
bool IsPathDelimiter(QChar c);
// Directory part up to and including the last delimiter ("" when none).
QString ExtractFilePath(const QString& path);
// Name part after the last delimiter.
QString ExtractFileName(const QString& path);
// Full path of the running executable, symlinks resolved.
QString ExeFileName();

// The directory of the executable (symlinks resolved), ending in '/'. When the
// program may not write there (an installed program), the per-user folder
// $XDG_CONFIG_HOME/Sagotron/ (else ~/.config/Sagotron/) instead, so that all
// settings still land in one file. That folder is made by the first write
// into it (PrivateProfile.h).
QString ApplicationDirectory();

// Whether this process can create files in the directory (ending in '/').
bool CanCreateFilesIn(const QString& dir);
// The same rule for a given executable directory (ending in '/').
QString ApplicationDirectoryFor(const QString& exeDirectory);
// The per-user folder, ending in '/'.
QString UserApplicationDirectory();
// A folder below $XDG_CONFIG_HOME (else ~/.config), ending in '/'.
QString ConfigSubfolder(QStringView name);

// Replaces the directory (tests); an empty text restores the rule above.
void SetApplicationDirectory(const QString& directory);

// The settings file's name, without a directory.
inline constexpr QLatin1StringView SettingsIniName("Sagotron.INI");
// The settings file in use: ApplicationDirectory() + SettingsIniName.
QString SettingsFileName();
struct TDateiStand;
// The file is the settings file in use, or the program's own executable (the
// same file on disk, whatever its spelling).
bool IsSettingsFile(const TDateiStand& datei);
bool IsExecutable(const TDateiStand& datei);
// Either of the two: nothing may ever be copied over it.
bool IsProgramFile(const TDateiStand& datei);
