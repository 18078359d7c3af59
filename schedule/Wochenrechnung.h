#pragma once
// Arithmetic of the week and of local wall-clock time, and the minute tables
// that say for every tick of a week which entries apply.
//
// Moments of the week: TMoment counts minutes from Monday 00:00 (0) to
// Sunday 23:59 (10079); the tick of minute m comes at second Sekunde of it.
// Ticks are 60 s apart, so a walk keeps the second of its starting moment.
//
// Moments with a date (TMoment::Woche, the Monday of their week) are walked
// in minutes of the local wall clock: on the day clocks go forward the
// skipped hour is walked as if it were there, on the day they go back the
// repeated hour once.
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

constexpr int MinutenProWoche = 7 * 1440;

struct TMoment
{
    int Minute = 0;       // of the week, Monday 00:00 = 0
    double Sekunde = 0.0; // within that minute, 0 <= Sekunde < 60
    // The Monday of the week; null: any week. Minutes outside 0..10079 lie
    // in the weeks before and after it.
    QDate Woche;
};

// The Monday of the week of a date.
QDate MontagDer(const QDate& tag);

// The clock sample of a moment and back (taken to the millisecond; the date
// from the week).
TClockSample Zeitpunkt(const TMoment& m);
TMoment MomentAus(const TClockSample& s);
// The weekday index (1 Sunday ... 7 Saturday) of a minute of the week.
int WochentagDerMinute(int minute);

namespace Wochenrechnung {

constexpr qint64 MsProTag = qint64(MSecsPerDay);
// A wall-clock time later than any other.
constexpr qint64 Nie = std::numeric_limits<qint64>::max();

// a / b rounded down.
inline int Abgerundet(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}
// The minute of the week a minute of any week falls on.
inline int InDerWoche(int minute)
{
    return ((minute % MinutenProWoche) + MinutenProWoche) % MinutenProWoche;
}
// Milliseconds since midnight of a time value, within the day.
int MsDesTages(double time);
// The millisecond of its minute a tick at second `sekunde` comes at.
int TickMs(double sekunde);

// Local wall-clock time as one number: days since the start of the Julian
// calendar in milliseconds. Dates, the switch-now's moments and the ticks of
// a walk are compared by it.
qint64 Ortszeit(const QDate& tag, qint64 msDesTages);
qint64 Ortszeit(const TClockSample& s);
qint64 Ortszeit(const QDateTime& t);

// One entry as the tables were built from it.
struct TWerte
{
    TTage Tage{};
    double Start = 0.0, Ende = 0.0;
    QString Ansage;
};

// Gilt for every tick of the week at once, for ticks at one second of the
// minute: for each entry the minutes of a day whose tick time lies within
// [Start, Ende], found with the very comparisons Gilt makes on the very tick
// times Zeitpunkt gives.
class TMinutentafel
{
public:
    // `schreibt` is asked only about entries that some minute shows: one
    // covered by later entries that write on all its minutes is left alone.
    TMinutentafel(const std::vector<TWerte>& werte, const std::function<bool(int)>& schreibt,
                  double sekunde);
    const QString& AnsageVon(int i) const { return m_werte[size_t(i)].Ansage; }
    // Last applicable entry (its Ansage becomes AktAnsage), last applicable
    // entry that writes; -1 none.
    int AktEintragIn(int minute) const { return m_aktEintrag[size_t(minute)]; }
    int SchreibtIn(int minute) const { return m_schreibt[size_t(minute)]; }
    // The first applicable entry in list order whose Ansage is not `ansage`.
    int ErsteAndereIn(int minute, const QString& ansage);
    // How many minutes from `minute` on the same entries apply (at least 1,
    // never past the end of the week).
    int Ruhig(int minute) const { return m_naechsteGrenze[size_t(minute)] - minute; }

private:
    template <class F> void FuerDieTage(int i, F&& f) const;
    // Entries i and j apply in the same minutes.
    bool GleicheMinuten(int i, int j) const;
    int ErsteMinute(double t, bool nachT = false) const;

    const std::vector<TWerte>& m_werte;
    double m_sekunde;
    std::array<double, 1440> m_zeit{};
    std::vector<int> m_von, m_bis;
    std::vector<int> m_aktEintrag, m_schreibt, m_andere, m_naechsteGrenze;
    QString m_andereAls;
};

// The minute tables of one plan: the values they were built from and one
// table for each class of tick seconds that the entries' times tell apart.
// Kept between plan views and built again only when the entries or the
// target file differ from those they were built for.
class TWochentafeln
{
public:
    // The tables for these entries and this target.
    static std::shared_ptr<TWochentafeln> Fuer(const TEintragListe& eintraege, const QString& ziel);

    // The table for ticks at second `sekunde`; `schreibt` says whether entry
    // i's copy writes anything and is asked only while a table is built,
    // about entries whose answer is not known yet.
    TMinutentafel& Minutentafel(double sekunde, const std::function<bool(int)>& schreibt);

    // The switch-now's end found before for these exceptions and that Seit,
    // for ticks at millisecond tickMs; false when not known.
    bool SofortEndeBekannt(const TAusnahmeListe& ausnahmen, const QDateTime& seit, int tickMs,
                           qint64& ende);
    void SofortEndeMerken(int tickMs, qint64 ende);
    // The end of a switch-now without a known Seit.
    static qint64 KeinSeit() { return std::numeric_limits<qint64>::min(); }

    // Whether an Ansage writes anything, by file name, for one target file:
    // tables built for that target again ask only about names new to them.
    using TAntworten = QHash<QString, bool>;
    TWochentafeln(const TEintragListe& eintraege, const QString& ziel, const TFileState& zielStand,
                  const TWochentafeln* vorige = nullptr);

private:
    bool SchreibtGemerkt(int i, const std::function<bool(int)>& frage);
    bool Passt(const TEintragListe& eintraege, const QString& ziel,
               const TFileState& zielStand) const;
    static int Klasse(const std::vector<int>& werte, int tickMs);

    std::vector<TWerte> m_werte;
    std::vector<signed char> m_schreibt; // per entry; -1 not asked yet
    std::shared_ptr<TAntworten> m_antworten;
    QString m_ziel;
    TFileState m_zielStand;
    std::vector<int> m_kritisch;
    std::map<int, std::unique_ptr<TMinutentafel>> m_tafeln;
    std::unique_ptr<TMinutentafel> m_einzeln;
    QDateTime m_sofortSeit;
    TAusnahmeListe m_sofortAusnahmen;
    std::vector<int> m_sofortKritisch;
    std::map<int, qint64> m_sofortEnden;
};

} // namespace Wochenrechnung
