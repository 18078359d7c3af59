#pragma once
// The one rule for what the target holds at a tick, written once: the
// switch-now while it holds, else the dated exception of the day, else the
// weekly plan, and the copy rule of each (which entry writes, when a copy
// is asked for, what the target keeps). Rangfolge applies it; its callers
// only find its inputs: the tick from the entry list and one clock sample
// (Entscheide, PlanNennt), the forecast and the switch-now's end from the
// minute tables (Vorschau.h, Sofortende.h). Inline, as the walks apply it
// every minute.
#include "schedule/Ausnahme.h"
#include "schedule/Plansicht.h"
#include "schedule/Wochenrechnung.h"

#include <QString>
#include <cstring>
#include <limits>
#include <vector>

// QString's equality, by bytes: a large plan compares every name that applies.
inline bool GleicherText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() ||
           (a.size() == b.size() &&
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

// An announcement before the weekly plan (the switch-now's, an exception's):
// the target is to hold it, copied as an entry's would be.
inline void Vorrangig(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                      TGrund grund, const QString& ansage)
{
    d.Grund = grund;
    d.Vorrang = ansage;
    d.VorrangSchreibt = plan.SchreibtAnsage(ansage);
    d.ZielHaeltEs = d.VorrangSchreibt && ansage == stand.Haelt;
    // Another program's rewrite is put right as under an entry.
    d.VorrangKopie = d.VorrangSchreibt && !d.ZielHaeltEs &&
                     (ansage != stand.AktAnsage || stand.Fehlt || stand.Fremd);
}

// The weekly plan's copy rule, once its source has set AktEintrag,
// Gewinner, Kandidaten and Letzter: a missing target, or one another
// program wrote, gets the Gewinner again; Grund and ZielHaeltEs.
inline void NachWochenplan(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand)
{
    // A target that is gone, or that another program wrote, gets what the
    // plan says again.
    if ((stand.Fehlt || stand.Fremd) && d.Letzter < 0 && d.Gewinner >= 0) {
        d.Kandidaten.assign(1, d.Gewinner);
        d.Letzter = 0;
    }
    d.Grund = d.AktEintrag >= 0       ? TGrund::Eintrag
              : stand.Haelt.isEmpty() ? TGrund::Leer
                                      : TGrund::Bleibt;
    d.ZielHaeltEs =
        d.Letzter >= 0 && GleicherText(plan.Ansage(d.Kandidaten[size_t(d.Letzter)]), stand.Haelt);
}

// The weekly plan's source for the tick: the entry list at the sample.
void WochenplanAusListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                        const TClockSample& jetzt);
// The source for walks: minute `minute` of the week of a minute table. The
// last candidate's Ansage is always the Gewinner's, so Kandidaten holds the
// Gewinner alone. The tick asks for no copy of it only when every
// applicable entry up to the Gewinner has that Ansage and it is AktAnsage;
// when the target holds it, that is not looked up, as it holds it either
// way.
inline void WochenplanAusTafel(TEntscheidung& d, Wochenrechnung::TMinutentafel& tafel, int minute,
                               const TZielStand& stand)
{
    d.AktEintrag = tafel.AktEintragIn(minute);
    d.Gewinner = tafel.SchreibtIn(minute);
    if (d.Gewinner < 0)
        return;
    const QString& x = tafel.AnsageVon(d.Gewinner);
    bool gefragt = !GleicherText(x, stand.AktAnsage) || GleicherText(stand.Haelt, x);
    if (!gefragt) {
        const int andere = tafel.ErsteAndereIn(minute, x);
        gefragt = andere >= 0 && andere < d.Gewinner;
    }
    if (gefragt) {
        d.Kandidaten.push_back(d.Gewinner);
        d.Letzter = 0;
    }
}

// Makes d a decision not made yet, field by field and keeping its room for
// Kandidaten: a walk makes one a minute.
inline void NeueEntscheidung(TEntscheidung& d)
{
    d.Grund = TGrund::Bleibt;
    d.AktEintrag = d.Gewinner = d.Letzter = d.Ausnahme = -1;
    d.Kandidaten.clear();
    d.ZielHaeltEs = d.VorrangSchreibt = d.VorrangKopie = d.SofortVorbei = false;
    if (!d.Vorrang.isNull())
        d.Vorrang = QString();
}

// The rule at one tick. `sofort`: the switch-now holds; `ausnahme()` the
// exception of the day that wins (-1 none), asked only when the switch-now
// does not hold; `wochenplan(d)` one of the sources above, asked only when
// neither wins. d's room for Kandidaten is kept.
template <class A, class W>
void Rangfolge(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand, bool sofort,
               A&& ausnahme, W&& wochenplan)
{
    NeueEntscheidung(d);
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

// Brings the state before a tick to the state after the tick in which
// Kandidaten[k] was found in the target or copied (k = -1: none was); with
// Grund Sofort or Ausnahme k = 0 when Vorrang was, -1 when its copy failed.
// AktAnsage takes AktEintrag's Ansage and is cleared when the last
// candidate (Letzter) was not reached, so the next tick tries it again.
inline void StandNachDemTick(TZielStand& n, const TPlanSicht& plan, const TEntscheidung& d, int k)
{
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        n.AktAnsage = d.Vorrang;
        if (d.VorrangKopie) {
            if (k >= 0) {
                n.Haelt = d.Vorrang;
                n.Fehlt = n.Fremd = false;
            } else {
                n.AktAnsage.clear();
            }
        }
        return;
    }
    if (d.AktEintrag >= 0)
        n.AktAnsage = plan.Ansage(d.AktEintrag);
    if (k >= 0) {
        n.Haelt = plan.Ansage(d.Kandidaten[size_t(k)]);
        n.Fehlt = n.Fremd = false;
    }
    if (d.Letzter >= 0 && k != d.Letzter)
        n.AktAnsage.clear();
}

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
