#include "schedule/Entscheidung.h"

#include "platform/core/BlockFile.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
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

namespace Entscheidung {

namespace {

// One entry as the tables were built from it.
struct TWerte
{
    TTage Tage{};
    double Start = 0.0, Ende = 0.0;
    QString Ansage;
};

// Bit for bit, so that NaN compares equal to NaN.
bool Gleich(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool GleicheAusnahmen(const TAusnahmeListe& a, const TAusnahmeListe& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Von != b[i].Von || a[i].Bis != b[i].Bis || a[i].Ansage != b[i].Ansage)
            return false;
    return true;
}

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

} // namespace

// Gilt for every tick of the week at once, for ticks at one second of the
// minute: for each entry the minutes of a day whose tick time lies within
// [Start, Ende], found with the very comparisons Gilt makes on the very tick
// times Zeitpunkt gives.
class TTafel
{
public:
    TTafel(const std::vector<TWerte>& werte, const std::vector<char>& schreibt, double sekunde)
        : m_werte(werte), m_sekunde(sekunde)
    {
        for (int m = 0; m < 1440; ++m)
            m_zeit[size_t(m)] = Zeitpunkt(TMoment{m, sekunde, QDate()}).Time;
        const int n = int(werte.size());
        m_von.assign(size_t(n), 0);
        m_bis.assign(size_t(n), -1);
        std::vector<char> grenze(MinutenProWoche + 1, 0);
        grenze[0] = grenze[MinutenProWoche] = 1;
        for (int i = 0; i < n; ++i) {
            const TWerte& e = werte[size_t(i)];
            if (std::isnan(e.Start) || std::isnan(e.Ende))
                continue;
            m_von[size_t(i)] = Erste(e.Start);
            m_bis[size_t(i)] = Erste(e.Ende, true) - 1;
            Fuer(i, [&](int von, int bis) {
                grenze[size_t(von)] = 1;
                grenze[size_t(bis + 1)] = 1;
            });
        }
        m_gilt.assign(MinutenProWoche, -1);
        m_schreibt.assign(MinutenProWoche, -1);
        TMaler gilt(m_gilt), schreibtMaler(m_schreibt);
        for (int i = n - 1; i >= 0; --i)
            Fuer(i, [&](int von, int bis) {
                gilt.Male(von, bis, i);
                if (schreibt[size_t(i)])
                    schreibtMaler.Male(von, bis, i);
            });
        // Where the set of applicable entries may change next.
        m_naechsteGrenze.assign(MinutenProWoche, MinutenProWoche);
        int naechste = MinutenProWoche;
        for (int m = MinutenProWoche - 1; m >= 0; --m) {
            m_naechsteGrenze[size_t(m)] = naechste;
            if (grenze[size_t(m)])
                naechste = m;
        }
    }
    double Sekunde() const { return m_sekunde; }
    const QString& Ansage(int i) const { return m_werte[size_t(i)].Ansage; }
    // Last applicable entry, last applicable entry that writes; -1 none.
    int GiltIn(int minute) const { return m_gilt[size_t(minute)]; }
    int SchreibtIn(int minute) const { return m_schreibt[size_t(minute)]; }
    // The first applicable entry in list order whose Ansage is not `ansage`.
    int ErsteAndereIn(int minute, const QString& ansage)
    {
        if (m_andere.empty() || m_andereAls != ansage) {
            m_andereAls = ansage;
            m_andere.assign(MinutenProWoche, -1);
            TMaler maler(m_andere);
            for (int i = 0; i < int(m_werte.size()); ++i)
                if (m_werte[size_t(i)].Ansage != ansage)
                    Fuer(i, [&](int von, int bis) { maler.Male(von, bis, i); });
        }
        return m_andere[size_t(minute)];
    }
    // How many minutes from `minute` on the same entries apply (at least 1).
    int Ruhig(int minute) const { return m_naechsteGrenze[size_t(minute)] - minute; }

private:
    template <class F> void Fuer(int i, F&& f) const
    {
        const int von = m_von[size_t(i)], bis = m_bis[size_t(i)];
        if (von > bis)
            return;
        const TWerte& e = m_werte[size_t(i)];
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

    const std::vector<TWerte>& m_werte;
    double m_sekunde;
    std::array<double, 1440> m_zeit{};
    std::vector<int> m_von, m_bis;
    std::vector<int> m_gilt, m_schreibt, m_andere, m_naechsteGrenze;
    QString m_andereAls;
};

// The week tables of one plan: the values they were built from and one
// table for each class of tick seconds that the entries' times tell apart.
class TTafeln
{
public:
    TTafeln(const TPlanSicht& plan, const TDateiStand& ziel)
        : m_ziel(plan.Ziel()), m_zielStand(ziel)
    {
        const int n = plan.Anzahl();
        m_werte.reserve(size_t(n));
        m_schreibt.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const TEintrag& e = *plan.Eintraege()[size_t(i)];
            m_werte.push_back(TWerte{e.Tage, e.Start, e.Ende, e.Ansage});
            m_schreibt.push_back(plan.Schreibt(i) ? 1 : 0);
            for (const double t : {e.Start, e.Ende})
                if (!std::isnan(t))
                    m_kritisch.push_back(MsDesTages(t) % 60000);
        }
        std::sort(m_kritisch.begin(), m_kritisch.end());
        m_kritisch.erase(std::unique(m_kritisch.begin(), m_kritisch.end()), m_kritisch.end());
    }

