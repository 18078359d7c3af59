/*
 * Delivers the current moment as one sample, from the source set by SetClock or else the system
 * clock, and converts samples to and from QDateTime.
 */
#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>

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
    return SampleOf(QDateTime::currentDateTime());
}

TClockSample SampleOf(const QDateTime& local)
{
    // Date and time from one conversion of one reading.
    const QDateTime t = local.toLocalTime();
    TClockSample s;
    s.Date = t.date();
    s.Time = t.time().msecsSinceStartOfDay() / MSecsPerDay;
    // Sunday gives 7 % 7 + 1 = 1, Saturday 6 + 1 = 7.
    s.DayOfWeek = s.Date.dayOfWeek() % 7 + 1; // Qt: 1 Monday ... 7 Sunday
    return s;
}

QDateTime DateTimeOf(const TClockSample& s)
{
    if (!s.Date.isValid())
        return QDateTime();
    // A Time of 1.0 would be 86400000, outside the day; it becomes 23:59:59.999.
    const double ms = std::clamp(std::round(s.Time * MSecsPerDay), 0.0, MSecsPerDay - 1.0);
    return QDateTime(s.Date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
