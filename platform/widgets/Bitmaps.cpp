/*
 * Reads images from the Qt resources and turns them into icons, cutting a strip of glyphs into the
 * pixmaps of a button's states.
 */
#include "platform/widgets/Bitmaps.h"

#include <QDir>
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
    // The loop below casts scan lines to QRgb, so each pixel must be 32 bits wide, with alpha for
    // transparency.
    QImage all = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = all.pixel(0, all.height() - 1);
    for (int y = 0; y < all.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(all.scanLine(y));
        for (int x = 0; x < all.width(); ++x)
            if (line[x] == background)
                line[x] = qRgba(0, 0, 0, 0);
    }
    // A 32-pixel strip with two glyphs gives 16 pixels each; columns left over by the division are
    // dropped.
    const int w = all.width() / numGlyphs;
    icon.addPixmap(QPixmap::fromImage(all.copy(0, 0, w, all.height())), QIcon::Normal);
    if (numGlyphs >= 2)
        icon.addPixmap(QPixmap::fromImage(all.copy(w, 0, w, all.height())), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    // Every size the icon is drawn in, so that small ones are not scaled down.
    QIcon icon;
    const QDir dir(QStringLiteral(":/icons"));
    for (const QString& file : dir.entryList({QStringLiteral("sagotron-*.png")}, QDir::Files))
        icon.addFile(dir.filePath(file));
    return icon;
}
