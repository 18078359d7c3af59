#include "components/Led/Led.h"
#include "support/LedTables.h"
#include "ui_LedLayout.h"

#include "support/PaintCounter.h"

#include <QtTest>

namespace {

// A colour that no lamp bitmap holds.
constexpr QRgb Background = 0xFF123456;

// A window with a plain background of its own and one lamp in it.
struct TFixture
{
    QWidget Window;
    TLED* Lamp;

    TFixture()
    {
        Window.resize(80, 60);
        QPalette pal = Window.palette();
        pal.setColor(QPalette::Window, QColor(Background));
        Window.setPalette(pal);
        Window.setAutoFillBackground(true);
        Lamp = new TLED(&Window);
        Lamp->move(10, 20);
    }

    QImage Shot() { return Window.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Compares the lamp's area (and a ring of one pixel around it) with the
// bitmap of that body colour at (1, 1) on the window's background.
bool ShowsLamp(const QImage& shot, const QRect& lamp, QRgb body, QString* why)
{
    for (int y = lamp.top() - 1; y <= lamp.bottom() + 1; ++y)
        for (int x = lamp.left() - 1; x <= lamp.right() + 1; ++x) {
            const int bx = x - lamp.left() - 1, by = y - lamp.top() - 1;
            const bool inBitmap = lamp.contains(x, y) && bx >= 0 && bx < 15 && by >= 0 && by < 15;
            const QRgb want = inBitmap ? LedTables::Pixel(bx, by, body) : Background;
            if (shot.pixel(x, y) != want) {
                *why = QStringLiteral("pixel %1,%2 of the lamp is %3, not %4")
                           .arg(x - lamp.left())
                           .arg(y - lamp.top())
                           .arg(shot.pixel(x, y), 8, 16)
                           .arg(want, 8, 16);
                return false;
            }
        }
    return true;
}

} // namespace

class TstLed : public QObject
{
    Q_OBJECT
private slots:
    void newLamp()
    {
        TFixture f;
        QCOMPARE(f.Lamp->size(), QSize(17, 17));
        QCOMPARE(f.Lamp->LEDFarbe(), TLED::Rot);
        QCOMPARE(f.Lamp->LEDEinAus(), TLED::Ein);
        QString why;
        QVERIFY2(ShowsLamp(f.Shot(), f.Lamp->geometry(), LedTables::Body("LED_ROT"), &why),
                 qPrintable(why));
    }

    void showsBitmap_data()
    {
        QTest::addColumn<int>("farbe");
        QTest::addColumn<int>("einAus");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("bitmap");
        // Lit: LED_ and the colour's name; dark: with _DUNKEL, except that dark
        // grey is black and dark white is dark grey.
        const QMetaEnum names = QMetaEnum::fromType<TLED::TLEDFarbeType>();
        for (int i = 0; i < 8; ++i) {
            const QString lit =
                QStringLiteral("LED_") + QString::fromLatin1(names.valueToKey(i)).toUpper();
            QString dark = lit + QStringLiteral("_DUNKEL");
            if (i == TLED::Grau)
                dark = QStringLiteral("LED_SCHWARZ");
            else if (i == TLED::Weiss)
                dark = QStringLiteral("LED_GRAU_DUNKEL");
            QTest::addRow("%s Ein", names.valueToKey(i)) << i << 0 << QSize(17, 17) << lit;
            QTest::addRow("%s Aus", names.valueToKey(i)) << i << 1 << QSize(17, 17) << dark;
        }
        // Always 15 x 15 at (1, 1): the rest of a larger lamp stays unpainted,
        // a smaller one clips the bitmap.
        QTest::newRow("larger") << int(TLED::Gelb) << 0 << QSize(30, 25) << "LED_GELB";
        QTest::newRow("smaller") << int(TLED::Cyan) << 1 << QSize(10, 12) << "LED_CYAN_DUNKEL";
    }

    void showsBitmap()
    {
        QFETCH(int, farbe);
        QFETCH(int, einAus);
        QFETCH(QSize, size);
        QFETCH(QString, bitmap);
        TFixture f;
        f.Lamp->SetLEDFarbe(TLED::TLEDFarbeType(farbe));
        f.Lamp->SetLEDEinAus(TLED::TLEDEinAusType(einAus));
        f.Lamp->resize(size);
        QCOMPARE(TLED::BitmapName(f.Lamp->LEDFarbe(), f.Lamp->LEDEinAus()), bitmap);
        QString why;
        QVERIFY2(ShowsLamp(f.Shot(), f.Lamp->geometry(), LedTables::Body(bitmap), &why),
                 qPrintable(why));
    }

    // Only a change repaints; a change of colour while dark shows the dark
    // bitmap of the new colour.
    void repaintsOnlyOnChange()
    {
        TFixture f;
        auto* sentinel = new TLED(&f.Window);
        sentinel->move(50, 20);
        TPaintCounter lamp(f.Lamp), other(sentinel);
        f.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        QTRY_VERIFY(lamp.Paints > 0 && other.Paints > 0);

        lamp.Paints = other.Paints = 0;
        f.Lamp->SetLEDFarbe(TLED::Rot);
        f.Lamp->SetLEDEinAus(TLED::Ein);
        f.Lamp->setProperty("LEDFarbe", QStringLiteral("Rot"));
        sentinel->SetLEDEinAus(TLED::Aus);
        QTRY_VERIFY(other.Paints > 0);
        QCOMPARE(lamp.Paints, 0);

        f.Lamp->SetLEDEinAus(TLED::Aus);
        QTRY_VERIFY(lamp.Paints > 0);
        lamp.Paints = 0;
        f.Lamp->SetLEDFarbe(TLED::Blau);
        QTRY_VERIFY(lamp.Paints > 0);
        QCOMPARE(f.Lamp->LEDEinAus(), TLED::Aus);
        QString why;
        QVERIFY2(ShowsLamp(f.Shot(), f.Lamp->geometry(), LedTables::Body("LED_BLAU_DUNKEL"), &why),
                 qPrintable(why));
    }

    // The form reader sets the properties by name, enumerations by their
    // identifiers; a layout without a size gets 17 x 17.
    void fromLayout()
    {
        QWidget form;
        Ui::LedLayout ui;
        ui.setupUi(&form);
        QCOMPARE(ui.LED1->geometry(), QRect(15, 22, 17, 17));
        QCOMPARE(ui.LED1->LEDFarbe(), TLED::Grau);
        QCOMPARE(ui.LED1->LEDEinAus(), TLED::Ein);
        QCOMPARE(ui.LED2->geometry(), QRect(40, 5, 20, 21));
        QCOMPARE(ui.LED2->LEDFarbe(), TLED::Weiss);
        QCOMPARE(ui.LED2->LEDEinAus(), TLED::Aus);
    }
};

QTEST_MAIN(TstLed)
#include "tst_led.moc"
