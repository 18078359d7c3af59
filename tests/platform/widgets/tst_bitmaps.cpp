/*
 * Checks the embedded bitmaps twice: ReadHeader looks at the raw BMP bytes in the resources, and
 * LoadBitmap's decoded image is compared with the tables in LedTables. The raw look is needed
 * because a decoded QImage no longer tells how the file was stored. The glyph is followed one step
 * further, through GlyphIcon into the pixmaps for the normal and disabled states, and the program
 * icon is checked at eight sizes.
 */
#include "platform/widgets/Bitmaps.h"
#include "support/LedTables.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

struct TBmpHeader
{
    // Compression and ColorsUsed start at -1 because 0 is a valid value for both; a header that
    // was not read cannot pass for a good one.
    int Width = 0, Height = 0, BitCount = 0, Compression = -1, ColorsUsed = -1;
};

// A file that can't be opened, is too short or lacks the BM mark yields the defaults, so the
// caller's comparison of Width fails with 0.
TBmpHeader ReadHeader(const QString& name)
{
    QFile f(QStringLiteral(":/bitmaps/%1.bmp").arg(name));
    TBmpHeader h;
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray d = f.readAll();
    // 54 bytes are the 14-byte file header plus the 40-byte info header; the last field read below
    // ends at byte 50.
    if (d.size() < 54 || !d.startsWith("BM"))
        return h;
    const auto* p = reinterpret_cast<const uchar*>(d.constData());
    h.Width = qFromLittleEndian<qint32>(p + 18);
    h.Height = qFromLittleEndian<qint32>(p + 22);
    h.BitCount = qFromLittleEndian<quint16>(p + 28);
    h.Compression = qFromLittleEndian<quint32>(p + 30);
    h.ColorsUsed = qFromLittleEndian<quint32>(p + 46);
    return h;
}

} // namespace

class TstBitmaps : public QObject
{
    Q_OBJECT
private slots:
    void lampBitmap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("body");
        for (const LedTables::TLamp& l : LedTables::Lamps)
            QTest::newRow(l.Name) << QString::fromLatin1(l.Name) << uint(l.Body);
    }

    // Size, depth, palette and all 225 pixels of each lamp from the tables.
    void lampBitmap()
    {
        QFETCH(QString, name);
        QFETCH(uint, body);

        const TBmpHeader h = ReadHeader(name);
        QCOMPARE(h.Width, 15);
        QCOMPARE(h.Height, 15); // positive: stored bottom-up as usual
        QCOMPARE(h.BitCount, 4);
        QCOMPARE(h.Compression, 0);
        // In a BMP, 0 stands for the full palette of the depth, here 2^4 = 16 colours.
        QVERIFY(h.ColorsUsed == 0 || h.ColorsUsed == 16);

        const QImage img = LoadBitmap(name);
        QVERIFY(!img.isNull());
        QCOMPARE(img.size(), QSize(15, 15));
        QCOMPARE(img.colorTable(), LedTables::Palette);
        int bodyPixels = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 15; ++x) {
                QVERIFY2(img.pixel(x, y) == LedTables::Pixel(x, y, body),
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
                // Counts the table's body cells, not the image's: it guards the expected shape
                // itself against an accidental edit.
                bodyPixels += LedTables::Shape[y][x] == 'B';
            }
        QCOMPARE(bodyPixels, 87);
    }

    void unknownNameGivesNullImage() { QVERIFY(LoadBitmap(QStringLiteral("LED_LILA")).isNull()); }

    void okGlyph()
    {
        const TBmpHeader h = ReadHeader(QStringLiteral("GLYPH_OK"));
        QCOMPARE(h.Width, 36);
        QCOMPARE(h.Height, 18);
        QCOMPARE(h.BitCount, 4);
        QCOMPARE(h.Compression, 0);

        const QImage img = LoadBitmap(QStringLiteral("GLYPH_OK"));
        QCOMPARE(img.size(), QSize(36, 18));
        QCOMPARE(img.colorTable(), LedTables::Palette);
        const QRgb silver = 0xFFC0C0C0, navy = 0xFF000080, green = 0xFF008000, lime = 0xFF00FF00,
                   grey = 0xFF808080, white = 0xFFFFFFFF;
        QSet<QRgb> normal, disabled;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                // The image holds two 18x18 marks side by side: column x is the normal one, x + 18
                // the disabled one.
                normal << img.pixel(x, y);
                disabled << img.pixel(x + 18, y);
                // The disabled mark has the normal mark's shape.
                QCOMPARE(img.pixel(x, y) != silver, img.pixel(x + 18, y) == grey);
            }
        QCOMPARE(normal, (QSet<QRgb>{silver, navy, green, lime}));
        QCOMPARE(disabled, (QSet<QRgb>{silver, grey, white}));
        QCOMPARE(img.pixel(0, 17), silver);

        // GlyphIcon gets the whole 36x18 strip and has to cut it into the two states.
        const QIcon icon = GlyphIcon(img);
        const QImage n = icon.pixmap(18, 18, QIcon::Normal).toImage();
        const QImage d = icon.pixmap(18, 18, QIcon::Disabled).toImage();
        QCOMPARE(n.size(), QSize(18, 18));
        QCOMPARE(qAlpha(n.pixel(0, 0)), 0); // the silver background is not drawn
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                // Silver pixels are left out because they turn transparent in the icon and so have
                // no colour to compare.
                if (img.pixel(x, y) != silver)
                    QCOMPARE(n.pixel(x, y), img.pixel(x, y));
                if (img.pixel(x + 18, y) != silver)
                    QCOMPARE(d.pixel(x, y), img.pixel(x + 18, y));
            }
    }

    void programIcon()
    {
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // Checked before pixmap(), which could also reach the wanted size by scaling down a
            // larger picture.
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            const QImage img = icon.pixmap(size, size).toImage();
            QCOMPARE(img.size(), QSize(size, size));
            QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
            QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // rounded corner
        }
    }
};

QTEST_MAIN(TstBitmaps)
#include "tst_bitmaps.moc"
