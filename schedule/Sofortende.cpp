#include "schedule/Sofortende.h"

#include "schedule/Planantwort.h"

#include <algorithm>
#include <bitset>
#include <limits>

using namespace Wochenrechnung;

namespace {

// The plan's own answer at a tick, without the switch-now: PlanNennt from
// the minute tables.
class TPlanAntwort
{
public:
    TPlanAntwort(const TPlanSicht& plan, TMinutentafel& tafel, int tickMs);
    // Day given as Julian day, minute of that day.
    QString Nennt(qint64 tag, int minute);
    // The exception that wins the whole day, or -1.
    int AusnahmeAn(qint64 tag);
    const std::vector<TAusnahmeAbschnitt>& Abschnitte(qint64 tag) { return m_tage.Am(tag); }
    // Minutes from `minute` on that give the same answer on that day.
    int RuhigAm(qint64 tag, int minute);

private:
    const TPlanSicht& m_plan;
    TMinutentafel& m_tafel;
    int m_tickMs;
    TTagesAusnahmen m_tage;
    TEntscheidung m_d;
};

qint64 SofortEndeSuchen(const TPlanSicht& plan, int tickMs);

} // namespace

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

namespace {

TPlanAntwort::TPlanAntwort(const TPlanSicht& plan, TMinutentafel& tafel, int tickMs)
    : m_plan(plan), m_tafel(tafel), m_tickMs(tickMs), m_tage(plan.Ausnahmen())
{
}

QString TPlanAntwort::Nennt(qint64 tag, int minute)
{
    static const TZielStand keiner;
    Rangfolge(
        m_d, m_plan, keiner, false,
        [&] { return AusnahmeIm(m_tage.Am(tag), minute * 60000 + m_tickMs); },
        [&](TEntscheidung& d) {
            WochenplanAusTafel(d, m_tafel, m_tage.Wochentag() * 1440 + minute, keiner);
        });
    return Genannt(m_plan, m_d);
}

int TPlanAntwort::AusnahmeAn(qint64 tag)
{
    const std::vector<TAusnahmeAbschnitt>& a = m_tage.Am(tag);
    return a.size() == 1 ? a[0].Ausnahme : -1;
}

int TPlanAntwort::RuhigAm(qint64 tag, int minute)
{
    const std::vector<TAusnahmeAbschnitt>& a = m_tage.Am(tag);
    if (a.size() > 1)
        return 1;
    if (a[0].Ausnahme >= 0)
        return 1440 - minute;
    return std::min(m_tafel.Ruhig(m_tage.Wochentag() * 1440 + minute), 1440 - minute);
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
            if (wechsel(antwort.Nennt(tag, 0)))
                return zeit(tag, minute);
            continue;
        }
        for (int m = minute; m < 1440; m += antwort.RuhigAm(tag, m))
            if (wechsel(antwort.Nennt(tag, m)))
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
