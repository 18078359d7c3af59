#pragma once
// The one rule for what the target holds at a tick, written once: the
// switch-now while it holds, else the dated exception of the day, else the
// weekly plan, and the copy rule of each (which entry writes, when a copy
// is asked for, what the target keeps). Rangfolge applies it; its callers
// only find its inputs: the tick from the entry list and one clock sample
// (Entscheide, PlanNennt), the forecast and the switch-now's end from the
// minute tables (Vorschau.h, Sofortende.h).
#include "schedule/Ausnahme.h"
#include "schedule/Plansicht.h"
#include "schedule/Wochenrechnung.h"

#include <QString>
#include <limits>
#include <vector>

// An announcement before the weekly plan (the switch-now's, an exception's):
// the target is to hold it, copied as an entry's would be.
void Vorrangig(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand, TGrund grund,
               const QString& ansage);

// The weekly plan's copy rule, once its source has set AktEintrag,
// Gewinner, Kandidaten and Letzter: a missing target, or one another
// program wrote, gets the Gewinner again; Grund and ZielHaeltEs.
void NachWochenplan(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand);

// The weekly plan's source for the tick: the entry list at the sample.
void WochenplanAusListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                        const TClockSample& jetzt);
// The source for walks: minute `minute` of the week of a minute table. The
// last candidate's Ansage is always the Gewinner's, so Kandidaten holds the
// Gewinner alone. The tick asks for no copy of it only when every
// applicable entry up to the Gewinner has that Ansage and it is AktAnsage;
// when the target holds it, that is not looked up, as it holds it either
// way.
void WochenplanAusTafel(TEntscheidung& d, Wochenrechnung::TMinutentafel& tafel, int minute,
                        const TZielStand& stand);

// The rule at one tick. `sofort`: the switch-now holds; `ausnahme()` the
// exception of the day that wins (-1 none), asked only when the switch-now
// does not hold; `wochenplan(d)` one of the sources above, asked only when
// neither wins. d's room for Kandidaten is kept.
template <class A, class W>
void Rangfolge(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand, bool sofort,
               A&& ausnahme, W&& wochenplan)
{
    std::vector<int> raum = std::move(d.Kandidaten);
    raum.clear();
    d = TEntscheidung();
    d.Kandidaten = std::move(raum);
    if (sofort) {
        Vorrangig(d, plan, stand, TGrund::Sofort, plan.Sofort().Ansage);
        return;
    }
    const int a = ausnahme();
    if (a >= 0) {
        Vorrangig(d, plan, stand, TGrund::Ausnahme, plan.Ausnahmen()[size_t(a)].Ansage);
        d.Ausnahme = a;
        return;
    }
    wochenplan(d);
    NachWochenplan(d, plan, stand);
}

// The rule from the entry list at the sample; the exceptions count only
// when it has a date.
void NachDerListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                  const TClockSample& jetzt, bool sofort);

// The state after the tick in which Kandidaten[k] was found in the target or
// copied (k = -1: none was); with Grund Sofort or Ausnahme k = 0 when Vorrang
// was, -1 when its copy failed. AktAnsage takes AktEintrag's Ansage and is
// cleared when the last candidate (Letzter) was not reached, so the next
// tick tries it again.
TZielStand StandNachDemTick(const TPlanSicht& plan, const TEntscheidung& d,
                            const TZielStand& vorher, int k);

// What the plan itself names for the target, the switch-now left aside: the
// exception's announcement while one wins, else the winning entry's; empty
// when that writes nothing. Genannt reads it from a decision without
// switch-now.
QString Genannt(const TPlanSicht& plan, const TEntscheidung& d);
QString PlanNennt(const TPlanSicht& plan, const TClockSample& jetzt);

// The exceptions' stretches of one day, found again only for another day.
class TTagesAusnahmen
{
public:
    explicit TTagesAusnahmen(const TAusnahmeListe& ausnahmen) : m_ausnahmen(ausnahmen) {}
    // Day given as Julian day.
    const std::vector<TAusnahmeAbschnitt>& Am(qint64 tag);
    int Wochentag() const { return m_wochentag; } // of that day, Monday 0

private:
    const TAusnahmeListe& m_ausnahmen;
    qint64 m_tag = std::numeric_limits<qint64>::min();
    std::vector<TAusnahmeAbschnitt> m_abschnitte;
    int m_wochentag = 0;
};
