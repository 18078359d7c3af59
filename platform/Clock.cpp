/*
 * Takes samples from the replacement source when one is set, otherwise from the system clock.
 */
#include "platform/Clock.h"

#include <QDateTime>

static std::function<TClockSample()>& Source()
{
    static std::function<TClockSample()> source;
    return source;
}

void SetClock(std::function<TClockSample()> source)
{
    Source() = std::move(source);
}

TClockSample ClockNow()
{
    if (Source())
        return Source()();
    return ClockSample(QDateTime::currentDateTime());
}

TClockSample ClockSample(const QDateTime& t)
{
    TClockSample s;
    s.Time = t.time().msecsSinceStartOfDay() / MSecsPerDay;
    // Sunday is 7 % 7 + 1 = 1, Monday 2, Saturday 7.
    s.DayOfWeek = t.date().dayOfWeek() % 7 + 1; // Qt: 1 Monday ... 7 Sunday
    return s;
}
