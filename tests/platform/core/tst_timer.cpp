#include "platform/core/Exceptions.h"
#include "platform/core/Timer.h"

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

    // Disabling then enabling starts the interval afresh: the next tick is a
    // whole interval away, not where the old phase would have put it. A
    // precise reference due in between tells the two apart by the order in
    // which the event loop fires them (by due time, however late it runs).
    void disableEnableRestarts()
    {
        TTimer t;
        t.SetInterval(600);
        QTest::qWait(300);
        // The old phase is due at most 300 ms from here, a restarted coarse
        // interval at least 570 ms (5 % early).
        bool referenzFaellig = false;
        QTimer referenz;
        referenz.setTimerType(Qt::PreciseTimer);
        referenz.setSingleShot(true);
        connect(&referenz, &QTimer::timeout, [&] { referenzFaellig = true; });
        referenz.start(450);
        int ticks = 0;
        bool nachReferenz = false;
        t.OnTimer = [&] {
            if (ticks++ == 0)
                nachReferenz = referenzFaellig;
        };
        t.SetEnabled(false);
        t.SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 0, 20000);
        QVERIFY(nachReferenz);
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
