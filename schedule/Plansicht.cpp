/*
 * Decides whether copying an announcement would write anything, through three caches filled on
 * demand: per entry index, then per distinct text, then the target's file state. Schreibt falls
 * through them in that order, and the minute tables call back into it.
 */
#include "schedule/Plansicht.h"

#include "platform/core/BlockFile.h"

using namespace Wochenrechnung;

bool Gilt(const TEintrag& e, const TClockSample& jetzt)
{
    // Both ends count: 08:00 to 09:00 still applies at exactly 09:00. With Start after Ende no
    // time matches.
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
    // A reference, so the answer below lands in the cache; i must lie within the list as it was at
    // construction.
    signed char& merk = m_schreibtNach[size_t(i)];
    if (merk < 0)
        merk = SchreibtAnsage(Ansage(i)) ? 1 : 0;
    return merk != 0;
}

bool TPlanSicht::SchreibtAnsage(const QString& a) const
{
    auto it = m_schreibt.constFind(a);
    if (it == m_schreibt.constEnd())
        it = m_schreibt.insert(a, !a.isEmpty() && !IstZiel(a));
    return *it;
}

bool TPlanSicht::IstZiel(const QString& a) const
{
    if (m_zielDa < 0)
        m_zielDa = FileState(m_ziel, m_zielStand) ? 1 : 0;
    TFileState stand;
    // Without a target file nothing can be it, so every non-empty Ansage writes.
    return m_zielDa == 1 && FileState(a, stand) && stand.IsSameFile(m_zielStand);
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
    return Tafeln().Minutentafel(sekunde, [this](int i) { return Schreibt(i); });
}
