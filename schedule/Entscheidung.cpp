#include "schedule/Entscheidung.h"

#include "platform/BlockFile.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 MsProTag = qint64(MSecsPerDay);
constexpr qint64 Nie = std::numeric_limits<qint64>::max();

int Abgerundet(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

int MsDesTages(double time)
{
    return int(std::clamp(std::round(time * MSecsPerDay), 0.0, MSecsPerDay - 1.0));
}

// Local wall-clock time as one number: days since the start of the Julian
// calendar in milliseconds. Dates, the switch-now's moments and the ticks of
// a walk are compared by it.
qint64 Ortszeit(const QDate& tag, qint64 msDesTages)
{
    return tag.toJulianDay() * MsProTag + msDesTages;
}
qint64 Ortszeit(const TClockSample& s)
{
    return Ortszeit(s.Date, MsDesTages(s.Time));
}
qint64 Ortszeit(const QDateTime& t)
{
    return Ortszeit(t.date(), t.time().msecsSinceStartOfDay());
}

} // namespace

QDate MontagDer(const QDate& tag)
{
    return tag.isValid() ? tag.addDays(1 - tag.dayOfWeek()) : QDate();
}

TClockSample Zeitpunkt(const TMoment& m)
{
    const int minute = ((m.Minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
    TClockSample s;
    s.Time = (double(minute % 1440) * 60.0 + m.Sekunde) / 86400.0;
    s.DayOfWeek = WochentagDerMinute(minute);
    if (m.Woche.isValid())
        s.Date = m.Woche.addDays(qint64(Abgerundet(m.Minute, MinutenProWoche)) * 7 + minute / 1440);
    return s;
}

TMoment MomentAus(const TClockSample& s)
{
    // To the millisecond, so that a moment made by Zeitpunkt comes back as it was.
    const double ms = MsDesTages(s.Time);
    const int minuteDesTages = int(ms / 60000.0);
    TMoment m;
    m.Minute = ((s.DayOfWeek + 5) % 7) * 1440 + minuteDesTages;
    m.Sekunde = (ms - minuteDesTages * 60000.0) / 1000.0;
    if (s.Date.isValid())
        m.Woche = s.Date.addDays(-((s.DayOfWeek + 5) % 7));
    return m;
}

int WochentagDerMinute(int minute)
{
    return (minute / 1440 + 1) % 7 + 1;
}

TPlanSicht::TPlanSicht(const TEintragListe& eintraege, const QString& ziel,
                       const TAusnahmeListe* ausnahmen, const TSofortansage* sofort)
    : m_eintraege(eintraege), m_ziel(ziel), m_ausnahmen(ausnahmen), m_sofort(sofort),
      m_schreibtNach(eintraege.size(), -1)
{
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

bool TPlanSicht::SchreibtAnsage(const QString& a) const
{
    auto it = m_schreibt.constFind(a);
    if (it == m_schreibt.constEnd())
        it = m_schreibt.insert(a, !a.isEmpty() && !SameFile(a, m_ziel));
    return *it;
}

bool TPlanSicht::Schreibt(int i) const
{
    signed char& merk = m_schreibtNach[size_t(i)];
    if (merk < 0)
        merk = SchreibtAnsage(Ansage(i)) ? 1 : 0;
    return merk != 0;
}

bool Gilt(const TEintrag& e, const TClockSample& jetzt)
{
    return e.Tage[size_t(jetzt.DayOfWeek)] && e.Start <= jetzt.Time && jetzt.Time <= e.Ende;
}

// The weekly plan's part of a tick.
static TEntscheidung NachWochenplan(const TPlanSicht& plan, const TZielStand& stand,
                                    const TClockSample& jetzt)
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
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        if (!d.VorrangSchreibt || k >= 0) {
            n.AktAnsage = d.Vorrang;
            if (d.VorrangSchreibt)
                n.Haelt = d.Vorrang;
        } else {
            n.AktAnsage.clear();
        }
        return n;
    }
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
    TWochenTafel(const TPlanSicht& plan, double sekunde) : m_plan(plan), m_sekunde(sekunde)
    {
        for (int m = 0; m < 1440; ++m)
            m_zeit[size_t(m)] = Zeitpunkt(TMoment{m, sekunde, QDate()}).Time;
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
        const int von = Erste(e.Start);
        const int bis = Erste(e.Ende, true) - 1;
        if (von > bis)
            return;
        for (int tag = 1; tag <= 7; ++tag)
            if (e.Tage[size_t(tag)]) {
                const int basis = ((tag + 5) % 7) * 1440;
                f(basis + von, basis + bis);
            }
    }

    // The first minute whose tick time is >= t (> t when nachT): an estimate
    // from the arithmetic, settled by the comparisons themselves.
    int Erste(double t, bool nachT = false) const
    {
        auto vor = [&](int m) { return nachT ? !(t < m_zeit[size_t(m)]) : m_zeit[size_t(m)] < t; };
        const double schaetzung = std::floor(t * 1440.0 - m_sekunde / 60.0);
        int m = int(std::clamp(schaetzung, 0.0, 1440.0));
        while (m > 0 && !vor(m - 1))
            --m;
        while (m < 1440 && vor(m))
            ++m;
        return m;
    }

    const TPlanSicht& m_plan;
    double m_sekunde;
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

static TWechsel NaechsterWechselNachWochenplan(const TPlanSicht& plan, const TZielStand& stand,
                                               const TMoment& ab)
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
            w.Wann = TMoment{m, ab.Sekunde, QDate()};
            w.Ansage = s.Haelt;
            w.Eintrag = tafel.SchreibtIn(m);
            return w;
        }
    }
    return {};
}

