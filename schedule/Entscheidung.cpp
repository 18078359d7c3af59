/*
 * Decides for one clock sample what the target file should hold, and works out the state that
 * follows once the tick has tried its copies. Entscheide answers from the view's remembered
 * decision if the inputs match; otherwise the hand-switched announcement is looked at first, then
 * the dated exceptions, then the weekly plan. TPlanSicht answers from its caches whether an
 * announcement writes anything, so the file system is asked late and seldom. After the copies the
 * caller passes the reached candidate to NachDemTick, and the state it returns is the input of the
 * next decision.
 */
#include "schedule/Entscheidung.h"

#include "platform/core/BlockFile.h"
#include "schedule/Vorschau.h"

#include <cstring>

using namespace Wochenrechnung;

// The last decision of a plan view and what it was made from.
struct TGemerkteEntscheidung
{
    TClockSample Jetzt;
    TZielStand Stand;
    TSofortansage Sofort;
    // Only the number of exceptions is remembered. Entries and the contents of exceptions are not
    // compared, so a view must not be kept across a change to them.
    size_t Ausnahmen = 0;
    TEntscheidung Entscheidung;
    bool Gleich(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt) const;
};

namespace {

TEntscheidung EntscheideNeu(const TPlanSicht& plan, const TZielStand& stand,
                            const TClockSample& jetzt);
TEntscheidung OhneSofort(const TPlanSicht& plan, const TZielStand& stand,
                         const TClockSample& jetzt);
TEntscheidung NachWochenplan(const TPlanSicht& plan, const TZielStand& stand,
                             const TClockSample& jetzt);
TEntscheidung Vorrangig(const TPlanSicht& plan, const TZielStand& stand, TGrund grund,
                        const QString& ansage);

} // namespace

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    const TGemerkteEntscheidung* g = plan.Gemerkt().get();
    if (g && g->Gleich(plan, stand, jetzt))
        return g->Entscheidung;
    TEntscheidung d = EntscheideNeu(plan, stand, jetzt);
    // The shared_ptr takes its deleter here, where the type is complete; that lets the header get
    // by with a forward declaration.
    auto neu = std::make_shared<TGemerkteEntscheidung>();
    neu->Jetzt = jetzt;
    neu->Stand = stand;
    neu->Sofort = plan.Sofort();
    neu->Ausnahmen = plan.Ausnahmen().size();
    neu->Entscheidung = d;
    plan.Gemerkt() = std::move(neu);
    return d;
}

TZielStand NachDemTick(const TPlanSicht& plan, const TEntscheidung& d, const TZielStand& vorher,
                       int k)
{
    TZielStand n = vorher;
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        // Set even when nothing is copied, so that a later tick sees the announcement as already
        // dealt with.
        n.AktAnsage = d.Vorrang;
        if (d.VorrangKopie) {
            if (k >= 0) {
                n.Haelt = d.Vorrang;
                n.Fehlt = n.Fremd = false;
            } else {
                // The wanted copy failed. With AktAnsage empty, the next tick finds the
                // announcement different again and asks for another copy.
                n.AktAnsage.clear();
            }
        }
        return n;
    }
    if (d.AktEintrag >= 0)
        n.AktAnsage = plan.Ansage(d.AktEintrag);
    if (k >= 0) {
        n.Haelt = plan.Ansage(d.Kandidaten[size_t(k)]);
        n.Fehlt = n.Fremd = false;
    }
    // Must come after AktAnsage was set above. With Kandidaten {2, 5} and Letzter 1, a tick that
    // only managed k = 0 leaves entry 2's announcement in Haelt but AktAnsage empty, so the next
    // walk lists entry 5 again.
    if (d.Letzter >= 0 && k != d.Letzter)
        n.AktAnsage.clear();
    return n;
}

QString PlanNennt(const TPlanSicht& plan, const TClockSample& jetzt)
{
    // An empty state is enough, because neither Gewinner nor VorrangSchreibt depends on it. Going
    // past Entscheide also leaves the remembered decision of the real tick in place.
    const TEntscheidung d = OhneSofort(plan, TZielStand(), jetzt);
    if (d.Grund == TGrund::Ausnahme)
        return d.VorrangSchreibt ? d.Vorrang : QString();
    return d.Gewinner >= 0 ? plan.Ansage(d.Gewinner) : QString();
}

