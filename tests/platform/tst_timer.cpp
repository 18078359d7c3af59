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

    // Disabling then enabling starts the interval afresh: the next tick is a
    // whole interval away, not where the old phase would have put it.
    void disableEnableRestarts()
    {
        TTimer t;
        t.SetInterval(600);
        QElapsedTimer clock;
        qint64 tickAt = -1;
        t.OnTimer = [&] {
            if (tickAt < 0)
                tickAt = clock.elapsed();
        };
        QTest::qWait(300);
        t.SetEnabled(false);
        t.SetEnabled(true);
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(tickAt >= 0, 20000);
        // A coarse timer fires at most 5 % early.
        QVERIFY2(tickAt >= 570, qPrintable(QString::number(tickAt)));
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
