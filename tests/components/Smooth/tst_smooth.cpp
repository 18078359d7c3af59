#include "components/Smooth/Smooth.h"

#include "support/PaintCounter.h"
#include <QPainter>

#include <QAbstractEventDispatcher>
#include <QtTest>

namespace {

using B = TSmoothScrollBase;

// A colour that the banner never paints.
constexpr QRgb Sentinel = 0xFF123456;

// The banner painted into an image filled with the sentinel first, so that
// a pixel the paint leaves out shows.
QImage Render(QWidget& w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Sentinel);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

int SpaceHeightTop(const THSmoothScroll& s)
{
    // Truncated toward zero, as C++ divides.
    return (s.height() - QFontMetrics(s.font()).height()) / 2;
}

// What the text area should show: the colour, and the text in the font at
// (x, y) cut to the area.
QImage ExpectedArea(const THSmoothScroll& s, int x, int y)
{
    QImage img(s.size(), QImage::Format_RGB32);
    img.fill(s.Color());
    QPainter p(&img);
    p.setFont(s.font());
    p.setPen(s.palette().color(QPalette::WindowText));
    p.drawText(x, y + QFontMetrics(s.font()).ascent(), s.ScrollText());
    return img;
}

bool SameIn(const QImage& got, const QImage& want, const QRect& area, QString* why)
{
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (area.contains(x, y) && got.pixel(x, y) != want.pixel(x, y)) {
                *why = QStringLiteral("pixel %1,%2 is %3, not %4")
                           .arg(x)
                           .arg(y)
                           .arg(got.pixel(x, y), 8, 16)
                           .arg(want.pixel(x, y), 8, 16);
                return false;
            }
    return true;
}

// The leftmost column in the area with a pixel other than the colour; -1
// when there is none.
int FirstInk(const QImage& img, const QRect& area, QRgb colour)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (img.pixel(x, y) != colour)
                return x;
    return -1;
}

QRect Area(const QWidget& w, int inset)
{
    return QRect(inset, inset, w.width() - 2 * inset, w.height() - 2 * inset);
}

// A shown window holding one banner; Screen() is what the window system has
// been given, without painting anew.
struct TShownBanner
{
    QWidget Window;
    THSmoothScroll* Banner;

    TShownBanner()
    {
        Window.resize(200, 80);
        Banner = new THSmoothScroll(&Window);
        Banner->move(10, 10);
        Window.show();
    }

