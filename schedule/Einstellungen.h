#pragma once
// Names in the settings file that the main window and the stores share; the
// layout is described in ProfilStore.h.
#include <QString>

// The section of the program's own keys.
inline const QString System = QStringLiteral("System");

// Width0, Width1, Width2: the grid's column widths.
inline QString WidthKey(int column)
{
    return QStringLiteral("Width") + QString::number(column);
}
