#pragma once
// Where the program keeps the settings file that lies "next to the
// executable".
#include <QString>

// The directory of the executable (symlinks resolved), ending in '/'. When the
// program may not write there (an installed program), the per-user folder
// $XDG_CONFIG_HOME/Sagotron/ (else ~/.config/Sagotron/) instead, so that all
// settings still land in one file. That folder is made by the first write
// into it (PrivateProfile.h).
QString ApplicationDirectory();

// The same rule for a given executable directory (ending in '/').
QString ApplicationDirectoryFor(const QString& exeDirectory);
// The per-user folder, ending in '/'.
QString UserApplicationDirectory();

// Replaces the directory (tests); an empty text restores the rule above.
void SetApplicationDirectory(const QString& directory);

// The settings file in use: ApplicationDirectory() + "Sagotron.INI".
QString SettingsFileName();
struct TDateiStand;
// The file is the settings file in use or the program's own executable (the
// same file on disk, whatever its spelling): nothing may ever be copied over
// it.
bool IsProgramFile(const TDateiStand& datei);