    bool Passt(const TPlanSicht& plan, const TDateiStand& ziel) const
    {
        if (plan.Ziel() != m_ziel || !(ziel == m_zielStand) || plan.Anzahl() != int(m_werte.size()))
            return false;
        for (size_t i = 0; i < m_werte.size(); ++i) {
            const TEintrag& e = *plan.Eintraege()[i];
            const TWerte& w = m_werte[i];
            // Shared text is the same text; only a new one needs comparing.
            if (e.Tage != w.Tage || !Gleich(e.Start, w.Start) || !Gleich(e.Ende, w.Ende) ||
                (e.Ansage.constData() != w.Ansage.constData() && e.Ansage != w.Ansage))
                return false;
        }
        return true;
    }

    // Any second of one class gives the same table. Ticks come at whole
    // milliseconds; another second gets a table of its own.
    TTafel& Fuer(double sekunde)
    {
        const int sekMs = std::clamp(int(std::lround(sekunde * 1000.0)), 0, 59999);
        if (std::abs(sekunde * 1000.0 - sekMs) > 1e-6) {
            m_einzeln = std::make_unique<TTafel>(m_werte, m_schreibt, sekunde);
            return *m_einzeln;
        }
        auto& t = m_tafeln[Klasse(m_kritisch, sekMs)];
        if (!t)
            t = std::make_unique<TTafel>(m_werte, m_schreibt, sekunde);
        return *t;
    }

    // Ticks at milliseconds a and b of their minute see the same table when
    // they fall into one class: both on the same value of `werte`, or both
    // strictly between the same two.
    static int Klasse(const std::vector<int>& werte, int sekMs)
    {
        const auto it = std::lower_bound(werte.begin(), werte.end(), sekMs);
        const int j = int(it - werte.begin());
        return 2 * j + (it != werte.end() && *it == sekMs ? 1 : 0);
    }

