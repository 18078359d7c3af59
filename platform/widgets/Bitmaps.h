#pragma once
// The program's own bitmap resources, looked up by name, and its icon.
#include <QIcon>
#include <QImage>
#include <QString>

// The bitmap resource of that name ("LED_ROT" -> ":/bitmaps/LED_ROT.bmp"), as
// stored (4-bit bitmaps come back indexed); a null image when there is none.
QImage LoadBitmap(const QString& name);

// A bitmap button's glyph image: n glyphs of equal width side by side, the
// first for the normal state, the second for the disabled state. The glyph's
// background colour (its bottom-left pixel) is shown transparent.
QIcon GlyphIcon(const QImage& glyph, int numGlyphs = 2);

// The program icon in all its sizes.
QIcon ProgramIcon();