    QImage Screen()
    {
        return Window.screen()
            ->grabWindow(Window.winId(), Banner->x(), Banner->y(), Banner->width(),
                         Banner->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

class TstSmooth : public QObject
{
    Q_OBJECT
private slots:
    void newBanner()
    {
        THSmoothScroll s;
        QCOMPARE(s.size(), QSize(100, 50));
        QVERIFY(!s.Running());
        QCOMPARE(s.TimerID(), uint16_t(0));
        QCOMPARE(s.TextDelta(), 1);
        QCOMPARE(s.font().family(), QStringLiteral("Arial"));
        QCOMPARE(s.ScrollText(), QStringLiteral("HSmoothScroll"));
        QCOMPARE(s.Color(), s.palette().color(QPalette::Button));
        QCOMPARE(s.BevelOuter(), B::bvRaised);
        QCOMPARE(s.BevelInner(), B::bvNone);
        QCOMPARE(s.BevelWidth(), 1);
        QCOMPARE(s.BorderWidth(), 0);
        QVERIFY(!s.OnEndReached);

        const QImage img = Render(s);
        QCOMPARE(s.TextX(), int16_t(2));
        QCOMPARE(int(s.TextY()), SpaceHeightTop(s));
        QCOMPARE(s.Buffer().size(), QSize(99, 49)); // reaches the far corner of the area
        QString why;
        QVERIFY2(SameIn(img, ExpectedArea(s, 2, SpaceHeightTop(s)), Area(s, 1), &why),
                 qPrintable(why));
        QCOMPARE(FirstInk(img, Area(s, 1), s.Color().rgb()),
                 FirstInk(ExpectedArea(s, 2, SpaceHeightTop(s)), Area(s, 1), s.Color().rgb()));
        QVERIFY(FirstInk(img, Area(s, 1), s.Color().rgb()) >= 2);
    }

    // The frame from the outside in on every side, and where the text area
    // begins and a stopped text stands.
    void insetAndFrame_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("bevelWidth");
        QTest::addColumn<int>("borderWidth");
        // H highlight, S shadow, C the colour; left/top, then right/bottom.
        QTest::addColumn<QString>("leftTop");
        QTest::addColumn<QString>("rightBottom");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("stoppedX");
        QTest::newRow("defaults") << int(B::bvRaised) << int(B::bvNone) << 1 << 0 << "H"
                                  << "S" << 1 << 2;
        QTest::newRow("raised, lowered, 2, 3")
            << int(B::bvRaised) << int(B::bvLowered) << 2 << 3 << "HHCCCSS"
            << "SSCCCHH" << 7 << 7;
        // Without an inner bevel the border is not counted: the area covers it.
        QTest::newRow("raised, border 3") << int(B::bvRaised) << int(B::bvNone) << 1 << 3 << "H"
                                          << "S" << 1 << 5;
        QTest::newRow("lowered") << int(B::bvLowered) << int(B::bvNone) << 2 << 0 << "SS"
                                 << "HH" << 2 << 4;
        QTest::newRow("no bevels") << int(B::bvNone) << int(B::bvNone) << 1 << 0 << ""
                                   << "" << 0 << 2;
        QTest::newRow("inner raised only") << int(B::bvNone) << int(B::bvRaised) << 1 << 2 << "CCH"
                                           << "CCS" << 3 << 4;
    }

    void insetAndFrame()
    {
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(int, bevelWidth);
        QFETCH(int, borderWidth);
        QFETCH(QString, leftTop);
        QFETCH(QString, rightBottom);
        QFETCH(int, inset);
        QFETCH(int, stoppedX);

        THSmoothScroll s;
        s.resize(140, 40);
        s.SetBevelOuter(B::TPanelBevel(outer));
        s.SetBevelInner(B::TPanelBevel(inner));
        s.SetBevelWidth(bevelWidth);
        s.SetBorderWidth(borderWidth);
        // Text that reaches past every edge, to show where it is cut.
        QFont font = s.font();
        font.setPixelSize(36);
        s.setFont(font);
        s.SetScrollText(QStringLiteral("MxW").repeated(20));
        s.SetRunning(false);
        QCOMPARE(int(s.TextX()), stoppedX); // at once, before any paint

        const QImage img = Render(s);
        const QHash<QChar, QRgb> colours = {{u'H', s.palette().color(QPalette::Light).rgb()},
                                            {u'S', s.palette().color(QPalette::Dark).rgb()},
                                            {u'C', s.Color().rgb()}};
        const int w = s.width(), h = s.height();
        for (int i = 0; i < leftTop.size(); ++i) {
            QCOMPARE(img.pixel(i, h / 2), colours[leftTop[i]]);
            QCOMPARE(img.pixel(w / 2, i), colours[leftTop[i]]);
            QCOMPARE(img.pixel(w - 1 - i, h / 2), colours[rightBottom[i]]);
            QCOMPARE(img.pixel(w / 2, h - 1 - i), colours[rightBottom[i]]);
            // The top-right and bottom-left corners take the bottom colour.
            QCOMPARE(img.pixel(w - 1 - i, i), colours[rightBottom[i]]);
            QCOMPARE(img.pixel(i, h - 1 - i), colours[rightBottom[i]]);
            QCOMPARE(img.pixel(i, i), colours[leftTop[i]]);
        }
        QCOMPARE(int(s.TextX()), stoppedX);
        QString why;
        QVERIFY2(SameIn(img, ExpectedArea(s, stoppedX, SpaceHeightTop(s)), Area(s, inset), &why),
                 qPrintable(why));
        QCOMPARE(img.pixel(inset, inset), s.Color().rgb());
        QVERIFY(FirstInk(img, Area(s, inset), s.Color().rgb()) >= stoppedX);
    }

    void restartTicks_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        // Step 1 reaches TextX = -w exactly one tick before the restart.
        QTest::newRow("step 1") << 100 << "Hallo" << 1;
        QTest::newRow("step 2") << 260 << "Vielen Dank" << 2;
        QTest::newRow("step 3") << 101 << "Mx Mx" << 3;
        QTest::newRow("step 8") << 57 << "iiii" << 8;
        QTest::newRow("empty, step 2") << 100 << "" << 2;
        QTest::newRow("empty, step 3") << 100 << "" << 3;
    }

    // The restart comes at tick floor((Width + w) / TextDelta) + 1 and again
    // every that many ticks, each with OnEndReached.
    void restartTicks()
    {
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, delta);

        THSmoothScroll s;
        s.resize(width, 30);
        s.SetScrollText(text);
        s.SetTextDelta(delta);
        QList<int> restarts;
        int tick = 0;
        QObject* sender = nullptr;
        s.OnEndReached = [&](QObject* o) {
            restarts << tick;
            sender = o;
        };
        s.SetRunning(true);
        QCOMPARE(int(s.TextX()), width);
        QCOMPARE(s.TimerID(), uint16_t(1));

        const int w = QFontMetrics(s.font()).horizontalAdvance(text);
        const int period = (width + w) / delta + 1;
        for (tick = 1; tick <= 2 * period; ++tick) {
            s.Tick();
            const bool restart = tick % period == 0;
            QCOMPARE(int(s.TextX()), restart ? width : width - (tick % period) * delta);
            QVERIFY(s.TextX() >= -w);
        }
        QCOMPARE(restarts, (QList<int>{period, 2 * period}));
        QCOMPARE(sender, &s);
    }

