#pragma once
#include <QFont>

// Forms give font heights in pixels (a height of -13 is a 13-pixel font),
// with no scaling.
inline QFont ArialFont(int pixelHeight, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}
