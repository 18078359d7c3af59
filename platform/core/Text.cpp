/*
 * Shortens a string to a number of code points by walking its UTF-16 units, and returns it
 * unchanged when nothing is cut.
 */
#include "platform/core/Text.h"

QString CutText(const QString& s, int n)
{
    // Each code point takes at least one unit.
    if (n >= 0 && s.size() <= n)
        return s;
    int units = 0;
    int points = 0;
    while (units < s.size() && points < n) {
        units += (s.at(units).isHighSurrogate() && units + 1 < s.size() &&
                  s.at(units + 1).isLowSurrogate())
                     ? 2
                     : 1;
        ++points;
    }
    return units >= s.size() ? s : s.left(units);
}
