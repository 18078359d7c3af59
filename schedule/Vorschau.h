#pragma once
// What the target will hold: the rule of Planantwort.h applied minute by
// minute to the minute tables (with the tick's result), assuming every copy
// succeeds.
//
// There is one walk of time. A moment with a date sees the switch-now and
// the dated exceptions before the weekly plan; a moment without one (any
// week) is the same walk with neither.

// With the tick's decision, so that includers see the whole rule.
#include "schedule/Entscheidung.h"
#include "schedule/Plansicht.h"
#include "schedule/Wochenrechnung.h"

#include <QDateTime>
#include <QString>
#include <vector>

// The next tick after `ab` at which the target changes, if every copy
// succeeds; looks one week ahead (a plan that changes nothing in a week never
// does). With a date in `ab`, switch-now and exceptions count.
struct TWechsel
{
    int Minuten = -1; // ticks after `ab`; -1: the target never changes
    TMoment Wann;     // that tick
    QString Ansage;   // what the target then holds
    int Eintrag = -1; // the entry that puts it there
    TGrund Grund = TGrund::Leer;
    int Ausnahme = -1; // Grund Ausnahme: the exception that puts it there
};
TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab);

// What the target holds through the week once the program has run a whole
// week (every copy succeeding), ticking at second `sekunde` of each minute.
// Consecutive stretches cover minutes 0 to 10079 without gaps. With a day
// of a calendar week (`montag`, best its Monday), that week: its exception
// days and the switch-now during it, after everything before it (from the
// week before the first exception or switch-now on).
struct TStrecke
{
    int Von = 0, Bis = 0; // minutes of the week, both included
    QString Ansage;       // what the target holds; empty with Grund Leer
    int Eintrag = -1;     // the applicable entry that puts Ansage there; -1 otherwise
    TGrund Grund = TGrund::Leer;
    int Ausnahme = -1; // Grund Ausnahme: the exception
};
std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde = 0.0,
                            const QDate& montag = QDate());

// The gaps of a week of stretches: runs of minutes in which no entry,
// exception or switch-now puts anything in the target, so that it keeps the
// announcement it holds (Grund Bleibt). Minutes of the week, both included,
// in order.
struct TLuecke
{
    int Von = 0, Bis = 0;
};
std::vector<TLuecke> Luecken(const std::vector<TStrecke>& woche);

// The last day of the stretch from `tag` on during which exception i wins
// (a later one in the list may cut it short); null when i does not win on
// `tag`.
QDate AusnahmeBis(const TAusnahmeListe& ausnahmen, int i, const QDate& tag);