static std::vector<TStrecke> WocheNachWochenplan(const TPlanSicht& plan, double sekunde)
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

namespace {

// The plan's own answer at a tick, without the switch-now: the exception's
// announcement on its days, else the winning entry's (empty when none).
class TAntwort
{
public:
    TAntwort(const TPlanSicht& plan, TWochenTafel& tafel, int sekMs)
        : m_plan(plan), m_tafel(tafel), m_sekMs(sekMs)
    {
    }
    // Day given as Julian day, minute of that day.
    const QString& Am(qint64 tag, int minute)
    {
        const int a = AusnahmeIm(Abschnitte(tag), minute * 60000 + m_sekMs);
        if (a >= 0)
            return m_plan.Ausnahmen()[size_t(a)].Ansage;
        const int w =
            m_tafel.SchreibtIn((QDate::fromJulianDay(tag).dayOfWeek() - 1) * 1440 + minute);
        return w >= 0 ? m_plan.Ansage(w) : m_leer;
    }
    // The exception that wins the whole day, or -1.
    int AusnahmeAn(qint64 tag)
    {
        const std::vector<TAusnahmeAbschnitt>& a = Abschnitte(tag);
        return a.size() == 1 ? a[0].Ausnahme : -1;
    }
    const std::vector<TAusnahmeAbschnitt>& Abschnitte(qint64 tag)
    {
        if (tag != m_tag) {
            m_tag = tag;
            m_abschnitte = AusnahmenDesTages(m_plan.Ausnahmen(), QDate::fromJulianDay(tag));
        }
        return m_abschnitte;
    }

private:
    const TPlanSicht& m_plan;
    TWochenTafel& m_tafel;
    int m_sekMs;
    qint64 m_tag = std::numeric_limits<qint64>::min();
    std::vector<TAusnahmeAbschnitt> m_abschnitte;
    QString m_leer;
};

// What the plan answers at the moment itself (not on the tick grid).
QString AntwortZu(const TPlanSicht& plan, const QDateTime& t)
{
    const TClockSample s = SampleOf(t);
    const int a = AusnahmeAm(plan.Ausnahmen(), s.Date, MsDesTages(s.Time));
    if (a >= 0)
        return plan.Ausnahmen()[size_t(a)].Ansage;
    const int w = NachWochenplan(plan, TZielStand(), s).Gewinner;
    return w >= 0 ? plan.Ansage(w) : QString();
}

// The wall-clock time of the switch-now's end for ticks at millisecond sekMs
// of their minute (Nie: it never ends).
qint64 SofortEnde(const TPlanSicht& plan, int sekMs)
{
    const TSofortansage& sofort = plan.Sofort();
    if (!sofort.BisPlanwechsel())
        return Ortszeit(sofort.Bis);
    if (!sofort.Seit.isValid())
        return std::numeric_limits<qint64>::min();
    const QString vorher = AntwortZu(plan, sofort.Seit);
    TWochenTafel tafel(plan, sekMs / 1000.0);
    TAntwort antwort(plan, tafel, sekMs);
    const qint64 seit = Ortszeit(sofort.Seit);
    qint64 tag = seit / MsProTag;
    const qint64 msSeit = seit - tag * MsProTag;
    // The first tick after Seit.
    int minute = int((msSeit - sekMs) >= 0 ? (msSeit - sekMs) / 60000 + 1 : 0);
    auto zeit = [&](qint64 t, int m) { return t * MsProTag + qint64(m) * 60000 + sekMs; };
    // Day by day until every weekday has been seen whole outside exceptions.
    std::bitset<7> gesehen;
    for (;; ++tag, minute = 0) {
        if (minute >= 1440)
            continue;
        if (!QDate::fromJulianDay(tag).isValid())
            return Nie;
        // Yearly ones can leave the weekly plan no whole day.
        if (tag - seit / MsProTag > 800)
            break;
        if (const int a = antwort.AusnahmeAn(tag); a >= 0) {
            if (antwort.Am(tag, 0) != vorher)
                return zeit(tag, minute);
            continue;
        }
        for (int m = minute; m < 1440; ++m)
            if (antwort.Am(tag, m) != vorher)
                return zeit(tag, m);
        if (minute == 0 && antwort.AusnahmeAn(tag) < 0 && antwort.Abschnitte(tag).size() == 1)
            gesehen.set(size_t(QDate::fromJulianDay(tag).dayOfWeek() - 1));
        if (gesehen.all())
            break;
    }
    // The weekly plan answers as at Seit all week: only an exception can
    // differ. Which exception wins changes only on the days a range starts
    // or ends and on the day after; yearly ones are followed a few years past
    // the last range that is once.
    qint64 horizont = tag + 2 * 366;
    for (const TAusnahme& a : plan.Ausnahmen())
        if (!a.Jaehrlich && a.Bis.isValid())
            horizont = std::max(horizont, a.Bis.toJulianDay() + 2 * 366);
    std::vector<qint64> tage;
    auto vormerken = [&](const QDate& von, const QDate& bis) {
        if (bis.toJulianDay() < tag)
            return;
        tage.push_back(std::max(von.toJulianDay(), tag + 1));
        tage.push_back(std::max(bis.toJulianDay(), tag + 1));
        tage.push_back(bis.toJulianDay() + 1);
    };
    for (const TAusnahme& a : plan.Ausnahmen()) {
        if (!a.Von.isValid() || !a.Bis.isValid())
            continue;
        if (!a.Jaehrlich) {
            vormerken(a.Von, a.Bis);
            continue;
        }
        QDate von, bis, ab = QDate::fromJulianDay(tag + 1);
        while (a.NaechstesVorkommen(ab, von, bis) && von.toJulianDay() <= horizont) {
            vormerken(von, bis);
            ab = bis.addDays(1);
        }
    }
    std::sort(tage.begin(), tage.end());
    tage.erase(std::unique(tage.begin(), tage.end()), tage.end());
    for (const qint64 t : tage)
        for (const TAusnahmeAbschnitt& x : antwort.Abschnitte(t)) {
            if (x.Ausnahme < 0 || plan.Ausnahmen()[size_t(x.Ausnahme)].Ansage == vorher)
                continue;
            // The first tick at or after the stretch's start.
            const int m = x.Ab <= sekMs ? 0 : (x.Ab - sekMs + 59999) / 60000;
            if (m < 1440)
                return zeit(t, m);
        }
    return Nie;
}

int SekMs(double sekunde)
{
    return std::clamp(int(std::lround(sekunde * 1000.0)), 0, 59999);
}

// The walk with dates: the switch-now and the exceptions before the weekly
// plan, every copy succeeding.
class TGang
{
public:
    TGang(const TPlanSicht& plan, double sekunde)
        : m_plan(plan), m_tafel(plan, sekunde), m_sekMs(SekMs(sekunde))
    {
        const TSofortansage& s = plan.Sofort();
        if (s.Aktiv()) {
            m_seit = s.Seit.isValid() ? Ortszeit(s.Seit) : std::numeric_limits<qint64>::min();
            m_ende = SofortEnde(plan, m_sekMs);
        }
    }
    TWochenTafel& Tafel() { return m_tafel; }

