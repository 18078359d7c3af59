#pragma once
// What the minute tick decides.
//
// Entscheide is the tick's whole decision as a pure function of the plan, the
// state of the target and one clock sample; WechselSchritt only carries out
// the copies it names. The rule itself is Rangfolge (Planantwort.h), which
// the forecast (Vorschau.h) applies minute by minute too, so status texts
// and pictures of the week say what the tick does.
//
// Every result names its reason (TGrund). Before the weekly plan Entscheide
// looks at the announcement switched by hand (Sofort) while it holds, then
// at the dated exceptions of the sample's local date (Ausnahme). Both need a
// date: a sample without one sees the weekly plan alone.
#include "platform/core/Clock.h"
#include "schedule/Planantwort.h"
#include "schedule/Plansicht.h"
#include "schedule/Sofortende.h"

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand,
                         const TClockSample& jetzt);
