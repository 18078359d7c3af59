#pragma once
// The clock seam: one sample gives both the time of day and the weekday, so a
// tick at midnight cannot pair 23:59:59 with the next day.
#include <functional>

struct TClockSample
{
    double Time = 0.0; // fraction of a day, with seconds and milliseconds
    int DayOfWeek = 1; // 1 Sunday ... 7 Saturday
};

TClockSample ClockNow();
// Replaces the system clock (tests); an empty function restores it.
void SetClock(std::function<TClockSample()> source);