    struct TTick
    {
        TGrund Grund = TGrund::Leer;
        int Eintrag = -1;
        int Ausnahme = -1;
    };
    // The tick at week minute `minute` of the week of `montag`.
    TTick Schritt(const QDate& montag, int minute, TZielStand& s)
    {
        TTick t;
        const int wm = ((minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
        const qint64 tag =
            montag.toJulianDay() + qint64(Abgerundet(minute, MinutenProWoche)) * 7 + wm / 1440;
        const qint64 zeit = tag * MsProTag + qint64(wm % 1440) * 60000 + m_sekMs;
        if (m_plan.Sofort().Aktiv() && m_seit <= zeit && zeit < m_ende) {
            Vorrang(m_plan.Sofort().Ansage, s);
            t.Grund = TGrund::Sofort;
            return t;
        }
        if (tag != m_tag) {
            m_tag = tag;
            m_abschnitte = AusnahmenDesTages(m_plan.Ausnahmen(), QDate::fromJulianDay(tag));
        }
        m_ausnahme = AusnahmeIm(m_abschnitte, int(zeit - tag * MsProTag));
        if (m_ausnahme >= 0) {
            Vorrang(m_plan.Ausnahmen()[size_t(m_ausnahme)].Ansage, s);
            t.Grund = TGrund::Ausnahme;
            t.Ausnahme = m_ausnahme;
            return t;
        }
        ::Schritt(m_tafel, m_plan, wm, s);
        t.Eintrag = m_tafel.SchreibtIn(wm);
        t.Grund = t.Eintrag >= 0      ? TGrund::Eintrag
                  : s.Haelt.isEmpty() ? TGrund::Leer
                                      : TGrund::Bleibt;
        return t;
    }

private:
    void Vorrang(const QString& ansage, TZielStand& s) const
    {
        if (m_plan.SchreibtAnsage(ansage))
            s.Haelt = ansage;
        s.AktAnsage = ansage;
    }

    const TPlanSicht& m_plan;
    TWochenTafel m_tafel;
    int m_sekMs;
    qint64 m_seit = 0, m_ende = 0;
    qint64 m_tag = std::numeric_limits<qint64>::min();
    std::vector<TAusnahmeAbschnitt> m_abschnitte;
    int m_ausnahme = -1;
};

TEntscheidung Vorrangig(const TPlanSicht& plan, const TZielStand& stand, TGrund grund,
                        const QString& ansage)
{
    TEntscheidung d;
    d.Grund = grund;
    d.Vorrang = ansage;
    d.VorrangSchreibt = plan.SchreibtAnsage(ansage);
    d.ZielHaeltEs = d.VorrangSchreibt && ansage == stand.Haelt;
    return d;
}

} // namespace

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    bool sofortVorbei = false;
    if (jetzt.Date.isValid()) {
        const TSofortansage& sofort = plan.Sofort();
        const qint64 zeit = Ortszeit(jetzt);
        if (sofort.Aktiv() && (!sofort.Seit.isValid() || Ortszeit(sofort.Seit) <= zeit)) {
            if (zeit < SofortEnde(plan, MsDesTages(jetzt.Time) % 60000))
                return Vorrangig(plan, stand, TGrund::Sofort, sofort.Ansage);
            sofortVorbei = true;
        }
        const int a = AusnahmeAm(plan.Ausnahmen(), jetzt.Date, MsDesTages(jetzt.Time));
        if (a >= 0) {
            TEntscheidung d =
                Vorrangig(plan, stand, TGrund::Ausnahme, plan.Ausnahmen()[size_t(a)].Ansage);
            d.Ausnahme = a;
            d.SofortVorbei = sofortVorbei;
            return d;
        }
    }
    TEntscheidung d = NachWochenplan(plan, stand, jetzt);
    d.SofortVorbei = sofortVorbei;
    return d;
}

TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab)
{
    if (!ab.Woche.isValid())
        return NaechsterWechselNachWochenplan(plan, stand, ab);
    TGang gang(plan, ab.Sekunde);
    TZielStand s = stand;
    for (int k = 1; k <= MinutenProWoche; ++k) {
        const int m = ab.Minute + k;
        const QString vorher = s.Haelt;
        const TGang::TTick t = gang.Schritt(ab.Woche, m, s);
        if (s.Haelt != vorher) {
            TWechsel w;
            w.Minuten = k;
            const int wochen = Abgerundet(m, MinutenProWoche);
            w.Wann =
                TMoment{m - wochen * MinutenProWoche, ab.Sekunde, ab.Woche.addDays(7 * wochen)};
            w.Ansage = s.Haelt;
            w.Eintrag = t.Eintrag;
            w.Grund = t.Grund;
            w.Ausnahme = t.Ausnahme;
            return w;
        }
    }
    return {};
}