bool Gilt(const TEintrag& e, const TClockSample& jetzt)
{
    // Both ends count: of two entries that meet at 08:00, both apply at exactly 08:00 and the
    // later in the list wins. An entry whose Start is after its Ende applies at no time, so a span
    // over midnight takes two entries.
    return e.Tage[size_t(jetzt.DayOfWeek)] && e.Start <= jetzt.Time && jetzt.Time <= e.Ende;
}

TPlanSicht::TPlanSicht(const TEintragListe& eintraege, const QString& ziel,
                       const TAusnahmeListe* ausnahmen, const TSofortansage* sofort)
    : m_eintraege(eintraege), m_ziel(ziel), m_ausnahmen(ausnahmen), m_sofort(sofort),
      m_schreibtNach(eintraege.size(), -1)
{
}

bool TPlanSicht::Schreibt(int i) const
{
    // First of two caches, by index; its size is fixed when the view is made, so the list must not
    // grow afterwards. The second, by text, lets entries with the same Ansage share one look at
    // the disk.
    signed char& merk = m_schreibtNach[size_t(i)];
    if (merk < 0)
        merk = SchreibtAnsage(Ansage(i)) ? 1 : 0;
    return merk != 0;
}

bool TPlanSicht::SchreibtAnsage(const QString& a) const
{
    auto it = m_schreibt.constFind(a);
    // The empty text is ruled out before IstZiel, so it costs no file access.
    if (it == m_schreibt.constEnd())
        it = m_schreibt.insert(a, !a.isEmpty() && !IstZiel(a));
    return *it;
}

bool TPlanSicht::IstZiel(const QString& a) const
{
    if (m_zielDa < 0)
        m_zielDa = DateiStand(m_ziel, m_zielStand) ? 1 : 0;
    TDateiStand stand;
    // Compares the files themselves, not their paths. If the target is missing, nothing can be it
    // and a is not looked up. An announcement whose own file is not found is not the target
    // either, so it counts as one that writes.
    return m_zielDa == 1 && DateiStand(a, stand) && stand.IstGleicheDatei(m_zielStand);
}

const TAusnahmeListe& TPlanSicht::Ausnahmen() const
{
    static const TAusnahmeListe keine;
    return m_ausnahmen ? *m_ausnahmen : keine;
}

const TSofortansage& TPlanSicht::Sofort() const
{
    static const TSofortansage keine;
    return m_sofort ? *m_sofort : keine;
}

TWochentafeln& TPlanSicht::Tafeln() const
{
    if (!m_tafeln)
        m_tafeln = TWochentafeln::Fuer(m_eintraege, m_ziel);
    return *m_tafeln;
}

TMinutentafel& TPlanSicht::Tafel(double sekunde) const
{
    // The table gets its answers through Schreibt and so shares this view's caches.
    return Tafeln().Tafel(sekunde, [this](int i) { return Schreibt(i); });
}

bool TGemerkteEntscheidung::Gleich(const TPlanSicht& plan, const TZielStand& stand,
                                   const TClockSample& jetzt) const
{
    const TSofortansage& s = plan.Sofort();
    return Jetzt.Time == jetzt.Time && Jetzt.DayOfWeek == jetzt.DayOfWeek &&
           Jetzt.Date == jetzt.Date && Stand.AktAnsage == stand.AktAnsage &&
           Stand.Haelt == stand.Haelt && Stand.Fehlt == stand.Fehlt && Stand.Fremd == stand.Fremd &&
           Sofort.Ansage == s.Ansage && Sofort.Seit == s.Seit && Sofort.Bis == s.Bis &&
           Sofort.EndeUnbestaetigt == s.EndeUnbestaetigt && Ausnahmen == plan.Ausnahmen().size();
}

