#include "platform/Exceptions.h"
#include "platform/Timer.h"

#include <QtTest>

class TstTimer : public QObject
{
    Q_OBJECT
private slots:
    // Enabling an enabled timer keeps its phase; disable + enable restarts.
    void phase()
    {
        TTimer t;
        t.SetInterval(300);
        int ticks = 0;
        t.OnTimer = [&] { ++ticks; };
        QElapsedTimer clock;
        clock.start();
        t.SetEnabled(true);
        // Re-enabling repeatedly must not postpone the tick.
        while (ticks == 0 && clock.elapsed() < 10000) {
            t.SetEnabled(true);
            QTest::qWait(20);
        }
        QCOMPARE(ticks, 1);
        QVERIFY(clock.elapsed() < 10000);
        t.SetEnabled(false);
        QTest::qWait(50);
        QVERIFY(!t.Enabled());
    }

    void exceptionInHandlerKeepsRunning()
    {
        TTimer t;
        t.SetInterval(10);
        int ticks = 0;
        t.OnTimer = [&] {
            ++ticks;
            throw EAbort();
        };
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 10000);
    }
};

QTEST_MAIN(TstTimer)
#include "tst_timer.moc"
