#pragma once
// A jump of the system clock as a resume from suspend gives it: the kernel
// tells both alike to whoever asked. The clock is set to the time it shows
// (it loses the microseconds of the call), which needs the right to set it.
#include <ctime>

inline bool StelleUhrNeu()
{
    timespec jetzt{};
    return clock_gettime(CLOCK_REALTIME, &jetzt) == 0 && clock_settime(CLOCK_REALTIME, &jetzt) == 0;
}
