#pragma once
// The clock seam: one sample gives the time of day, the weekday and the local
// date, so a tick at midnight cannot pair 23:59:59 with the next day.
#include <QDate>
#include <QDateTime>
#include <functional>

struct TClockSample
{
    double Time = 0.0; // fraction of a day, with seconds and milliseconds
    int DayOfWeek = 1; // 1 Sunday ... 7 Saturday
    // The local date; a null date (samples made without one) means "no
    // date known": what goes by dates does not apply.
    QDate Date;
};

// A time of day counts in days; this turns it into milliseconds.
constexpr double MSecsPerDay = 86400000.0;

TClockSample ClockNow();
// Replaces the system clock (tests); an empty function restores it.
void SetClock(std::function<TClockSample()> source);

// The sample of a moment in local time, and the local date and time of a
// sample (invalid without a date).
TClockSample SampleOf(const QDateTime& local);
QDateTime DateTimeOf(const TClockSample& s);
