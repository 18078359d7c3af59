/*
 * Checks how SampleOf turns a date and time into weekday and time of day, and that ClockNow
 * follows the clock set with SetClock.
 */
#include "platform/core/Clock.h"

#include <QDateTime>
#include <QtTest>

class TstClock : public QObject
{
    Q_OBJECT
private slots:
    // The system clock's weekday counts from Sunday = 1.
    void weekday_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::newRow("Sunday") << QDate(2026, 12, 20) << 1;
        QTest::newRow("Monday") << QDate(2026, 12, 21) << 2;
        QTest::newRow("Friday") << QDate(2027, 1, 1) << 6;
        QTest::newRow("Saturday") << QDate(2026, 12, 26) << 7;
        QTest::newRow("leap day, Tuesday") << QDate(2028, 2, 29) << 3;
    }
    void weekday()
    {
        QFETCH(QDate, date);
        QFETCH(int, day);
        const TClockSample s = SampleOf(QDateTime(date, QTime(23, 59, 59, 999)));
        QCOMPARE(s.DayOfWeek, day);
        // Time is a fraction of the day: 23:59:59.999 is 86399999 of 86400000 milliseconds.
        // Rounding absorbs the floating-point error.
        QCOMPARE(qRound64(s.Time * 86400000.0), 86399999LL);
        QCOMPARE(SampleOf(QDateTime(date, QTime(0, 0))).Time, 0.0);
    }

    // Without a replacement the seam reads the system clock.
    void systemClock()
    {
        SetClock({});
        const QDateTime before = QDateTime::currentDateTime();
        const TClockSample s = ClockNow();
        const QDateTime after = QDateTime::currentDateTime();
        // Midnight may pass between the readings, so the weekday of either one is accepted.
        QVERIFY(s.DayOfWeek == SampleOf(before).DayOfWeek ||
                s.DayOfWeek == SampleOf(after).DayOfWeek);
        SetClock([] { return TClockSample{0.25, 4}; });
        QCOMPARE(ClockNow().DayOfWeek, 4);
        // The replacement is global state; an empty function brings back the system clock.
        SetClock({});
    }
};

QTEST_APPLESS_MAIN(TstClock)
#include "tst_clock.moc"