    // The switch-now's end found before for this plan, these exceptions and
    // that Seit, for ticks of the class of sekMs; false when not known.
    bool SofortEndeBekannt(const TAusnahmeListe& ausnahmen, const QDateTime& seit, int sekMs,
                           qint64& ende)
    {
        if (!m_sofortSeit.isValid() || m_sofortSeit != seit ||
            !GleicheAusnahmen(ausnahmen, m_sofortAusnahmen)) {
            m_sofortSeit = seit;
            m_sofortAusnahmen = ausnahmen;
            m_sofortKritisch = m_kritisch;
            m_sofortKritisch.push_back(int(seit.time().msecsSinceStartOfDay() % 60000));
            std::sort(m_sofortKritisch.begin(), m_sofortKritisch.end());
            m_sofortEnden.clear();
            return false;
        }
        const auto it = m_sofortEnden.find(Klasse(m_sofortKritisch, sekMs));
        if (it == m_sofortEnden.end())
            return false;
        // Kept as the start of the end's minute.
        ende = it->second == Nie || it->second == KeinSeit() ? it->second : it->second + sekMs;
        return true;
    }
    void SofortEndeMerken(int sekMs, qint64 ende)
    {
        m_sofortEnden[Klasse(m_sofortKritisch, sekMs)] =
            ende == Nie || ende == KeinSeit() ? ende : ende - sekMs;
    }
    static qint64 KeinSeit() { return std::numeric_limits<qint64>::min(); }

private:
    std::vector<TWerte> m_werte;
    std::vector<char> m_schreibt;
    QString m_ziel;
    TDateiStand m_zielStand;
    std::vector<int> m_kritisch;
    std::map<int, std::unique_ptr<TTafel>> m_tafeln;
    std::unique_ptr<TTafel> m_einzeln;
    QDateTime m_sofortSeit;
    TAusnahmeListe m_sofortAusnahmen;
    std::vector<int> m_sofortKritisch;
    std::map<int, qint64> m_sofortEnden;
};

} // namespace Entscheidung

using Entscheidung::TTafel;
using Entscheidung::TTafeln;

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

TTafeln& TPlanSicht::Tafeln() const
{
    if (m_tafeln)
        return *m_tafeln;
    // The last plans seen, newest first: the status line and the week view
    // ask for the same one every minute.
    static std::vector<std::shared_ptr<TTafeln>> zuletzt;
    // Which file the target is decides which entries write.
    TDateiStand ziel;
    if (DateiStand(m_ziel, ziel))
        ziel = TDateiStand{ziel.Geraet, ziel.Inode, 0, 0, 0};
    else
        ziel = TDateiStand();
    for (size_t i = 0; i < zuletzt.size(); ++i)
        if (zuletzt[i]->Passt(*this, ziel)) {
            m_tafeln = zuletzt[i];
            std::rotate(zuletzt.begin(), zuletzt.begin() + qsizetype(i),
                        zuletzt.begin() + qsizetype(i) + 1);
            return *m_tafeln;
        }
    m_tafeln = std::make_shared<TTafeln>(*this, ziel);
    zuletzt.insert(zuletzt.begin(), m_tafeln);
    if (zuletzt.size() > 2)
        zuletzt.pop_back();
    return *m_tafeln;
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
    // A target that is gone gets what the plan says again.
    if (stand.Fehlt && d.Kandidaten.empty() && d.Gewinner >= 0)
        d.Kandidaten.push_back(d.Gewinner);
    d.Grund = d.Gilt >= 0 ? TGrund::Eintrag : stand.Haelt.isEmpty() ? TGrund::Leer : TGrund::Bleibt;
    d.ZielHaeltEs = !d.Kandidaten.empty() && plan.Ansage(d.Kandidaten.back()) == stand.Haelt;
    return d;
}

TZielStand NachDemTick(const TPlanSicht& plan, const TEntscheidung& d, const TZielStand& vorher,
                       int k)
{
    TZielStand n = vorher;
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
        return n;
    }
    if (d.Gilt >= 0)
        n.AktAnsage = plan.Ansage(d.Gilt);
    if (k >= 0) {
        n.Haelt = plan.Ansage(d.Kandidaten[size_t(k)]);
        n.Fehlt = n.Fremd = false;
    }
    if (!d.Kandidaten.empty() && k != int(d.Kandidaten.size()) - 1)
        n.AktAnsage.clear();
    return n;
}

