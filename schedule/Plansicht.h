#pragma once
// The plan as the rule for the target sees it, and the words of that rule:
// what the program knows before a tick (TZielStand), why the target holds
// what it holds (TGrund) and what a tick is to do (TEntscheidung).
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"
#include "schedule/Wochenrechnung.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct TGemerkteEntscheidung;

// The plan as the decision sees it: the entries, the target, and for each
// entry whether its copy writes anything. An empty Ansage or one that is the
// target on disk (any spelling) writes nothing. The file system is asked
// once about the target and once per distinct Ansage, when first needed;
// keep the object only while the list and the target stay as they are.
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
    // The minute tables for this plan (built or found once per view), and
    // the table for ticks at second `sekunde`, asking this view about files.
    Wochenrechnung::TWochentafeln& Tafeln() const;
    Wochenrechnung::TMinutentafel& Tafel(double sekunde) const;
    // The last decision made on this view (the status line asks again for
    // the tick's own moment); kept by Entscheide.
    std::shared_ptr<TGemerkteEntscheidung>& Gemerkt() const { return m_entscheid; }

private:
    const TEintragListe& m_eintraege;
    QString m_ziel;
    const TAusnahmeListe* m_ausnahmen;
    const TSofortansage* m_sofort;
    // Whether a is the target file.
    bool IstZiel(const QString& a) const;
    mutable QHash<QString, bool> m_schreibt;
    mutable int m_zielDa = -1; // -1 not looked at yet
    mutable TFileState m_zielStand;
    mutable std::vector<signed char> m_schreibtNach; // per entry; -1 not asked yet
    mutable std::shared_ptr<Wochenrechnung::TWochentafeln> m_tafeln;
    mutable std::shared_ptr<TGemerkteEntscheidung> m_entscheid;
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
    // Another program wrote the target after our last copy: the applying
    // announcement is copied again, as for a missing target.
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
// Whether a copy writes is asked of the file system only from the last
// candidate back, as far as the tick goes: Kandidaten lists every entry
// that asks for a copy, and the tick passes over those that write nothing.
//
// A missing target, or one another program wrote, gets the Gewinner again
// when no candidate names it.
//
// With Grund Sofort or Ausnahme no entry is looked at (AktEintrag, Gewinner
// -1, no Kandidaten): the target is to hold Vorrang, which becomes AktAnsage.
// It is copied (VorrangKopie) when it writes anything, the target does not
// hold it and it differs from AktAnsage or the target is missing or
// another program's, as an entry's.
// NeueEntscheidung (Planantwort.h) resets every field.
struct TEntscheidung
{
    TGrund Grund = TGrund::Bleibt; // Eintrag when any entry applies
    int AktEintrag = -1;           // last applicable entry: its Ansage becomes AktAnsage
    int Gewinner = -1;             // last applicable entry that writes: what the target should hold
    std::vector<int> Kandidaten;   // entry indexes, in list order, of those that ask for a copy
    int Letzter = -1;              // the last of them that writes (its place there), -1 none
    // The target holds the last candidate (or Vorrang) already: nothing to copy.
    bool ZielHaeltEs = false;
    int Ausnahme = -1;            // Grund Ausnahme: the exception's index
    QString Vorrang;              // Grund Sofort or Ausnahme: its announcement
    bool VorrangSchreibt = false; // ... and its copy writes anything
    bool VorrangKopie = false;    // ... and the tick copies it
    // The switch-now is over at this sample: the tick drops it.
    bool SofortVorbei = false;
};
