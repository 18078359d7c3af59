/*
 * Loads pictures from the program's resources and makes icons of them, cutting strips of glyphs
 * into their states.
 */
#include "platform/Bitmaps.h"

#include <QPixmap>

QImage LoadBitmap(const QString& name)
{
    return QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(name));
}

QIcon GlyphIcon(const QImage& glyph, int numGlyphs)
{
    QIcon icon;
    if (glyph.isNull() || numGlyphs < 1)
        return icon;
    QImage all = glyph.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel names the transparent colour; every pixel equal to it is cleared,
    // inside the drawing too.
    const QRgb background = all.pixel(0, all.height() - 1);
    for (int y = 0; y < all.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
        for (int x = 0; x < all.width(); ++x)
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
    }
    // Glyphs lie side by side in equal widths: 32 pixels with two glyphs give 16 each. Glyphs
    // after the second are not used.
    const int w = all.width() / numGlyphs;
    icon.addPixmap(QPixmap::fromImage(all.copy(0, 0, w, all.height())), QIcon::Normal);
    if (numGlyphs >= 2)
        icon.addPixmap(QPixmap::fromImage(all.copy(w, 0, w, all.height())), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/sagotron-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/icons/sagotron-256.png"), QSize(256, 256));
    return icon;
}