namespace {

// One tick of the walk with every copy succeeding; the same state as
// NachDemTick(Entscheide(...), last candidate). The last candidate's Ansage
// is always the Gewinner's; the walk asks for no copy of it only when every
// applicable entry up to the Gewinner has that Ansage and it is AktAnsage.
// That matters only when the target does not hold it.
void Schritt(TTafel& tafel, int minute, TZielStand& s)
{
    const int w = tafel.SchreibtIn(minute);
    if (w >= 0) {
        const QString& x = tafel.Ansage(w);
        if (x != s.AktAnsage || s.Haelt == x || s.Fehlt) {
            s.Haelt = x;
            s.Fehlt = s.Fremd = false;
        } else {
            const int andere = tafel.ErsteAndereIn(minute, x);
            if (andere >= 0 && andere < w) {
                s.Haelt = x;
                s.Fremd = false;
            }
        }
    }
    const int g = tafel.GiltIn(minute);
    if (g >= 0)
        s.AktAnsage = tafel.Ansage(g);
}

bool GleicherStand(const TZielStand& a, const TZielStand& b)
{
    return a.Fehlt == b.Fehlt && a.Haelt == b.Haelt && a.AktAnsage == b.AktAnsage;
}

} // namespace

static TWechsel NaechsterWechselNachWochenplan(const TPlanSicht& plan, const TZielStand& stand,
                                               const TMoment& ab)
{
    TTafel& tafel = plan.Tafeln().Fuer(ab.Sekunde);
    TZielStand s = stand;
    const int start = ((ab.Minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
    for (int k = 1; k <= MinutenProWoche; ++k) {
        const int m = (start + k) % MinutenProWoche;
        const TZielStand vorher = s;
        Schritt(tafel, m, s);
        if (s.Haelt != vorher.Haelt) {
            TWechsel w;
            w.Minuten = k;
            w.Wann = TMoment{m, ab.Sekunde, QDate()};
            w.Ansage = s.Haelt;
            w.Eintrag = tafel.SchreibtIn(m);
            return w;
        }
        // A tick that changed nothing repeats until other entries apply.
        if (GleicherStand(s, vorher))
            k += tafel.Ruhig(m) - 1;
    }
    return {};
}

static std::vector<TStrecke> WocheNachWochenplan(const TPlanSicht& plan, double sekunde)
{
    TTafel& tafel = plan.Tafeln().Fuer(sekunde);
    TZielStand s;
    // The first week brings the state that the week's cycle starts with.
    for (int m = 0; m < MinutenProWoche;) {
        const TZielStand vorher = s;
        Schritt(tafel, m, s);
        m += GleicherStand(s, vorher) ? tafel.Ruhig(m) : 1;
    }
    std::vector<TStrecke> woche;
    for (int m = 0; m < MinutenProWoche;) {
        const TZielStand vorher = s;
        Schritt(tafel, m, s);
        const int bis = GleicherStand(s, vorher) ? m + tafel.Ruhig(m) - 1 : m;
        TStrecke jetzt;
        jetzt.Von = m;
        jetzt.Bis = bis;
        jetzt.Ansage = s.Haelt;
        jetzt.Eintrag = tafel.SchreibtIn(m);
        jetzt.Grund = jetzt.Eintrag >= 0  ? TGrund::Eintrag
                      : s.Haelt.isEmpty() ? TGrund::Leer
                                          : TGrund::Bleibt;
        if (!woche.empty() && woche.back().Eintrag == jetzt.Eintrag &&
            woche.back().Grund == jetzt.Grund && woche.back().Ansage == jetzt.Ansage)
            woche.back().Bis = bis;
        else
            woche.push_back(std::move(jetzt));
        m = bis + 1;
    }
    return woche;
}

namespace {

// The plan's own answer at a tick, without the switch-now: the exception's
// announcement while one wins, else the winning entry's; empty when it names
// nothing that writes.
class TAntwort
{
public:
    TAntwort(const TPlanSicht& plan, TTafel& tafel, int sekMs)
        : m_plan(plan), m_tafel(tafel), m_sekMs(sekMs)
    {
    }
    // Day given as Julian day, minute of that day.
    const QString& Am(qint64 tag, int minute)
    {
        const int a = AusnahmeIm(Abschnitte(tag), minute * 60000 + m_sekMs);
        if (a >= 0) {
            const QString& x = m_plan.Ausnahmen()[size_t(a)].Ansage;
            return m_plan.SchreibtAnsage(x) ? x : m_leer;
        }
        const int w = m_tafel.SchreibtIn(m_wochentag * 1440 + minute);
        return w >= 0 ? m_tafel.Ansage(w) : m_leer;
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
            const QDate d = QDate::fromJulianDay(tag);
            m_abschnitte = AusnahmenDesTages(m_plan.Ausnahmen(), d);
            m_wochentag = d.dayOfWeek() - 1;
        }
        return m_abschnitte;
    }
    // Minutes from `minute` on that give the same answer on that day.
    int Ruhig(qint64 tag, int minute)
    {
        const std::vector<TAusnahmeAbschnitt>& a = Abschnitte(tag);
        if (a.size() > 1)
            return 1;
        if (a[0].Ausnahme >= 0)
            return 1440 - minute;
        return std::min(m_tafel.Ruhig(m_wochentag * 1440 + minute), 1440 - minute);
    }

private:
    const TPlanSicht& m_plan;
    TTafel& m_tafel;
    int m_sekMs;
    qint64 m_tag = std::numeric_limits<qint64>::min();
    std::vector<TAusnahmeAbschnitt> m_abschnitte;
    int m_wochentag = 0;
    QString m_leer;
};

// What the plan answers at the moment itself (not on the tick grid).
QString AntwortZu(const TPlanSicht& plan, const QDateTime& t)
{
    const TClockSample s = SampleOf(t);
    const int a = AusnahmeAm(plan.Ausnahmen(), s.Date, MsDesTages(s.Time));
    if (a >= 0) {
        const QString& x = plan.Ausnahmen()[size_t(a)].Ansage;
        return plan.SchreibtAnsage(x) ? x : QString();
    }
    const int w = NachWochenplan(plan, TZielStand(), s).Gewinner;
    return w >= 0 ? plan.Ansage(w) : QString();
}

// The wall-clock time of the switch-now's end for ticks at millisecond sekMs
// of their minute (Nie: it never ends).
qint64 SofortEndeRechnen(const TPlanSicht& plan, int sekMs)
{
    const TSofortansage& sofort = plan.Sofort();
    if (!sofort.BisPlanwechsel())
        return Ortszeit(sofort.Bis);
    if (!sofort.Seit.isValid())
        return TTafeln::KeinSeit();
    qint64 bekannt = 0;
    TTafeln& tafeln = plan.Tafeln();
    if (tafeln.SofortEndeBekannt(plan.Ausnahmen(), sofort.Seit, sekMs, bekannt))
        return bekannt;
    // What the plan names at Seit; empty: nothing, and then whatever it
    // names first ends the switch-now.
    const QString vorher = AntwortZu(plan, sofort.Seit);
    TAntwort antwort(plan, tafeln.Fuer(sekMs / 1000.0), sekMs);
    const auto wechsel = [&](const QString& x) { return !x.isEmpty() && x != vorher; };
    const qint64 seit = Ortszeit(sofort.Seit);
    qint64 tag = seit / MsProTag;
    const qint64 msSeit = seit - tag * MsProTag;
    // The first tick after Seit.
    int minute = int((msSeit - sekMs) >= 0 ? (msSeit - sekMs) / 60000 + 1 : 0);
    auto zeit = [&](qint64 t, int m) { return t * MsProTag + qint64(m) * 60000 + sekMs; };
    const auto ende = [&]() -> qint64 {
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
            if (antwort.AusnahmeAn(tag) >= 0) {
                if (wechsel(antwort.Am(tag, 0)))
                    return zeit(tag, minute);
                continue;
            }
            for (int m = minute; m < 1440; m += antwort.Ruhig(tag, m))
                if (wechsel(antwort.Am(tag, m)))
                    return zeit(tag, m);
            if (minute == 0 && antwort.Abschnitte(tag).size() == 1)
                gesehen.set(size_t(QDate::fromJulianDay(tag).dayOfWeek() - 1));
            if (gesehen.all())
                break;
        }
        // The weekly plan names nothing else all week: only an exception can
        // differ. Which exception wins changes only on the days a range
        // starts or ends and on the day after; yearly ones are followed a few
        // years past the last range that is once.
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
                if (x.Ausnahme < 0)
                    continue;
                const QString& ansage = plan.Ausnahmen()[size_t(x.Ausnahme)].Ansage;
                if (!wechsel(plan.SchreibtAnsage(ansage) ? ansage : QString()))
                    continue;
                // The first tick at or after the stretch's start.
                const int m = x.Ab <= sekMs ? 0 : (x.Ab - sekMs + 59999) / 60000;
                if (m < 1440)
                    return zeit(t, m);
            }
        return Nie;
    }();
    tafeln.SofortEndeMerken(sekMs, ende);
    return ende;
}

