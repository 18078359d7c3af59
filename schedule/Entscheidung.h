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
// Every result names its reason (TGrund). Sources that are to take
// precedence over the weekly plan later (a dated exception, "switch now") are
// meant to become further reasons that Entscheide looks at before the plan;
// the result types keep their shape.
#include "platform/Clock.h"
#include "schedule/Eintrag.h"

#include <QHash>
#include <QString>
#include <vector>

constexpr int MinutenProWoche = 7 * 1440;

struct TMoment
{
    int Minute = 0;       // of the week, Monday 00:00 = 0
    double Sekunde = 0.0; // within that minute, 0 <= Sekunde < 60
};

// The clock sample of a moment and back (taken to the millisecond).
TClockSample Zeitpunkt(const TMoment& m);
TMoment MomentAus(const TClockSample& s);
// The weekday index (1 Sunday ... 7 Saturday) of a minute of the week.
int WochentagDerMinute(int minute);

// The plan as the decision sees it: the entries, the target, and for each
// entry whether its copy writes anything. An empty Ansage or one that is the
// target on disk (any spelling) writes nothing. The file system is asked
// once per distinct Ansage, when first needed; keep the object only while
// the list and the target stay as they are.
class TPlanSicht
{
public:
    TPlanSicht(const TEintragListe& eintraege, const QString& ziel);
    const TEintragListe& Eintraege() const { return m_eintraege; }
    const QString& Ziel() const { return m_ziel; }
    int Anzahl() const { return int(m_eintraege.size()); }
    const QString& Ansage(int i) const { return m_eintraege[size_t(i)]->Ansage; }
    bool Schreibt(int i) const;

private:
    const TEintragListe& m_eintraege;
    QString m_ziel;
    mutable QHash<QString, bool> m_schreibt;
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
};

enum class TGrund
{
    Leer,   // nothing of the plan is in the target (yet)
    Bleibt, // no entry applies: the target keeps the announcement it holds
    Eintrag // an entry of the plan applies
};

// One tick. The walk over the plan in list order asks for a copy of every
// applicable entry whose Ansage differs from the one before it (AktAnsage
// for the first); those that write are the candidates. The tick tries them
// from the last back to the first and stops at the first that the target
// already holds or that copies: at most one copy, and none when the target
// holds the last candidate already.
struct TEntscheidung
{
    TGrund Grund = TGrund::Bleibt; // Eintrag when any entry applies
    int Gilt = -1;                 // last applicable entry: its Ansage becomes AktAnsage
    int Gewinner = -1;             // last applicable entry that writes: what the target should hold
    std::vector<int> Kandidaten;   // entry indexes, in list order
    // The target holds the last candidate already: nothing to copy.
    bool ZielHaeltEs = false;
};

TEntscheidung Entscheide(const TPlanSicht& plan, const TZielStand& stand,
                         const TClockSample& jetzt);

// The state after the tick in which Kandidaten[k] was found in the target or
// copied (k = -1: none was). AktAnsage takes Gilt's Ansage and is cleared
// when the last candidate was not reached, so the next tick tries it again.
TZielStand NachDemTick(const TPlanSicht& plan, const TEntscheidung& d, const TZielStand& vorher,
                       int k);

// The next tick after `ab` at which the target changes, if every copy
// succeeds; looks one week ahead (a plan that changes nothing in a week never
// does).
struct TWechsel
{
    int Minuten = -1; // ticks after `ab`; -1: the target never changes
    TMoment Wann;     // that tick
    QString Ansage;   // what the target then holds
    int Eintrag = -1; // the entry that puts it there
};
TWechsel NaechsterWechsel(const TPlanSicht& plan, const TZielStand& stand, const TMoment& ab);

// What the target holds through the week once the program has run a whole
// week (every copy succeeding), ticking at second `sekunde` of each minute.
// Consecutive stretches cover minutes 0 to 10079 without gaps.
struct TStrecke
{
    int Von = 0, Bis = 0; // minutes of the week, both included
    QString Ansage;       // what the target holds; empty with Grund Leer
    int Eintrag = -1;     // the applicable entry that puts Ansage there; -1 otherwise
    TGrund Grund = TGrund::Leer;
};
std::vector<TStrecke> Woche(const TPlanSicht& plan, double sekunde = 0.0);
