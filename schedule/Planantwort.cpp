/*
 * Works out which announcement the plan gives at a moment, with exceptions and the weekly list
 * brought together by Rangfolge. NachDerListe supplies the two lookups, and PlanNennt reduces the
 * decision to a path through Genannt. TTagesAusnahmen separately holds the exception sections of
 * one day.
 */
#include "schedule/Planantwort.h"

using namespace Wochenrechnung;

// Letzter indexes Kandidaten, Gewinner the plan; both must be negative on entry or their search is
// skipped. If the target has A and entries 0 to 2 apply with A, B, B, Kandidaten is {1} and
// AktEintrag 2; if all write, Letzter is 0 and Gewinner 2.
void WochenplanAusListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                        const TClockSample& jetzt)
{
    const QString* vorige = &stand.AktAnsage;
    const int n = plan.Anzahl();
    for (int i = 0; i < n; ++i) {
        const TEintrag& e = *plan.Eintraege()[size_t(i)];
        if (!Gilt(e, jetzt))
            continue;
        d.AktEintrag = i;
        if (!GleicherText(e.Ansage, *vorige))
            d.Kandidaten.push_back(i);
        vorige = &e.Ansage;
    }
    // From the back, so that a large plan's files are asked only as far as
    // the answer needs them.
    for (int k = int(d.Kandidaten.size()) - 1; k >= 0 && d.Letzter < 0; --k)
        if (plan.Schreibt(d.Kandidaten[size_t(k)]))
            d.Letzter = k;
    for (int i = d.AktEintrag; i >= 0 && d.Gewinner < 0; --i)
        if (Gilt(*plan.Eintraege()[size_t(i)], jetzt) && plan.Schreibt(i))
            d.Gewinner = i;
}

void NachDerListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                  const TClockSample& jetzt, bool sofort)
{
    Rangfolge(
        d, plan, stand, sofort,
        [&] {
            return jetzt.Date.isValid()
                       ? AusnahmeAm(plan.Ausnahmen(), jetzt.Date, MsDesTages(jetzt.Time))
                       : -1;
        },
        [&](TEntscheidung& w) { WochenplanAusListe(w, plan, stand, jetzt); });
}

QString Genannt(const TPlanSicht& plan, const TEntscheidung& d)
{
    // An exception that does not write gives an empty text, without falling back to the weekly
    // entry.
    if (d.Grund == TGrund::Ausnahme)
        return d.VorrangSchreibt ? d.Vorrang : QString();
    return d.Gewinner >= 0 ? plan.Ansage(d.Gewinner) : QString();
}

QString PlanNennt(const TPlanSicht& plan, const TClockSample& jetzt)
{
    TEntscheidung d;
    NachDerListe(d, plan, TZielStand(), jetzt, false);
    return Genannt(plan, d);
}

// The reference shows another day's sections after a call with a different tag. m_wochentag counts
// from Monday as 0.
const std::vector<TAusnahmeAbschnitt>& TTagesAusnahmen::Am(qint64 tag)
{
    if (tag != m_tag) {
        m_tag = tag;
        const QDate d = QDate::fromJulianDay(tag);
        m_abschnitte = AusnahmenDesTages(m_ausnahmen, d);
        m_wochentag = d.dayOfWeek() - 1;
    }
    return m_abschnitte;
}
