#pragma once
// What the minute tick decides, and from that what the target holds over the
// week.
//
// Entscheide is the tick's whole decision as a pure function of the plan, the
// state of the target and one clock sample; WechselSchritt only carries out
// the copies it names. NaechsterWechsel and Woche repeat that decision minute
// by minute (from interval boundaries, with the same result), assuming every
// copy succeeds, so status texts and pictures of the week say what the tick
// does.
//
// Moments of the week: TMoment counts minutes from Monday 00:00 (0) to
// Sunday 23:59 (10079); the tick of minute m comes at second Sekunde of it.
// Ticks are 60 s apart, so a walk keeps the second of its starting moment.
//
// Every result names its reason (TGrund). Before the weekly plan Entscheide
// looks at the announcement switched by hand (Sofort) while it holds, then
// at the dated exceptions of the sample's local date (Ausnahme). Both need a
// date: a sample or moment without one sees the weekly plan alone.
//
// Moments with a date (TMoment::Woche, the Monday of their week) are walked
// in minutes of the local wall clock: on the day clocks go forward the
// skipped hour is walked as if it were there, on the day they go back the
// repeated hour once.
#include "platform/core/Clock.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"

#include <QHash>
#include <QString>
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

namespace Entscheidung {
class TTafeln;
}

// The plan as the decision sees it: the entries, the target, and for each
// entry whether its copy writes anything. An empty Ansage or one that is the
// target on disk (any spelling) writes nothing. The file system is asked
// once per distinct Ansage, when first needed; keep the object only while
// the list and the target stay as they are.
//
// The week tables behind the predictions are kept between plan views and
// built again only when the entries or the target file differ from those
// they were built for.
class TPlanSicht
{
public:
    // The exceptions and the switch-now are optional (none); like the list
    // they are referred to, not copied.
    TPlanSicht(const TEintragListe& eintraege, const QString& ziel,
               const TAusnahmeListe* ausnahmen = nullptr, const TSofortansage* sofort = nullptr);
    const TEintragListe& Eintraege() const { return m_eintraege; }
    const QString& Ziel() const { return m_ziel; }
    int Anzahl() const { return int(m_eintraege.size()); }
    const QString& Ansage(int i) const { return m_eintraege[size_t(i)]->Ansage; }
    bool Schreibt(int i) const;
    // The same for any announcement (an exception's, the switch-now's).
    bool SchreibtAnsage(const QString& ansage) const;
    const TAusnahmeListe& Ausnahmen() const;
    const TSofortansage& Sofort() const;
    // The week tables for this plan (built or found once per view).
    Entscheidung::TTafeln& Tafeln() const;
    // The last decision made on this view (the status line asks again for
    // the tick's own moment); kept by Entscheide.
    std::shared_ptr<void>& Gemerkt() const { return m_entscheid; }
    // The switch-now's end as local wall-clock milliseconds (Julian day
    // times a day's milliseconds plus the time of day) for ticks at
    // millisecond sekMs of their minute; found once per plan, exceptions and
    // Seit.
    qint64 SofortEnde(int sekMs) const;

private:
    const TEintragListe& m_eintraege;
    QString m_ziel;
    const TAusnahmeListe* m_ausnahmen;
    const TSofortansage* m_sofort;
    mutable QHash<QString, bool> m_schreibt;
    mutable std::vector<signed char> m_schreibtNach; // per entry; -1 not asked yet
    mutable std::shared_ptr<Entscheidung::TTafeln> m_tafeln;
    mutable std::shared_ptr<void> m_entscheid;
};

// The entry applies at the sample: its day is set and Start <= time <= Ende.
bool Gilt(const TEintrag& e, const TClockSample& jetzt);

// What the program knows before a tick.
struct TZielStand
{
    QString AktAnsage; // the main window's AktAnsage
    // The announcement the target holds from our own last complete copy,
    // checked against the file (ZielHaelt); empty when not known.
    QString Haelt;
    // The target file is not there (someone deleted it): the applying
    // announcement is copied again.
    bool Fehlt = false;
    // Another program wrote the target after our last copy: its content is
    // kept until the plan changes.
    bool Fremd = false;
};