std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde, const QDate& tag)
{
    if (!tag.isValid())
        return WocheNachWochenplan(plan, sekunde);
    const QDate montag = MontagDer(tag);
    TGang gang(plan, sekunde);
    TZielStand s;
    // The week before brings the state that the week starts with.
    for (int m = -MinutenProWoche; m < 0; ++m)
        gang.Schritt(montag, m, s);
    std::vector<TStrecke> woche;
    for (int m = 0; m < MinutenProWoche; ++m) {
        const TGang::TTick t = gang.Schritt(montag, m, s);
        TStrecke jetzt;
        jetzt.Von = jetzt.Bis = m;
        jetzt.Ansage = s.Haelt;
        jetzt.Eintrag = t.Eintrag;
        jetzt.Grund = t.Grund;
        jetzt.Ausnahme = t.Ausnahme;
        if (!woche.empty() && woche.back().Eintrag == jetzt.Eintrag &&
            woche.back().Grund == jetzt.Grund && woche.back().Ausnahme == jetzt.Ausnahme &&
            woche.back().Ansage == jetzt.Ansage)
            woche.back().Bis = m;
        else
            woche.push_back(std::move(jetzt));
    }
    return woche;
}

QDateTime SofortBis(const TPlanSicht& plan, double sekunde)
{
    const TSofortansage& sofort = plan.Sofort();
    if (!sofort.Aktiv())
        return QDateTime();
    if (!sofort.BisPlanwechsel())
        return sofort.Bis;
    const qint64 ende = SofortEnde(plan, SekMs(sekunde));
    if (ende == Nie || ende < 0)
        return QDateTime();
    const qint64 tag = ende / MsProTag;
    return QDateTime(QDate::fromJulianDay(tag),
                     QTime::fromMSecsSinceStartOfDay(int(ende - tag * MsProTag)));
}

QDate AusnahmeBis(const TAusnahmeListe& ausnahmen, int i, const QDate& tag)
{
    const TTagUndZeit ende = AusnahmeEnde(ausnahmen, i, tag, 0);
    if (!ende.Tag.isValid())
        return QDate();
    // The last day on which it still wins.
    return ende.Ms == 0 ? ende.Tag.addDays(-1) : ende.Tag;
}
