#pragma once
// Until when the switch-now holds: its fixed end, or the plan's next change
// after it began, found with the plan's own answer (Planantwort.h).
#include "schedule/Plansicht.h"

#include <QDateTime>

// Until when the plan's switch-now holds, for ticks at second `sekunde`:
// its fixed end, or the first tick after Seit at which the plan's own answer
// (PlanNennt) names an announcement other than the one it named at Seit. A
// tick at which the plan names nothing keeps the target as it is and changes
// nothing. Invalid: not active, or the plan never changes.
QDateTime SofortBis(const TPlanSicht& plan, double sekunde = 0.0);
// The same as local wall-clock milliseconds (Wochenrechnung::Ortszeit) for
// ticks at millisecond tickMs of their minute: Nie when it never ends, the
// smallest value (over) when it ends at the plan's change and Seit is not
// known. Found once per plan, exceptions and Seit.
qint64 SofortEnde(const TPlanSicht& plan, int tickMs);
