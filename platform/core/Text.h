#pragma once
// Text values are limited to 255 characters (code points).
#include <QString>

constexpr int MaxTextLength = 255;

// Cuts at n code points without splitting a surrogate pair.
QString CutText(const QString& s, int n = MaxTextLength);