int SekMs(double sekunde)
{
    return std::clamp(int(std::lround(sekunde * 1000.0)), 0, 59999);
}

} // namespace

qint64 TPlanSicht::SofortEnde(int sekMs) const
{
    return SofortEndeRechnen(*this, sekMs);
}

namespace {

// The walk with dates: the switch-now and the exceptions before the weekly
// plan, every copy succeeding.
class TGang
{
public:
    TGang(const TPlanSicht& plan, double sekunde)
        : m_plan(plan), m_tafel(plan.Tafeln().Fuer(sekunde)), m_sekMs(SekMs(sekunde))
    {
        const TSofortansage& s = plan.Sofort();
        if (s.Aktiv()) {
            m_seit = s.Seit.isValid() ? Ortszeit(s.Seit) : std::numeric_limits<qint64>::min();
            m_ende = plan.SofortEnde(m_sekMs);
        }
    }
    // A switch-now in force at the walk's start holds from there, whatever
    // its Seit says (the clock went back since).
    void SofortAb(const TMoment& ab)
    {
        const TClockSample s = Zeitpunkt(ab);
        const qint64 jetzt = Ortszeit(s);
        if (m_plan.Sofort().Aktiv() && jetzt < m_ende)
            m_seit = std::min(m_seit, jetzt);
    }

