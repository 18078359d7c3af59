#pragma once
// Real files in temporary folders, for tests.
#include "components/EasyINI/EasyINI.h"

#include <QFile>

inline bool SchreibeDatei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
}

inline QByteArray LiesDatei(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

// A key of a settings file as the program reads it; "<fehlt>" when missing.
inline QString IniWert(const QString& datei, const QString& section, const QString& key)
{
    TIniEditor ini;
    ini.SetFileLocation(TIniEditor::PathInFileName);
    ini.SetFileName(datei);
    return ini.ReadStr(section, key, QStringLiteral("<fehlt>"));
}