namespace {

TEntscheidung EntscheideNeu(const TPlanSicht& plan, const TZielStand& stand,
                            const TClockSample& jetzt)
{
    bool sofortVorbei = false;
    const TSofortansage& sofort = plan.Sofort();
    // Held from its start on: a clock that goes back does not suspend it.
    if (jetzt.Date.isValid() && sofort.Aktiv()) {
        // The remainder is the sample's place within its minute, 20500 for 08:15:20.500, since the
        // end depends on the second at which ticks come. The comparison is strict: at the end
        // itself the announcement no longer holds.
        if (Ortszeit(jetzt) < SofortEnde(plan, MsDesTages(jetzt.Time) % 60000))
            return Vorrangig(plan, stand, TGrund::Sofort, sofort.Ansage);
        // An end seen only by the clock of the start waits for a later tick.
        sofortVorbei = !sofort.EndeUnbestaetigt;
    }
    // Reached with an unconfirmed end as well: the plan then decides already, but SofortVorbei
    // stays false and the announcement is not dropped.
    TEntscheidung d = OhneSofort(plan, stand, jetzt);
    d.SofortVorbei = sofortVorbei;
    return d;
}

// The exception of the sample's date while one wins, else the weekly plan.
TEntscheidung OhneSofort(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    if (jetzt.Date.isValid()) {
        const int a = AusnahmeAm(plan.Ausnahmen(), jetzt.Date, MsDesTages(jetzt.Time));
        // An exception that wins replaces the plan even if its announcement writes nothing; the
        // weekly entries are then not consulted.
        if (a >= 0) {
            TEntscheidung d =
                Vorrangig(plan, stand, TGrund::Ausnahme, plan.Ausnahmen()[size_t(a)].Ansage);
            d.Ausnahme = a;
            return d;
        }
    }
    return NachWochenplan(plan, stand, jetzt);
}

// QString's equality, by bytes: a large plan compares every name that applies.
bool GleicherText(const QString& a, const QString& b)
{
    // Copies of a QString share their data, so equal pointers settle it without reading the text.
    // The sizes must match before memcmp, which would otherwise read past the shorter one.
    return a.constData() == b.constData() ||
           (a.size() == b.size() &&
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

TEntscheidung NachWochenplan(const TPlanSicht& plan, const TZielStand& stand,
                             const TClockSample& jetzt)
{
    TEntscheidung d;
    const QString* vorige = &stand.AktAnsage;
    const int n = plan.Anzahl();
    for (int i = 0; i < n; ++i) {
        const TEintrag& e = *plan.Eintraege()[size_t(i)];
        if (!Gilt(e, jetzt))
            continue;
        d.AktEintrag = i;
        // Compared with the applicable entry before it, not with the target. With AktAnsage "a"
        // and applicable entries a, b, b, c at 0 to 3, the candidates are 1 and 3.
        if (!GleicherText(e.Ansage, *vorige))
            d.Kandidaten.push_back(i);
        vorige = &e.Ansage;
    }
    // From the back, so that a large plan's files are asked only as far as
    // the answer needs them.
    for (int k = int(d.Kandidaten.size()) - 1; k >= 0 && d.Letzter < 0; --k)
        if (plan.Schreibt(d.Kandidaten[size_t(k)]))
            d.Letzter = k;
    // Looked for apart from the candidates: in a steady state AktAnsage already matches and there
    // are none, yet the plan still has a winner. Entries after AktEintrag do not apply, so the
    // search starts there.
    for (int i = d.AktEintrag; i >= 0 && d.Gewinner < 0; --i)
        if (Gilt(*plan.Eintraege()[size_t(i)], jetzt) && plan.Schreibt(i))
            d.Gewinner = i;
    // A target that is gone gets what the plan says again.
    if (stand.Fehlt && d.Letzter < 0 && d.Gewinner >= 0) {
        // Here AktAnsage may still match the plan, so the walk alone would ask for no copy.
        // Letzter is a place in Kandidaten, not an entry index: Gewinner 4 gives Kandidaten {4}
        // and Letzter 0.
        d.Kandidaten.assign(1, d.Gewinner);
        d.Letzter = 0;
    }
    d.Grund = d.AktEintrag >= 0       ? TGrund::Eintrag
              : stand.Haelt.isEmpty() ? TGrund::Leer
                                      : TGrund::Bleibt;
    d.ZielHaeltEs = d.Letzter >= 0 && plan.Ansage(d.Kandidaten[size_t(d.Letzter)]) == stand.Haelt;
    return d;
}

// Shared by the hand-switched announcement and the exceptions. With AktAnsage and Haelt "a" and
// ansage "x", a copy is due; once it succeeds both are "x" and later ticks copy nothing. If Haelt
// then changes while AktAnsage stays "x", there is still no copy unless the target is missing.
TEntscheidung Vorrangig(const TPlanSicht& plan, const TZielStand& stand, TGrund grund,
                        const QString& ansage)
{
    TEntscheidung d;
    d.Grund = grund;
    d.Vorrang = ansage;
    d.VorrangSchreibt = plan.SchreibtAnsage(ansage);
    d.ZielHaeltEs = d.VorrangSchreibt && ansage == stand.Haelt;
    // Another program's rewrite is kept as under an entry.
    d.VorrangKopie =
        d.VorrangSchreibt && !d.ZielHaeltEs && (ansage != stand.AktAnsage || stand.Fehlt);
    return d;
}

} // namespace
