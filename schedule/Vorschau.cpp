#include "schedule/Vorschau.h"

#include <algorithm>
#include <bitset>
#include <limits>

using namespace Wochenrechnung;

namespace {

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

// The walk of time: tick after tick with every copy succeeding, the same
// state as NachDemTick(Entscheide(...), last candidate). With a date the
// switch-now and the exceptions come before the weekly plan; without one
// there are none.
class TGang
{
public:
    TGang(const TPlanSicht& plan, double sekunde, bool datiert);
    // A switch-now in force at the walk's start holds from there, whatever
    // its Seit says (the clock went back since).
    void SofortAb(const TMoment& ab);

    struct TTick
    {
        TGrund Grund = TGrund::Leer;
        int Eintrag = -1;
        int Ausnahme = -1;
        int Ruhig = 1; // minutes from this one on with the same inputs
    };
    // The tick at minute `minute` of the week from Monday `montag` (a Julian
    // day; any when the walk has no date).
    TTick Tick(qint64 montag, int minute, TZielStand& s);

private:
    void Vorrang(const QString& ansage, TZielStand& s) const;
    void NachWochenplan(int minute, TZielStand& s);

    const TPlanSicht& m_plan;
    TMinutentafel& m_tafel;
    int m_tickMs;
    bool m_sofort = false; // a switch-now counts
    qint64 m_seit = 0, m_ende = 0;
    const TAusnahmeListe& m_ausnahmen; // those that count
    TTagesAusnahmen m_tage;
};

// The plan's own answer at a tick, without the switch-now: PlanNennt from
// the minute tables.
class TPlanAntwort
{
public:
    TPlanAntwort(const TPlanSicht& plan, TMinutentafel& tafel, int tickMs);
    // Day given as Julian day, minute of that day.
    const QString& Am(qint64 tag, int minute);
    // The exception that wins the whole day, or -1.
    int AusnahmeAn(qint64 tag);
    const std::vector<TAusnahmeAbschnitt>& Abschnitte(qint64 tag) { return m_tage.Am(tag); }
    // Minutes from `minute` on that give the same answer on that day.
    int Ruhig(qint64 tag, int minute);

private:
    const TPlanSicht& m_plan;
    TMinutentafel& m_tafel;
    int m_tickMs;
    TTagesAusnahmen m_tage;
    QString m_leer;
};

bool GleicherStand(const TZielStand& a, const TZielStand& b);
using TTagesspannen = std::vector<std::pair<qint64, qint64>>;
TTagesspannen Datiertes(const TPlanSicht& plan, const QDate& bis);
void Vorlauf(TGang& gang, const TTagesspannen& datiert, qint64 montag, TZielStand& s);
qint64 SofortEndeSuchen(const TPlanSicht& plan, int tickMs);

} // namespace

TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab)
{
    const bool datiert = ab.Woche.isValid();
    const qint64 montag = datiert ? ab.Woche.toJulianDay() : 0;
    TGang gang(plan, ab.Sekunde, datiert);
    gang.SofortAb(ab);
    TZielStand s = stand;
    for (int k = 1; k <= MinutenProWoche; ++k) {
        const int m = ab.Minute + k;
        const TZielStand vorher = s;
        const TGang::TTick t = gang.Tick(montag, m, s);
        if (s.Haelt != vorher.Haelt) {
            TWechsel w;
            w.Minuten = k;
            const int wochen = Abgerundet(m, MinutenProWoche);
            w.Wann = TMoment{m - wochen * MinutenProWoche, ab.Sekunde,
                             datiert ? ab.Woche.addDays(7 * wochen) : QDate()};
            w.Ansage = s.Haelt;
            w.Eintrag = t.Eintrag;
            w.Grund = t.Grund;
            w.Ausnahme = t.Ausnahme;
            return w;
        }
        // A tick that changed nothing repeats until its inputs change.
        if (GleicherStand(s, vorher))
            k += t.Ruhig - 1;
    }
    return {};
}

