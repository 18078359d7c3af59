#include "schedule/Entscheidung.h"

#include "platform/BlockFile.h"

#include <algorithm>
#include <array>
#include <cmath>

TClockSample Zeitpunkt(const TMoment& m)
{
    const int minute = ((m.Minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
    TClockSample s;
    s.Time = (double(minute % 1440) * 60.0 + m.Sekunde) / 86400.0;
    s.DayOfWeek = WochentagDerMinute(minute);
    return s;
}

TMoment MomentAus(const TClockSample& s)
{
    // To the millisecond, so that a moment made by Zeitpunkt comes back as it was.
    const double ms = std::clamp(std::round(s.Time * 86400000.0), 0.0, 86399999.0);
    const int minuteDesTages = int(ms / 60000.0);
    TMoment m;
    m.Minute = ((s.DayOfWeek + 5) % 7) * 1440 + minuteDesTages;
    m.Sekunde = (ms - minuteDesTages * 60000.0) / 1000.0;
    return m;
}

int WochentagDerMinute(int minute)
{
    return (minute / 1440 + 1) % 7 + 1;
}

TPlanSicht::TPlanSicht(const TEintragListe& eintraege, const QString& ziel)
    : m_eintraege(eintraege), m_ziel(ziel)
{
}

bool TPlanSicht::Schreibt(int i) const
{
    const QString& a = Ansage(i);
    if (a.isEmpty())
        return false;
    auto it = m_schreibt.constFind(a);
    if (it == m_schreibt.constEnd())
        it = m_schreibt.insert(a, !SameFile(a, m_ziel));
    return *it;
}

bool Gilt(const TEintrag& e, const TClockSample& jetzt)
{
    return e.Tage[size_t(jetzt.DayOfWeek)] && e.Start <= jetzt.Time && jetzt.Time <= e.Ende;
}

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    TEntscheidung d;
    const QString* vorige = &stand.AktAnsage;
    const int n = plan.Anzahl();
    for (int i = 0; i < n; ++i) {
        const TEintrag& e = *plan.Eintraege()[size_t(i)];
        if (!Gilt(e, jetzt))
            continue;
        d.Gilt = i;
        const bool schreibt = plan.Schreibt(i);
        if (schreibt)
            d.Gewinner = i;
        if (e.Ansage != *vorige && schreibt)
            d.Kandidaten.push_back(i);
        vorige = &e.Ansage;
    }
    d.Grund = d.Gilt >= 0 ? TGrund::Eintrag : stand.Haelt.isEmpty() ? TGrund::Leer : TGrund::Bleibt;
    d.ZielHaeltEs = !d.Kandidaten.empty() && plan.Ansage(d.Kandidaten.back()) == stand.Haelt;
    return d;
}

TZielStand NachDemTick(const TPlanSicht& plan, const TEntscheidung& d, const TZielStand& vorher,
                       int k)
{
    TZielStand n = vorher;
    if (d.Gilt >= 0)
        n.AktAnsage = plan.Ansage(d.Gilt);
    if (k >= 0)
        n.Haelt = plan.Ansage(d.Kandidaten[size_t(k)]);
    if (!d.Kandidaten.empty() && k != int(d.Kandidaten.size()) - 1)
        n.AktAnsage.clear();
    return n;
}

namespace {

// Paints ranges of minutes; the first value painted on a minute stays.
class TMaler
{
public:
    explicit TMaler(std::vector<int>& ziel) : m_ziel(ziel), m_frei(ziel.size() + 1)
    {
        for (size_t i = 0; i < m_frei.size(); ++i)
            m_frei[i] = int(i);
    }
    void Male(int von, int bis, int wert)
    {
        for (int p = Frei(von); p <= bis; p = Frei(p)) {
            m_ziel[size_t(p)] = wert;
            m_frei[size_t(p)] = p + 1;
        }
    }

private:
    int Frei(int i)
    {
        int r = i;
        while (m_frei[size_t(r)] != r)
            r = m_frei[size_t(r)];
        while (m_frei[size_t(i)] != r) {
            const int n = m_frei[size_t(i)];
            m_frei[size_t(i)] = r;
            i = n;
        }
        return r;
    }
    std::vector<int>& m_ziel;
    std::vector<int> m_frei;
};

// Gilt for every tick of the week at once: for each entry the minutes of a
// day whose tick time lies within [Start, Ende], found with the very
// comparisons Gilt makes on the very tick times Zeitpunkt gives.
class TWochenTafel
{
public:
    TWochenTafel(const TPlanSicht& plan, double sekunde) : m_plan(plan)
    {
        for (int m = 0; m < 1440; ++m)
            m_zeit[size_t(m)] = Zeitpunkt(TMoment{m, sekunde}).Time;
        m_gilt.assign(MinutenProWoche, -1);
        m_schreibt.assign(MinutenProWoche, -1);
        TMaler gilt(m_gilt), schreibt(m_schreibt);
        for (int i = plan.Anzahl() - 1; i >= 0; --i)
            Fuer(i, [&](int von, int bis) {
                gilt.Male(von, bis, i);
                if (plan.Schreibt(i))
                    schreibt.Male(von, bis, i);
            });
    }
    // Last applicable entry, last applicable entry that writes; -1 none.
    int GiltIn(int minute) const { return m_gilt[size_t(minute)]; }
    int SchreibtIn(int minute) const { return m_schreibt[size_t(minute)]; }
    // First applicable entry whose Ansage is not `ansage`; -1 none.
    int ErsteAndereIn(int minute, const QString& ansage)
    {
        if (m_andere.empty() || ansage != m_andereAls) {
            m_andereAls = ansage;
            m_andere.assign(MinutenProWoche, -1);
            TMaler maler(m_andere);
            for (int i = 0; i < m_plan.Anzahl(); ++i)
                if (m_plan.Ansage(i) != ansage)
                    Fuer(i, [&](int von, int bis) { maler.Male(von, bis, i); });
        }
        return m_andere[size_t(minute)];
    }

private:
    template <class F> void Fuer(int i, F&& f) const
    {
        const TEintrag& e = *m_plan.Eintraege()[size_t(i)];
        if (std::isnan(e.Start) || std::isnan(e.Ende))
            return;
        const int von =
            int(std::lower_bound(m_zeit.begin(), m_zeit.end(), e.Start) - m_zeit.begin());
        const int bis =
            int(std::upper_bound(m_zeit.begin(), m_zeit.end(), e.Ende) - m_zeit.begin()) - 1;
        if (von > bis)
            return;
        for (int tag = 1; tag <= 7; ++tag)
            if (e.Tage[size_t(tag)]) {
                const int basis = ((tag + 5) % 7) * 1440;
                f(basis + von, basis + bis);
            }
    }

    const TPlanSicht& m_plan;
    std::array<double, 1440> m_zeit{};
    std::vector<int> m_gilt, m_schreibt, m_andere;
    QString m_andereAls;
};

// One tick of the walk with every copy succeeding; the same state as
// NachDemTick(Entscheide(...), last candidate). The last candidate's Ansage
// is always the Gewinner's; the walk asks for no copy of it only when every
// applicable entry up to the Gewinner has that Ansage and it is AktAnsage.
// That matters only when the target does not hold it.
void Schritt(TWochenTafel& tafel, const TPlanSicht& plan, int minute, TZielStand& s)
{
    const int w = tafel.SchreibtIn(minute);
    if (w >= 0) {
        const QString& x = plan.Ansage(w);
        if (x != s.AktAnsage || s.Haelt == x)
            s.Haelt = x;
        else {
            const int andere = tafel.ErsteAndereIn(minute, x);
            if (andere >= 0 && andere < w)
                s.Haelt = x;
        }
    }
    const int g = tafel.GiltIn(minute);
    if (g >= 0)
        s.AktAnsage = plan.Ansage(g);
}

} // namespace

TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab)
{
    TWochenTafel tafel(plan, ab.Sekunde);
    TZielStand s = stand;
    const int start = ((ab.Minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
    for (int k = 1; k <= MinutenProWoche; ++k) {
        const int m = (start + k) % MinutenProWoche;
        const QString vorher = s.Haelt;
        Schritt(tafel, plan, m, s);
        if (s.Haelt != vorher) {
            TWechsel w;
            w.Minuten = k;
            w.Wann = TMoment{m, ab.Sekunde};
            w.Ansage = s.Haelt;
            w.Eintrag = tafel.SchreibtIn(m);
            return w;
        }
    }
    return {};
}

std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde)
{
    TWochenTafel tafel(plan, sekunde);
    TZielStand s;
    // The first week brings the state that the week's cycle starts with.
    for (int m = 0; m < MinutenProWoche; ++m)
        Schritt(tafel, plan, m, s);
    std::vector<TStrecke> woche;
    for (int m = 0; m < MinutenProWoche; ++m) {
        Schritt(tafel, plan, m, s);
        TStrecke jetzt;
        jetzt.Von = jetzt.Bis = m;
        jetzt.Ansage = s.Haelt;
        jetzt.Eintrag = tafel.SchreibtIn(m);
        jetzt.Grund = jetzt.Eintrag >= 0  ? TGrund::Eintrag
                      : s.Haelt.isEmpty() ? TGrund::Leer
                                          : TGrund::Bleibt;
        if (!woche.empty() && woche.back().Eintrag == jetzt.Eintrag &&
            woche.back().Grund == jetzt.Grund && woche.back().Ansage == jetzt.Ansage)
            woche.back().Bis = m;
        else
            woche.push_back(std::move(jetzt));
    }
    return woche;
}