    void stepZeroNeverMoves()
    {
        TShownBanner f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        THSmoothScroll& s = *f.Banner;
        int restarts = 0;
        s.OnEndReached = [&](QObject*) { ++restarts; };
        s.SetTextDelta(0);
        s.SetRunning(true);
        for (int i = 0; i < 500; ++i)
            s.Tick();
        QCOMPARE(int(s.TextX()), s.width());
        QCOMPARE(restarts, 0);
        // Out of sight at the right edge: only the background shows.
        QCOMPARE(FirstInk(f.Screen(), Area(s, 1), s.Color().rgb()), -1);
    }

    void textDeltaRange()
    {
        THSmoothScroll s;
        s.SetTextDelta(5);
        s.SetTextDelta(9);
        QCOMPARE(s.TextDelta(), 5);
        s.SetTextDelta(-1);
        QCOMPARE(s.TextDelta(), 5);
        s.setProperty("TextDelta", 9);
        QCOMPARE(s.TextDelta(), 5);
        s.SetTextDelta(8);
        QCOMPARE(s.TextDelta(), 8);
        s.SetTextDelta(0);
        QCOMPARE(s.TextDelta(), 0);
    }

    // Starting puts the text at the right edge (also when already running),
    // stopping near the left edge at once; the timer identifier stays.
    void startAndStop()
    {
        THSmoothScroll s;
        s.resize(120, 30);
        s.SetBorderWidth(2);
        s.SetTextDelta(3);
        s.SetRunning(true);
        QCOMPARE(int(s.TextX()), 120);
        QCOMPARE(int(s.TextY()), 30);
        s.Tick();
        s.Tick();
        QCOMPARE(int(s.TextX()), 114);
        s.SetRunning(true);
        QCOMPARE(int(s.TextX()), 120);
        // One window timer, stepping every 50 ms, also after the restart.
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&s);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers[0].interval, 50);
        s.Tick();
        s.SetRunning(false);
        QVERIFY(!s.Running());
        QCOMPARE(int(s.TextX()), 4);
        QCOMPARE(int(s.TextY()), 4);
        QCOMPARE(s.TimerID(), uint16_t(1));
        QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&s).isEmpty());
        s.SetRunning(true);
        QCOMPARE(int(s.TextX()), 120);
    }

    // A stopped banner shows a new text at once; a running one at its next
    // tick, so a text change paints nothing in between.
    void textChangePaints_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("paints");
        QTest::newRow("stopped") << false << 1;
        QTest::newRow("running") << true << 0;
    }
    void textChangePaints()
    {
        QFETCH(bool, running);
        QFETCH(int, paints);
        TShownBanner f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        THSmoothScroll& s = *f.Banner;
        s.SetRunning(running);
        KillTimer(&s, s.TimerID());
        QCoreApplication::processEvents();
        TPaintCounter counter(&s);
        s.SetScrollText(QStringLiteral("Neuer Text"));
        QCoreApplication::processEvents();
        QCOMPARE(counter.Paints, paints);
    }

    void scrollText()
    {
        THSmoothScroll s;
        s.SetTextDelta(2);
        s.SetRunning(true);
        s.Tick();
        s.Tick();
        s.SetScrollText(QStringLiteral("Neuer Text"));
        QCOMPARE(int(s.TextX()), 96); // the new text goes on from there
        s.SetScrollText(QString(300, u'x'));
        QCOMPARE(s.ScrollText().size(), 255);
        s.setProperty("ScrollText", QStringLiteral("Per Name"));
        QCOMPARE(s.ScrollText(), QStringLiteral("Per Name"));
    }

    // The real timer drives the ticks; each tick paints at once and leaves
    // nothing to repaint later, into the same buffer.
    void ticksPaintAtOnce()
    {
        TShownBanner f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        THSmoothScroll& s = *f.Banner;
        s.SetScrollText(QStringLiteral("Hallo"));
        s.SetTextDelta(4);
        s.SetRunning(true);
        QTRY_VERIFY(s.TextX() < s.width() - 8); // WM_TIMER arrives every 50 ms
        s.SetRunning(false);
        s.SetTextDelta(2);
        s.SetRunning(true);
        KillTimer(&s, s.TimerID()); // the test ticks from here on
        QCoreApplication::processEvents();

        TPaintCounter paints(&s);
        s.Tick(); // x = 98
        const uchar* bits = s.Buffer().constBits();
        for (int i = 0; i < 20; ++i) {
            s.Tick();                               // to x = 58
            QCOMPARE(s.Buffer().constBits(), bits); // not made anew per frame
        }
        QCOMPARE(paints.Paints, 21);
        QCoreApplication::processEvents();
        QCOMPARE(paints.Paints, 21);

        QString why;
        QVERIFY2(SameIn(f.Screen(), ExpectedArea(s, 58, SpaceHeightTop(s)), Area(s, 1), &why),
                 qPrintable(why));
    }

    // A handler that stops the banner: the paint that ends the tick shows
    // the stopped text.
    void handlerStopsBanner()
    {
        TShownBanner f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.Window));
        THSmoothScroll& s = *f.Banner;
        s.resize(60, 30);
        s.SetScrollText(QString());
        s.SetTextDelta(8);
        s.SetRunning(true);
        KillTimer(&s, s.TimerID());
        s.OnEndReached = [&](QObject*) {
            s.SetScrollText(QStringLiteral("Ende"));
            s.SetRunning(false);
        };
        for (int i = 0; i < 60 / 8 + 1; ++i)
            s.Tick();
        QVERIFY(!s.Running());
        QCOMPARE(int(s.TextX()), 2);
        const QImage screen = f.Screen();
        QString why;
        QVERIFY2(SameIn(screen, ExpectedArea(s, 2, SpaceHeightTop(s)), Area(s, 1), &why),
                 qPrintable(why));
        QVERIFY(FirstInk(screen, Area(s, 1), s.Color().rgb()) >= 2);
    }

    // A font taller than the banner puts the text's top above it.
    void tallFont()
    {
        THSmoothScroll s;
        s.resize(100, 20);
        QFont font = s.font();
        int px = 40;
        // A height whose difference to the banner is odd, so truncation
        // toward zero differs from rounding down.
        for (; px < 60; ++px) {
            font.setPixelSize(px);
            if ((QFontMetrics(font).height() - 20) % 2 != 0)
                break;
        }
        s.setFont(font);
        const QImage img = Render(s);
        QVERIFY(s.TextY() < 0);
        QCOMPARE(int(s.TextY()), SpaceHeightTop(s));
        QString why;
        QVERIFY2(SameIn(img, ExpectedArea(s, 2, SpaceHeightTop(s)), Area(s, 1), &why),
                 qPrintable(why));
    }

    // The window's destruction stops the timer and releases the buffer; a
    // later paint gets a new one.
    void windowDestroyed()
    {
        THSmoothScroll s;
        s.SetRunning(true);
        Render(s);
        QVERIFY(!s.Buffer().isNull());
        s.DestroyWindowHandle();
        QVERIFY(!s.Running());
        QCOMPARE(s.TimerID(), uint16_t(0));
        QVERIFY(s.Buffer().isNull());
        const int x = s.TextX();
        QTest::qWait(120);
        QCOMPARE(int(s.TextX()), x);
        Render(s);
        QCOMPARE(s.Buffer().size(), QSize(99, 49));
    }

    void tooSmall()
    {
        THSmoothScroll s;
        s.resize(2, 2);
        QImage img = Render(s); // bevels only, no crash
        QCOMPARE(img.pixel(0, 0), s.palette().color(QPalette::Light).rgb());
        QCOMPARE(img.pixel(1, 1), s.palette().color(QPalette::Dark).rgb());
        // Inset 6 leaves no text area in 12 x 12; the frames cover it all.
        s.resize(12, 12);
        s.SetBevelInner(B::bvRaised);
        s.SetBevelWidth(2);
        s.SetBorderWidth(2);
        img = Render(s);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                QVERIFY(img.pixel(x, y) != Sentinel);
    }

    void publishedByName()
    {
        THSmoothScroll s;
        QVERIFY(s.setProperty("BevelInner", QStringLiteral("bvLowered")));
        QCOMPARE(s.BevelInner(), B::bvLowered);
        QVERIFY(s.setProperty("BevelWidth", 3));
        QVERIFY(s.setProperty("Width", 150));
        QVERIFY(s.setProperty("Height", 40));
        QCOMPARE(s.size(), QSize(150, 40));
        QVERIFY(s.setProperty("Color", QColor(Qt::yellow)));
        QCOMPARE(s.Color(), QColor(Qt::yellow));
        QVERIFY(s.setProperty("Running", true));
        QCOMPARE(int(s.TextX()), 150);
    }
};

QTEST_MAIN(TstSmooth)
#include "tst_smooth.moc"
