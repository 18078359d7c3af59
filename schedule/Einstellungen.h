#pragma once
// Names in the settings file that the main window and the stores share; the
// layout is described in ProfilStore.h.
#include <QString>

// The section of the program's own keys.
inline const QString System = QStringLiteral("System");

// The current profile and the target file, read at every start.
inline const QString AktProfilKey = QStringLiteral("AktProfil");
inline const QString ZielKey = QStringLiteral("Ziel");

// The line's name in the tray and the autostart entry (Linie.h); set only
// by the user (Linienname.h): without it a line is named after its folder.
inline const QString NameKey = QStringLiteral("Name");

// 1 once the first start has happened.
inline const QString FirstKey = QStringLiteral("First");

// Width0, Width1, Width2: the grid's column widths.
inline QString WidthKey(int column)
{
    return QStringLiteral("Width") + QString::number(column);
}

// Paths and names are stored between double quotes, which keep blanks at
// either end; the reader takes one pair off.
inline QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}
