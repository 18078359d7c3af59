#pragma once
// The lamp bitmaps as data: the standard 16-colour palette, the shared shape
// and each bitmap's body colour.
#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

namespace LedTables {

// Black, maroon, green, olive, navy, purple, teal, silver, grey, red, lime,
// yellow, blue, fuchsia, aqua, white.
inline const QVector<QRgb> Palette = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

// S silver, K black, M maroon, W white, G grey, B body.
inline const char* const Shape[15] = {
    "SSSSSMMKKKSSSSS", "SSSMKKKKKKKKSSS", "SSMMKBBBBBKMKSS", "SMMKBBSSBBBKMKS", "SKKBWWBBBBBBKKS",
    "MKBBWBBBBBBBBKK", "MKBSBBBBBBBBBKK", "KKBSBBBBBBBBBKK", "KKBBBBBBBBBGBKK", "KKBBBBBBBBGBBKK",
    "SKKBBBBBBGBBKKS", "SKMKBBBBBBBKMKS", "SSKMKBBBBBKMKSS", "SSSKKKKKKKKMSSS", "SSSSSKKKKKSSSSS",
};

struct TLamp
{
    const char* Name;
    QRgb Body;
};

inline const TLamp Lamps[16] = {
    {"LED_ROT", 0xFFFF0000},      {"LED_ROT_DUNKEL", 0xFF800000},
    {"LED_BLAU", 0xFF0000FF},     {"LED_BLAU_DUNKEL", 0xFF000080},
    {"LED_GRUEN", 0xFF00FF00},    {"LED_GRUEN_DUNKEL", 0xFF008000},
    {"LED_GELB", 0xFFFFFF00},     {"LED_GELB_DUNKEL", 0xFF808000},
    {"LED_MANGENTA", 0xFFFF00FF}, {"LED_MANGENTA_DUNKEL", 0xFF800080},
    {"LED_GRAU", 0xFFC0C0C0},     {"LED_SCHWARZ", 0xFF000000},
    {"LED_CYAN", 0xFF00FFFF},     {"LED_CYAN_DUNKEL", 0xFF008080},
    {"LED_WEISS", 0xFFFFFFFF},    {"LED_GRAU_DUNKEL", 0xFF808080},
};

inline QRgb Body(const QString& name)
{
    for (const TLamp& l : Lamps)
        if (name == QLatin1String(l.Name))
            return l.Body;
    return 0;
}

inline QRgb Pixel(int x, int y, QRgb body)
{
    switch (Shape[y][x]) {
    case 'S':
        return 0xFFC0C0C0;
    case 'K':
        return 0xFF000000;
    case 'M':
        return 0xFF800000;
    case 'W':
        return 0xFFFFFFFF;
    case 'G':
        return 0xFF808080;
    default:
        return body;
    }
}

// The bitmap the tables describe, 15 x 15.
inline QImage Expected(QRgb body)
{
    QImage img(15, 15, QImage::Format_RGB32);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            img.setPixel(x, y, Pixel(x, y, body));
    return img;
}

} // namespace LedTables