enum class TGrund
{
    Leer,     // nothing of the plan is in the target (yet)
    Bleibt,   // no entry applies: the target keeps the announcement it holds
    Eintrag,  // an entry of the plan applies
    Ausnahme, // a dated exception replaces the weekly plan for the day
    Sofort    // the announcement switched by hand holds the plan back
};

// One tick. The walk over the plan in list order asks for a copy of every
// applicable entry whose Ansage differs from the one before it (AktAnsage
// for the first); those that write are the candidates. The tick tries them
// from the last back to the first and stops at the first that the target
// already holds or that copies: at most one copy, and none when the target
// holds the last candidate already.
//
// A missing target gets the Gewinner again when no candidate names it.
//
// With Grund Sofort or Ausnahme no entry is looked at (Gilt, Gewinner -1, no
// Kandidaten): the target is to hold Vorrang, which becomes AktAnsage. It is
// copied (VorrangKopie) when it writes anything, the target does not hold it
// and it differs from AktAnsage or the target is missing, as an entry's.
struct TEntscheidung
{
    TGrund Grund = TGrund::Bleibt; // Eintrag when any entry applies
    int Gilt = -1;                 // last applicable entry: its Ansage becomes AktAnsage
    int Gewinner = -1;             // last applicable entry that writes: what the target should hold
    std::vector<int> Kandidaten;   // entry indexes, in list order
    // The target holds the last candidate (or Vorrang) already: nothing to copy.
    bool ZielHaeltEs = false;
    int Ausnahme = -1;            // Grund Ausnahme: the exception's index
    QString Vorrang;              // Grund Sofort or Ausnahme: its announcement
    bool VorrangSchreibt = false; // ... and its copy writes anything
    bool VorrangKopie = false;    // ... and the tick copies it
    // The switch-now is over at this sample: the tick drops it.
    bool SofortVorbei = false;
};

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand,
                         const TClockSample& jetzt);

// The state after the tick in which Kandidaten[k] was found in the target or
// copied (k = -1: none was); with Grund Sofort or Ausnahme k = 0 when Vorrang
// was, -1 when its copy failed. AktAnsage takes Gilt's Ansage and is cleared
// when the last candidate was not reached, so the next tick tries it again.
TZielStand NachDemTick(const TPlanSicht& plan, const TEntscheidung& d, const TZielStand& vorher,
                       int k);

// The next tick after `ab` at which the target changes, if every copy
// succeeds; looks one week ahead (a plan that changes nothing in a week never
// does). With a date in `ab`, switch-now and exceptions count.
struct TWechsel
{
    int Minuten = -1; // ticks after `ab`; -1: the target never changes
    TMoment Wann;     // that tick
    QString Ansage;   // what the target then holds
    int Eintrag = -1; // the entry that puts it there
    TGrund Grund = TGrund::Leer;
    int Ausnahme = -1; // Grund Ausnahme: the exception that puts it there
};
TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab);

// What the target holds through the week once the program has run a whole
// week (every copy succeeding), ticking at second `sekunde` of each minute.
// Consecutive stretches cover minutes 0 to 10079 without gaps. With a day
// of a calendar week (`montag`, best its Monday), that week: its exception
// days and the switch-now during it, after everything before it (from the
// week before the first exception or switch-now on).
struct TStrecke
{
    int Von = 0, Bis = 0; // minutes of the week, both included
    QString Ansage;       // what the target holds; empty with Grund Leer
    int Eintrag = -1;     // the applicable entry that puts Ansage there; -1 otherwise
    TGrund Grund = TGrund::Leer;
    int Ausnahme = -1; // Grund Ausnahme: the exception
};
std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde = 0.0,
                            const QDate& montag = QDate());

// Until when the plan's switch-now holds, for ticks at second `sekunde`:
// its fixed end, or the first tick after Seit at which the plan's own answer
// (exception or winning entry that writes, without the switch-now) names an
// announcement other than the one it named at Seit. A tick at which the plan
// names nothing keeps the target as it is and changes nothing. Invalid: not
// active, or the plan never changes.
QDateTime SofortBis(const TPlanSicht& plan, double sekunde = 0.0);
// The last day of the stretch from `tag` on during which exception i wins
// (a later one in the list may cut it short); null when i does not win on
// `tag`.
QDate AusnahmeBis(const TAusnahmeListe& ausnahmen, int i, const QDate& tag);
