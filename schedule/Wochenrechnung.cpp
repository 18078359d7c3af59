#include "schedule/Wochenrechnung.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Wochenrechnung;

QDate MontagDer(const QDate& tag)
{
    return tag.isValid() ? tag.addDays(1 - tag.dayOfWeek()) : QDate();
}

TClockSample Zeitpunkt(const TMoment& m)
{
    const int minute = InDerWoche(m.Minute);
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

namespace Wochenrechnung {

int MsDesTages(double time)
{
    return int(std::clamp(std::round(time * MSecsPerDay), 0.0, MSecsPerDay - 1.0));
}

int TickMs(double sekunde)
{
    return std::clamp(int(std::lround(sekunde * 1000.0)), 0, 59999);
}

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

std::shared_ptr<TWochentafeln> TWochentafeln::Fuer(const TEintragListe& eintraege,
                                                   const QString& ziel)
{
    // The last plans seen, newest first: the status line and the week view
    // ask for the same one every minute.
    // Never freed: a large plan's tables would hold up the exit.
    static auto& zuletzt = *new std::vector<std::shared_ptr<TWochentafeln>>;
    // Which file the target is decides which entries write.
    TFileState zielStand;
    if (FileState(ziel, zielStand))
        zielStand = TFileState{zielStand.Device, zielStand.Inode, 0, 0, 0};
    else
        zielStand = TFileState();
    std::shared_ptr<TWochentafeln> vorige;
    for (size_t i = 0; i < zuletzt.size(); ++i) {
        if (zuletzt[i]->Passt(eintraege, ziel, zielStand)) {
            // The same texts from a new load: shared from now on, so the
            // next edit finds them without comparing.
            for (size_t k = 0; k < eintraege.size(); ++k) {
                QString& w = zuletzt[i]->m_werte[k].Ansage;
                if (w.constData() != eintraege[k]->Ansage.constData())
                    w = eintraege[k]->Ansage;
            }
            std::rotate(zuletzt.begin(), zuletzt.begin() + qsizetype(i),
                        zuletzt.begin() + qsizetype(i) + 1);
            return zuletzt.front();
        }
        // After an edit only the changed entries' files are asked.
        if (!vorige && zuletzt[i]->m_ziel == ziel && zuletzt[i]->m_zielStand == zielStand)
            vorige = zuletzt[i];
    }
    zuletzt.insert(zuletzt.begin(),
                   std::make_shared<TWochentafeln>(eintraege, ziel, zielStand, vorige.get()));
    if (zuletzt.size() > 2)
        zuletzt.pop_back();
    return zuletzt.front();
}

TMinutentafel& TWochentafeln::Minutentafel(double sekunde, const std::function<bool(int)>& schreibt)
{
    const auto frage = [&](int i) { return SchreibtGemerkt(i, schreibt); };
    // Any second of one class gives the same table. Ticks come at whole
    // milliseconds; another second gets a table of its own.
    const int tickMs = TickMs(sekunde);
    if (std::abs(sekunde * 1000.0 - tickMs) > 1e-6) {
        m_einzeln = std::make_unique<TMinutentafel>(m_werte, frage, sekunde);
        return *m_einzeln;
    }
    auto& t = m_tafeln[Klasse(m_kritisch, tickMs)];
    if (!t)
        t = std::make_unique<TMinutentafel>(m_werte, frage, sekunde);
    return *t;
}

bool TWochentafeln::SchreibtGemerkt(int i, const std::function<bool(int)>& frage)
{
    signed char& antwort = m_schreibt[size_t(i)];
    if (antwort < 0) {
        auto it = m_antworten->constFind(m_werte[size_t(i)].Ansage);
        if (it == m_antworten->cend())
            it = m_antworten->insert(m_werte[size_t(i)].Ansage, frage(i));
        antwort = *it ? 1 : 0;
    }
    return antwort != 0;
}

namespace {

bool GleicheAusnahmen(const TAusnahmeListe& a, const TAusnahmeListe& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Von != b[i].Von || a[i].Bis != b[i].Bis || a[i].Ansage != b[i].Ansage)
            return false;
    return true;
}

// Bit for bit, so that NaN compares equal to NaN.
bool Gleich(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

bool TWochentafeln::SofortEndeBekannt(const TAusnahmeListe& ausnahmen, const QDateTime& seit,
                                      int tickMs, qint64& ende)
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
    const auto it = m_sofortEnden.find(Klasse(m_sofortKritisch, tickMs));
    if (it == m_sofortEnden.end())
        return false;
    // Kept as the start of the end's minute.
    ende = it->second == Nie || it->second == KeinSeit() ? it->second : it->second + tickMs;
    return true;
}

void TWochentafeln::SofortEndeMerken(int tickMs, qint64 ende)
{
    m_sofortEnden[Klasse(m_sofortKritisch, tickMs)] =
        ende == Nie || ende == KeinSeit() ? ende : ende - tickMs;
}

TWochentafeln::TWochentafeln(const TEintragListe& eintraege, const QString& ziel,
                             const TFileState& zielStand, const TWochentafeln* vorige)
    : m_ziel(ziel), m_zielStand(zielStand)
{
    const size_t n = eintraege.size();
    // Names of entries long gone are not kept for ever.
    if (vorige && vorige->m_antworten->size() <= 2 * qsizetype(n) + 1024)
        m_antworten = vorige->m_antworten;
    else
        m_antworten = std::make_shared<TAntworten>();
    // An edit moves the entries after it by one place at most: their text
    // is found there without hashing it.
    auto amPlatz = [&](size_t i, const QString& ansage) -> int {
        if (!vorige)
            return -1;
        // Shared text first: comparing near-equal names costs their length.
        for (const bool text : {false, true})
            for (const size_t j : {i, i + 1, i - 1}) {
                if (j >= vorige->m_werte.size())
                    continue;
                const QString& v = vorige->m_werte[j].Ansage;
                if (text ? v == ansage : v.constData() == ansage.constData())
                    return vorige->m_schreibt[j];
            }
        return -1;
    };
    m_werte.reserve(n);
    m_schreibt.reserve(n);
    std::vector<char> kritisch(60000, 0);
    for (size_t i = 0; i < n; ++i) {
        const TEintrag& e = *eintraege[i];
        m_werte.push_back(TWerte{e.Tage, e.Start, e.Ende, e.Ansage});
        // Others are asked when a table needs them.
        m_schreibt.push_back(static_cast<signed char>(amPlatz(i, e.Ansage)));
        // Entries share their times: the one before has marked them.
        const TEintrag* vorher = i > 0 ? eintraege[i - 1].get() : nullptr;
        for (const double t : {e.Start, e.Ende})
            if (!std::isnan(t) &&
                !(vorher && (Gleich(t, vorher->Start) || Gleich(t, vorher->Ende))))
                kritisch[size_t(MsDesTages(t) % 60000)] = 1;
    }
    for (int ms = 0; ms < 60000; ++ms)
        if (kritisch[size_t(ms)])
            m_kritisch.push_back(ms);
}

bool TWochentafeln::Passt(const TEintragListe& eintraege, const QString& ziel,
                          const TFileState& zielStand) const
{
    if (ziel != m_ziel || !(zielStand == m_zielStand) || eintraege.size() != m_werte.size())
        return false;
    for (size_t i = 0; i < m_werte.size(); ++i) {
        const TEintrag& e = *eintraege[i];
        const TWerte& w = m_werte[i];
        // Shared text is the same text; only a new one needs comparing.
        if (e.Tage != w.Tage || !Gleich(e.Start, w.Start) || !Gleich(e.Ende, w.Ende) ||
            (e.Ansage.constData() != w.Ansage.constData() && e.Ansage != w.Ansage))
            return false;
    }
    return true;
}

// Ticks at milliseconds a and b of their minute see the same table when they
// fall into one class: both on the same value of `werte`, or both strictly
// between the same two.
int TWochentafeln::Klasse(const std::vector<int>& werte, int tickMs)
{
    const auto it = std::lower_bound(werte.begin(), werte.end(), tickMs);
    const int j = int(it - werte.begin());
    return 2 * j + (it != werte.end() && *it == tickMs ? 1 : 0);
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
    // Whether a minute in [von, bis] is not painted yet.
    bool HatFrei(int von, int bis) { return Frei(von) <= bis; }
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

TMinutentafel::TMinutentafel(const std::vector<TWerte>& werte,
                             const std::function<bool(int)>& schreibt, double sekunde)
    : m_werte(werte), m_sekunde(sekunde)
{
    for (int m = 0; m < 1440; ++m)
        m_zeit[size_t(m)] = Zeitpunkt(TMoment{m, sekunde, QDate()}).Time;
    const int n = int(werte.size());
    m_von.assign(size_t(n), 0);
    m_bis.assign(size_t(n), -1);
    std::vector<char> grenze(MinutenProWoche + 1, 0);
    grenze[0] = grenze[MinutenProWoche] = 1;
    int erste = 0, letzte = -1;
    for (int i = 0; i < n; ++i) {
        const TWerte& e = werte[size_t(i)];
        if (std::isnan(e.Start) || std::isnan(e.Ende))
            continue;
        // Entries share their times: the one before is asked first.
        if (!(i > 0 && Gleich(e.Start, werte[size_t(i - 1)].Start) &&
              !std::isnan(werte[size_t(i - 1)].Ende)))
            erste = ErsteMinute(e.Start);
        if (!(i > 0 && Gleich(e.Ende, werte[size_t(i - 1)].Ende) &&
              !std::isnan(werte[size_t(i - 1)].Start)))
            letzte = ErsteMinute(e.Ende, true) - 1;
        m_von[size_t(i)] = erste;
        m_bis[size_t(i)] = letzte;
        if (!(i > 0 && GleicheMinuten(i, i - 1)))
            FuerDieTage(i, [&](int von, int bis) {
                grenze[size_t(von)] = 1;
                grenze[size_t(bis + 1)] = 1;
            });
    }
    m_aktEintrag.assign(MinutenProWoche, -1);
    m_schreibt.assign(MinutenProWoche, -1);
    TMaler aktMaler(m_aktEintrag), schreibtMaler(m_schreibt);
    // Whether the entry after this one left all of its minutes painted in
    // the writing table; an entry on the same minutes then changes nothing.
    bool bedeckt = false;
    for (int i = n - 1; i >= 0; --i) {
        const bool gleich = i + 1 < n && GleicheMinuten(i, i + 1);
        if (gleich && bedeckt)
            continue;
        bool sichtbar = false;
        FuerDieTage(i, [&](int von, int bis) {
            if (!gleich)
                aktMaler.Male(von, bis, i);
            sichtbar = sichtbar || schreibtMaler.HatFrei(von, bis);
        });
        if (sichtbar && schreibt(i)) {
            FuerDieTage(i, [&](int von, int bis) { schreibtMaler.Male(von, bis, i); });
            sichtbar = false;
        }
        bedeckt = !sichtbar;
    }
    // Where the set of applicable entries may change next.
    m_naechsteGrenze.assign(MinutenProWoche, MinutenProWoche);
    int naechste = MinutenProWoche;
    for (int m = MinutenProWoche - 1; m >= 0; --m) {
        m_naechsteGrenze[size_t(m)] = naechste;
        if (grenze[size_t(m)])
            naechste = m;
    }
}

int TMinutentafel::ErsteAndereIn(int minute, const QString& ansage)
{
    if (m_andere.empty() || m_andereAls != ansage) {
        m_andereAls = ansage;
        m_andere.assign(MinutenProWoche, -1);
        TMaler maler(m_andere);
        for (int i = 0; i < int(m_werte.size()); ++i)
            if (m_werte[size_t(i)].Ansage != ansage)
                FuerDieTage(i, [&](int von, int bis) { maler.Male(von, bis, i); });
    }
    return m_andere[size_t(minute)];
}

bool TMinutentafel::GleicheMinuten(int i, int j) const
{
    return m_von[size_t(i)] == m_von[size_t(j)] && m_bis[size_t(i)] == m_bis[size_t(j)] &&
           m_werte[size_t(i)].Tage == m_werte[size_t(j)].Tage;
}

// Calls f(von, bis) with the minutes of the week entry i applies in, day by day.
template <class F> void TMinutentafel::FuerDieTage(int i, F&& f) const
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

// The first minute whose tick time is >= t (> t when nachT): an estimate from
// the arithmetic, settled by the comparisons themselves.
int TMinutentafel::ErsteMinute(double t, bool nachT) const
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

} // namespace Wochenrechnung