std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde, const QDate& tag)
{
    const bool datiert = tag.isValid();
    const qint64 montag = datiert ? MontagDer(tag).toJulianDay() : 0;
    TGang gang(plan, sekunde, datiert);
    TZielStand s;
    Vorlauf(gang, datiert ? Datiertes(plan, MontagDer(tag)) : TTagesspannen(), montag, s);
    std::vector<TStrecke> woche;
    for (int m = 0; m < MinutenProWoche;) {
        const TZielStand vorher = s;
        const TGang::TTick t = gang.Tick(montag, m, s);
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
    const qint64 ende = SofortEnde(plan, TickMs(sekunde));
    if (ende == Nie || ende < 0)
        return QDateTime();
    const qint64 tag = ende / MsProTag;
    return QDateTime(QDate::fromJulianDay(tag),
                     QTime::fromMSecsSinceStartOfDay(int(ende - tag * MsProTag)));
}

qint64 SofortEnde(const TPlanSicht& plan, int tickMs)
{
    const TSofortansage& sofort = plan.Sofort();
    if (!sofort.BisPlanwechsel())
        return Ortszeit(sofort.Bis);
    if (!sofort.Seit.isValid())
        return TWochentafeln::KeinSeit();
    qint64 ende = 0;
    TWochentafeln& tafeln = plan.Tafeln();
    if (tafeln.SofortEndeBekannt(plan.Ausnahmen(), sofort.Seit, tickMs, ende))
        return ende;
    ende = SofortEndeSuchen(plan, tickMs);
    tafeln.SofortEndeMerken(tickMs, ende);
    return ende;
}

QDate AusnahmeBis(const TAusnahmeListe& ausnahmen, int i, const QDate& tag)
{
    const TTagUndZeit ende = AusnahmeEnde(ausnahmen, i, tag, 0);
    if (!ende.Tag.isValid())
        return QDate();
    // The last day on which it still wins.
    return ende.Ms == 0 ? ende.Tag.addDays(-1) : ende.Tag;
}

namespace {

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

const TAusnahmeListe& Keine()
{
    static const TAusnahmeListe keine;
    return keine;
}

TGang::TGang(const TPlanSicht& plan, double sekunde, bool datiert)
    : m_plan(plan), m_tafel(plan.Tafel(sekunde)), m_tickMs(TickMs(sekunde)),
      m_ausnahmen(datiert ? plan.Ausnahmen() : Keine()), m_tage(m_ausnahmen)
{
    const TSofortansage& s = plan.Sofort();
    m_sofort = datiert && s.Aktiv();
    if (m_sofort) {
        m_seit = s.Seit.isValid() ? Ortszeit(s.Seit) : std::numeric_limits<qint64>::min();
        m_ende = SofortEnde(plan, m_tickMs);
    }
}

void TGang::SofortAb(const TMoment& ab)
{
    if (!m_sofort)
        return;
    const qint64 jetzt = Ortszeit(Zeitpunkt(ab));
    if (jetzt < m_ende)
        m_seit = std::min(m_seit, jetzt);
}

TGang::TTick TGang::Tick(qint64 montag, int minute, TZielStand& s)
{
    TTick t;
    const int wm = InDerWoche(minute);
    int ruhig = MinutenProWoche;
    if (m_sofort || !m_ausnahmen.empty()) {
        const qint64 tag = montag + qint64(Abgerundet(minute, MinutenProWoche)) * 7 + wm / 1440;
        const qint64 zeit = tag * MsProTag + qint64(wm % 1440) * 60000 + m_tickMs;
        ruhig = 1440 - wm % 1440;
        const auto bis = [&](qint64 grenze) {
            if (zeit < grenze && grenze != Nie)
                ruhig = int(std::min<qint64>(ruhig, (grenze - zeit + 59999) / 60000));
        };
        if (m_sofort) {
            bis(m_seit);
            bis(m_ende);
            if (m_seit <= zeit && zeit < m_ende) {
                Vorrang(m_plan.Sofort().Ansage, s);
                t.Grund = TGrund::Sofort;
                t.Ruhig = ruhig;
                return t;
            }
        }
        if (!m_ausnahmen.empty()) {
            const std::vector<TAusnahmeAbschnitt>& abschnitte = m_tage.Am(tag);
            const int a = AusnahmeIm(abschnitte, int(zeit - tag * MsProTag));
            // Exceptions for part of a day change within it.
            if (abschnitte.size() > 1)
                ruhig = 1;
            if (a >= 0) {
                Vorrang(m_ausnahmen[size_t(a)].Ansage, s);
                t.Grund = TGrund::Ausnahme;
                t.Ausnahme = a;
                t.Ruhig = ruhig;
                return t;
            }
        }
    }
    NachWochenplan(wm, s);
    t.Eintrag = m_tafel.SchreibtIn(wm);
    t.Grund = t.Eintrag >= 0 ? TGrund::Eintrag : s.Haelt.isEmpty() ? TGrund::Leer : TGrund::Bleibt;
    t.Ruhig = std::min(ruhig, m_tafel.Ruhig(wm));
    return t;
}

// As the tick: copied when it differs from AktAnsage or the target is gone.
void TGang::Vorrang(const QString& ansage, TZielStand& s) const
{
    if (m_plan.SchreibtAnsage(ansage) && (ansage != s.AktAnsage || s.Fehlt)) {
        s.Haelt = ansage;
        s.Fehlt = s.Fremd = false;
    }
    s.AktAnsage = ansage;
}

// The last candidate's Ansage is always the Gewinner's; the tick asks for no
// copy of it only when every applicable entry up to the Gewinner has that
// Ansage and it is AktAnsage. That matters only when the target does not
// hold it.
void TGang::NachWochenplan(int minute, TZielStand& s)
{
    const int w = m_tafel.SchreibtIn(minute);
    if (w >= 0) {
        const QString& x = m_tafel.Ansage(w);
        if (x != s.AktAnsage || s.Haelt == x || s.Fehlt) {
            s.Haelt = x;
            s.Fehlt = s.Fremd = false;
        } else {
            const int andere = m_tafel.ErsteAndereIn(minute, x);
            if (andere >= 0 && andere < w) {
                s.Haelt = x;
                s.Fremd = false;
            }
        }
    }
    const int a = m_tafel.AktEintragIn(minute);
    if (a >= 0)
        s.AktAnsage = m_tafel.Ansage(a);
}

TPlanAntwort::TPlanAntwort(const TPlanSicht& plan, TMinutentafel& tafel, int tickMs)
    : m_plan(plan), m_tafel(tafel), m_tickMs(tickMs), m_tage(plan.Ausnahmen())
{
}

const QString& TPlanAntwort::Am(qint64 tag, int minute)
{
    const int a = AusnahmeIm(m_tage.Am(tag), minute * 60000 + m_tickMs);
    if (a >= 0) {
        const QString& x = m_plan.Ausnahmen()[size_t(a)].Ansage;
        return m_plan.SchreibtAnsage(x) ? x : m_leer;
    }
    const int w = m_tafel.SchreibtIn(m_tage.Wochentag() * 1440 + minute);
    return w >= 0 ? m_tafel.Ansage(w) : m_leer;
}

int TPlanAntwort::AusnahmeAn(qint64 tag)
{
    const std::vector<TAusnahmeAbschnitt>& a = m_tage.Am(tag);
    return a.size() == 1 ? a[0].Ausnahme : -1;
}

int TPlanAntwort::Ruhig(qint64 tag, int minute)
{
    const std::vector<TAusnahmeAbschnitt>& a = m_tage.Am(tag);
    if (a.size() > 1)
        return 1;
    if (a[0].Ausnahme >= 0)
        return 1440 - minute;
    return std::min(m_tafel.Ruhig(m_tage.Wochentag() * 1440 + minute), 1440 - minute);
}

bool GleicherStand(const TZielStand& a, const TZielStand& b)
{
    return a.Fehlt == b.Fehlt && a.Haelt == b.Haelt && a.AktAnsage == b.AktAnsage;
}

// Dated things that can put something in the target: exception ranges and
// a switch-now since a known moment, as ranges of Julian days.
TTagesspannen Datiertes(const TPlanSicht& plan, const QDate& bis)
{
    TTagesspannen r;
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

// Everything before the week from Monday `montag` brings the state it starts
// with: from the week before the first dated thing on (the weekly plan's own
// cycle settles within a week), skipping weeks that only repeat the one
// before.
void Vorlauf(TGang& gang, const TTagesspannen& datiert, qint64 montag, TZielStand& s)
{
    qint64 von = montag - 7;
    if (!datiert.empty() && datiert.front().first < von)
        von = MontagDer(QDate::fromJulianDay(datiert.front().first)).toJulianDay() - 7;
    size_t naechstes = 0;
    for (qint64 wo = von; wo < montag;) {
        const TZielStand anfang = s;
        for (int m = 0; m < MinutenProWoche;) {
            const TZielStand vorher = s;
            const TGang::TTick t = gang.Tick(wo, m, s);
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
                    : montag;
            weiter = std::max(weiter, std::min(dann, montag));
        }
        wo = weiter;
    }
}

// The first tick after Seit at which PlanNennt differs from what it named
// at Seit (Nie: none).
qint64 SofortEndeSuchen(const TPlanSicht& plan, int tickMs)
{
    const TSofortansage& sofort = plan.Sofort();
    // What the plan names at Seit; empty: nothing, and then whatever it
    // names first ends the switch-now.
    const QString vorher = PlanNennt(plan, SampleOf(sofort.Seit));
    TPlanAntwort antwort(plan, plan.Tafel(tickMs / 1000.0), tickMs);
    const auto wechsel = [&](const QString& x) { return !x.isEmpty() && x != vorher; };
    const qint64 seit = Ortszeit(sofort.Seit);
    qint64 tag = seit / MsProTag;
    const qint64 msSeit = seit - tag * MsProTag;
    // The first tick after Seit.
    int minute = int((msSeit - tickMs) >= 0 ? (msSeit - tickMs) / 60000 + 1 : 0);
    auto zeit = [&](qint64 t, int m) { return t * MsProTag + qint64(m) * 60000 + tickMs; };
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
            if (x.Ausnahme < 0)
                continue;
            const QString& ansage = plan.Ausnahmen()[size_t(x.Ausnahme)].Ansage;
            if (!wechsel(plan.SchreibtAnsage(ansage) ? ansage : QString()))
                continue;
            // The first tick at or after the stretch's start.
            const int m = x.Ab <= tickMs ? 0 : (x.Ab - tickMs + 59999) / 60000;
            if (m < 1440)
                return zeit(t, m);
        }
    return Nie;
}

} // namespace
