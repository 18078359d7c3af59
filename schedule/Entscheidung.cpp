#include "schedule/Entscheidung.h"

using namespace Wochenrechnung;

// The last decision of a plan view and what it was made from.
struct TGemerkteEntscheidung
{
    TClockSample Jetzt;
    TZielStand Stand;
    TSofortansage Sofort;
    size_t Ausnahmen = 0;
    TEntscheidung Entscheidung;
    bool GleicheLage(const TPlanSicht& plan, const TZielStand& stand,
                     const TClockSample& jetzt) const;
};

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    const TGemerkteEntscheidung* g = plan.Gemerkt().get();
    if (g && g->GleicheLage(plan, stand, jetzt))
        return g->Entscheidung;
    bool haelt = false, vorbei = false;
    const TSofortansage& sofort = plan.Sofort();
    // Held from its start on: a clock that goes back does not suspend it.
    if (jetzt.Date.isValid() && sofort.Aktiv()) {
        haelt = Ortszeit(jetzt) < SofortEnde(plan, MsDesTages(jetzt.Time) % 60000);
        // An end seen only by the clock of the start waits for a later tick.
        vorbei = !haelt && !sofort.EndeUnbestaetigt;
    }
    TEntscheidung d;
    NachDerListe(d, plan, stand, jetzt, haelt);
    d.SofortVorbei = vorbei;
    auto neu = std::make_shared<TGemerkteEntscheidung>();
    neu->Jetzt = jetzt;
    neu->Stand = stand;
    neu->Sofort = plan.Sofort();
    neu->Ausnahmen = plan.Ausnahmen().size();
    neu->Entscheidung = d;
    plan.Gemerkt() = std::move(neu);
    return d;
}

bool TGemerkteEntscheidung::GleicheLage(const TPlanSicht& plan, const TZielStand& stand,
                                        const TClockSample& jetzt) const
{
    const TSofortansage& s = plan.Sofort();
    return Jetzt.Time == jetzt.Time && Jetzt.DayOfWeek == jetzt.DayOfWeek &&
           Jetzt.Date == jetzt.Date && Stand.AktAnsage == stand.AktAnsage &&
           Stand.Haelt == stand.Haelt && Stand.Fehlt == stand.Fehlt && Stand.Fremd == stand.Fremd &&
           Sofort.Ansage == s.Ansage && Sofort.Seit == s.Seit && Sofort.Bis == s.Bis &&
           Sofort.EndeUnbestaetigt == s.EndeUnbestaetigt && Ausnahmen == plan.Ausnahmen().size();
}
