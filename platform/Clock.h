#pragma once
// The clock seam: one sample gives both the time of day and the weekday, so a
// tick at midnight cannot pair 23:59:59 with the next day.
#include <functional>

struct TClockSample
{
    double Time = 0.0; // fraction of a day, with seconds and milliseconds
    int DayOfWeek = 1; // 1 Sunday ... 7 Saturday
};

// A time of day counts in days; this turns it into milliseconds.
constexpr double MSecsPerDay = 86400000.0;

class QDateTime;

TClockSample ClockNow();
// What the system clock gives at the local time t.
TClockSample ClockSample(const QDateTime& t);
// Replaces the system clock (tests); an empty function restores it.
void SetClock(std::function<TClockSample()> source);