    struct TTick
    {
        TGrund Grund = TGrund::Leer;
        int Eintrag = -1;
        int Ausnahme = -1;
        int Ruhig = 1; // minutes from this one on with the same inputs
    };
    // The tick at week minute `minute` of the week of `montag`.
    TTick Schritt(const QDate& montag, int minute, TZielStand& s)
    {
        TTick t;
        const int wm = ((minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
        const qint64 tag =
            montag.toJulianDay() + qint64(Abgerundet(minute, MinutenProWoche)) * 7 + wm / 1440;
        const qint64 zeit = tag * MsProTag + qint64(wm % 1440) * 60000 + m_sekMs;
        int ruhig = 1440 - wm % 1440;
        const auto bis = [&](qint64 grenze) {
            if (zeit < grenze && grenze != Nie)
                ruhig = int(std::min<qint64>(ruhig, (grenze - zeit + 59999) / 60000));
        };
        if (m_plan.Sofort().Aktiv()) {
            bis(m_seit);
            bis(m_ende);
            if (m_seit <= zeit && zeit < m_ende) {
                Vorrang(m_plan.Sofort().Ansage, s);
                t.Grund = TGrund::Sofort;
                t.Ruhig = ruhig;
                return t;
            }
        }
        if (tag != m_tag) {
            m_tag = tag;
            m_abschnitte = AusnahmenDesTages(m_plan.Ausnahmen(), QDate::fromJulianDay(tag));
        }
        m_ausnahme = AusnahmeIm(m_abschnitte, int(zeit - tag * MsProTag));
        // Exceptions for part of a day change within it.
        if (m_abschnitte.size() > 1)
            ruhig = 1;
        if (m_ausnahme >= 0) {
            Vorrang(m_plan.Ausnahmen()[size_t(m_ausnahme)].Ansage, s);
            t.Grund = TGrund::Ausnahme;
            t.Ausnahme = m_ausnahme;
            t.Ruhig = ruhig;
            return t;
        }
        ::Schritt(m_tafel, wm, s);
        t.Eintrag = m_tafel.SchreibtIn(wm);
        t.Grund = t.Eintrag >= 0      ? TGrund::Eintrag
                  : s.Haelt.isEmpty() ? TGrund::Leer
                                      : TGrund::Bleibt;
        t.Ruhig = std::min(ruhig, m_tafel.Ruhig(wm));
        return t;
    }

private:
    // As the tick: copied when it differs from AktAnsage or the target is gone.
    void Vorrang(const QString& ansage, TZielStand& s) const
    {
        if (m_plan.SchreibtAnsage(ansage) && (ansage != s.AktAnsage || s.Fehlt)) {
            s.Haelt = ansage;
            s.Fehlt = s.Fremd = false;
        }
        s.AktAnsage = ansage;
    }

    const TPlanSicht& m_plan;
    TTafel& m_tafel;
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
    // Another program's rewrite is kept as under an entry.
    d.VorrangKopie =
        d.VorrangSchreibt && !d.ZielHaeltEs && (ansage != stand.AktAnsage || stand.Fehlt);
    return d;
}

// Dated things that can put something in the target: exception ranges and
// a switch-now since a known moment, as ranges of Julian days.
std::vector<std::pair<qint64, qint64>> Datiertes(const TPlanSicht& plan, const QDate& bis)
{
    std::vector<std::pair<qint64, qint64>> r;
    for (const TAusnahme& a : plan.Ausnahmen()) {
        if (!a.Von.isValid() || !a.Bis.isValid() || a.Bis < a.Von)
            continue;
        if (!a.Jaehrlich) {
            r.emplace_back(a.Von.toJulianDay(), a.Bis.toJulianDay());
            continue;
        }
        QDate v, b, ab = a.Von;
        while (ab <= bis && a.NaechstesVorkommen(ab, v, b) && v <= bis) {
            r.emplace_back(v.toJulianDay(), b.toJulianDay());
            ab = b.addDays(1);
        }
    }
    const TSofortansage& sofort = plan.Sofort();
    if (sofort.Aktiv() && sofort.Seit.isValid()) {
        const qint64 ende = sofort.BisPlanwechsel()
                                ? std::numeric_limits<qint64>::max() / 2
                                : std::max(sofort.Bis.date(), sofort.Seit.date()).toJulianDay();
        r.emplace_back(sofort.Seit.date().toJulianDay(), ende);
    }
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

namespace {

struct TGemerkt
{
    TClockSample Jetzt;
    TZielStand Stand;
    TSofortansage Sofort;
    size_t Ausnahmen = 0;
    TEntscheidung Entscheidung;
    bool Gleich(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt) const
    {
        const TSofortansage& s = plan.Sofort();
        return Jetzt.Time == jetzt.Time && Jetzt.DayOfWeek == jetzt.DayOfWeek &&
               Jetzt.Date == jetzt.Date && Stand.AktAnsage == stand.AktAnsage &&
               Stand.Haelt == stand.Haelt && Stand.Fehlt == stand.Fehlt &&
               Stand.Fremd == stand.Fremd && Sofort.Ansage == s.Ansage && Sofort.Seit == s.Seit &&
               Sofort.Bis == s.Bis && Sofort.EndeUnbestaetigt == s.EndeUnbestaetigt &&
               Ausnahmen == plan.Ausnahmen().size();
    }
};

TEntscheidung EntscheideNeu(const TPlanSicht& plan, const TZielStand& stand,
                            const TClockSample& jetzt);

} // namespace

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt)
{
    auto* g = static_cast<TGemerkt*>(plan.Gemerkt().get());
    if (g && g->Gleich(plan, stand, jetzt))
        return g->Entscheidung;
    TEntscheidung d = EntscheideNeu(plan, stand, jetzt);
    auto neu = std::make_shared<TGemerkt>();
    neu->Jetzt = jetzt;
    neu->Stand = stand;
    neu->Sofort = plan.Sofort();
    neu->Ausnahmen = plan.Ausnahmen().size();
    neu->Entscheidung = d;
    plan.Gemerkt() = std::move(neu);
    return d;
}

namespace {

TEntscheidung EntscheideNeu(const TPlanSicht& plan, const TZielStand& stand,
                            const TClockSample& jetzt)
{
    bool sofortVorbei = false;
    if (jetzt.Date.isValid()) {
        const TSofortansage& sofort = plan.Sofort();
        const qint64 zeit = Ortszeit(jetzt);
        // Held from its start on: a clock that goes back does not suspend it.
        if (sofort.Aktiv()) {
            if (zeit < plan.SofortEnde(MsDesTages(jetzt.Time) % 60000))
                return Vorrangig(plan, stand, TGrund::Sofort, sofort.Ansage);
            // An end seen only by the clock of the start waits for a later tick.
            sofortVorbei = !sofort.EndeUnbestaetigt;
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

} // namespace

TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab)
{
    if (!ab.Woche.isValid())
        return NaechsterWechselNachWochenplan(plan, stand, ab);
    TGang gang(plan, ab.Sekunde);
    gang.SofortAb(ab);
    TZielStand s = stand;
    for (int k = 1; k <= MinutenProWoche; ++k) {
        const int m = ab.Minute + k;
        const TZielStand vorher = s;
        const TGang::TTick t = gang.Schritt(ab.Woche, m, s);
        if (s.Haelt != vorher.Haelt) {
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
        if (GleicherStand(s, vorher))
            k += t.Ruhig - 1;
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
    // Everything before the week brings the state it starts with: from the
    // week before the first dated thing on (the weekly plan's own cycle
    // settles within a week), skipping weeks that only repeat the one before.
    const std::vector<std::pair<qint64, qint64>> datiert = Datiertes(plan, montag);
    const qint64 ziel = montag.toJulianDay();
    qint64 von = ziel - 7;
    if (!datiert.empty() && datiert.front().first < von)
        von = MontagDer(QDate::fromJulianDay(datiert.front().first)).toJulianDay() - 7;
    size_t naechstes = 0;
    for (qint64 wo = von; wo < ziel;) {
        const QDate w = QDate::fromJulianDay(wo);
        const TZielStand anfang = s;
        for (int m = 0; m < MinutenProWoche;) {
            const TZielStand vorher = s;
            const TGang::TTick t = gang.Schritt(w, m, s);
            m += GleicherStand(s, vorher) ? t.Ruhig : 1;
        }
        while (naechstes < datiert.size() && datiert[naechstes].second < wo)
            ++naechstes;
        qint64 weiter = wo + 7;
        // A week without dated things that ends as it began repeats until
        // the next one.
        if ((naechstes >= datiert.size() || datiert[naechstes].first > wo + 6) &&
            GleicherStand(s, anfang)) {
            const qint64 dann =
                naechstes < datiert.size()
                    ? MontagDer(QDate::fromJulianDay(datiert[naechstes].first)).toJulianDay()
                    : ziel;
            weiter = std::max(weiter, std::min(dann, ziel));
        }
        wo = weiter;
    }
    std::vector<TStrecke> woche;
    for (int m = 0; m < MinutenProWoche;) {
        const TZielStand vorher = s;
        const TGang::TTick t = gang.Schritt(montag, m, s);
        const int bis = GleicherStand(s, vorher) ? std::min(m + t.Ruhig, MinutenProWoche) - 1 : m;
        TStrecke jetzt;
        jetzt.Von = m;
        jetzt.Bis = bis;
        jetzt.Ansage = s.Haelt;
        jetzt.Eintrag = t.Eintrag;
        jetzt.Grund = t.Grund;
        jetzt.Ausnahme = t.Ausnahme;
        if (!woche.empty() && woche.back().Eintrag == jetzt.Eintrag &&
            woche.back().Grund == jetzt.Grund && woche.back().Ausnahme == jetzt.Ausnahme &&
            woche.back().Ansage == jetzt.Ansage)
            woche.back().Bis = bis;
        else
            woche.push_back(std::move(jetzt));
        m = bis + 1;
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
    const qint64 ende = plan.SofortEnde(SekMs(sekunde));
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
