#include "schedule/Vorschau.h"

#include "schedule/Planantwort.h"
#include "schedule/Sofortende.h"

#include <algorithm>
#include <bitset>
#include <limits>

using namespace Wochenrechnung;

namespace {

// The walk of time: tick after tick the tick's rule (Rangfolge) on the
// minute tables, with every copy succeeding. With a date the switch-now and
// the exceptions count; without one there are none.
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
    const TPlanSicht& m_plan;
    TMinutentafel& m_tafel;
    int m_tickMs;
    bool m_sofort = false; // a switch-now counts
    qint64 m_seit = 0, m_ende = 0;
    const TAusnahmeListe& m_ausnahmen; // those that count
    TTagesAusnahmen m_tage;
    TEntscheidung m_d;
};

bool GleicherStand(const TZielStand& a, const TZielStand& b);
using TTagesspannen = std::vector<std::pair<qint64, qint64>>;
TTagesspannen Datiertes(const TPlanSicht& plan, const QDate& bis);
void Vorlauf(TGang& gang, const TTagesspannen& datiert, qint64 montag, TZielStand& s);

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

std::vector<TLuecke> Luecken(const std::vector<TStrecke>& woche)
{
    std::vector<TLuecke> r;
    for (const TStrecke& s : woche) {
        if (s.Grund != TGrund::Bleibt)
            continue;
        if (!r.empty() && r.back().Bis + 1 == s.Von)
            r.back().Bis = s.Bis;
        else
            r.push_back(TLuecke{s.Von, s.Bis});
    }
    return r;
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
    const int wm = InDerWoche(minute);
    int ruhig = MinutenProWoche;
    bool sofort = false;
    qint64 tag = 0, zeit = 0;
    if (m_sofort || !m_ausnahmen.empty()) {
        tag = montag + qint64(Abgerundet(minute, MinutenProWoche)) * 7 + wm / 1440;
        zeit = tag * MsProTag + qint64(wm % 1440) * 60000 + m_tickMs;
        ruhig = 1440 - wm % 1440;
        const auto bis = [&](qint64 grenze) {
            if (zeit < grenze && grenze != Nie)
                ruhig = int(std::min<qint64>(ruhig, (grenze - zeit + 59999) / 60000));
        };
        if (m_sofort) {
            bis(m_seit);
            bis(m_ende);
            sofort = m_seit <= zeit && zeit < m_ende;
        }
    }
    Rangfolge(
        m_d, m_plan, s, sofort,
        [&] {
            if (m_ausnahmen.empty())
                return -1;
            const std::vector<TAusnahmeAbschnitt>& abschnitte = m_tage.Am(tag);
            // Exceptions for part of a day change within it.
            if (abschnitte.size() > 1)
                ruhig = 1;
            return AusnahmeIm(abschnitte, int(zeit - tag * MsProTag));
        },
        [&](TEntscheidung& d) { WochenplanAusTafel(d, m_tafel, wm, s); });
    // Every copy succeeds.
    const bool vorrang = m_d.Grund == TGrund::Sofort || m_d.Grund == TGrund::Ausnahme;
    StandNachDemTick(s, m_plan, m_d, vorrang ? 0 : m_d.Letzter);
    TTick t;
    t.Ruhig = ruhig;
    if (vorrang) {
        t.Grund = m_d.Grund;
        t.Ausnahme = m_d.Ausnahme;
        return t;
    }
    // The entry that puts the target's content there.
    t.Eintrag = m_d.Gewinner;
    t.Grund = t.Eintrag >= 0 ? TGrund::Eintrag : s.Haelt.isEmpty() ? TGrund::Leer : TGrund::Bleibt;
    t.Ruhig = std::min(ruhig, m_tafel.Ruhig(wm));
    return t;
}

bool GleicherStand(const TZielStand& a, const TZielStand& b)
{
    return a.Fehlt == b.Fehlt && a.Fremd == b.Fremd && a.Haelt == b.Haelt &&
           a.AktAnsage == b.AktAnsage;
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

} // namespace
