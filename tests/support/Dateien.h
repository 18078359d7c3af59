#pragma once
// Real files in temporary folders, for tests.
#include "components/EasyINI/EasyINI.h"
#include "support/Dateiinhalt.h"

// A key of a settings file as the program reads it; "<fehlt>" when missing.
inline QString IniWert(const QString& datei, const QString& section, const QString& key)
{
    TIniEditor ini;
    ini.SetFileLocation(TIniEditor::PathInFileName);
    ini.SetFileName(datei);
    return ini.ReadStr(section, key, QStringLiteral("<fehlt>"));
}
