#pragma once
// The main window's status line: what the target holds and what comes next,
// worded from the decision's results only.
#include "schedule/Vorschau.h"
#include "schedule/Zielformat.h"

#include <QString>

struct TStatus
{
    QString Text;    // the line itself, file names only
    QString Tooltip; // the same with full paths
    // What goes wrong (a failed copy, announcements that would not play),
    // which the line starts with so that it is never cut off; empty: none.
    QString Problem;
};

// Everything the line says, decided elsewhere: the state after the last
// tick, the decision at the moment shown, the next change from there, and
// the announcement whose copy failed in the last tick (empty: none failed).
struct TStatusLage
{
    QString Ziel;
    TZielStand Stand;
    TEntscheidung Jetzt;
    TWechsel Naechster;
    QString Fehlkopie;
    // Why it failed (empty: unknown).
    QString Fehlgrund;
    // The last tick put back what another program had written over.
    bool FremdErsetzt = false;
    TMoment Moment; // the moment shown, with its week when the sample has a date
};

// A failed copy's reason as the line appends it: " (keine Schreibberechtigung)";
// empty without one.
QString FehlgrundText(const QString& grund);

TStatus Statustext(const TPlanSicht& plan, const TStatusLage& lage);

// The situation at the clock sample `jetzt`: Entscheide and NaechsterWechsel
// from the stand after the last tick.
TStatusLage StatusLage(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt,
                       const QString& fehlkopie, const QString& fehlgrund = QString());

// Weekday and time of a moment: "Mo 18:00".
QString MomentAlsText(const TMoment& m);

// Puts a problem in front of the line, after the problems before it.
void ProblemVorn(TStatus& s, const QString& problem);

// The line's marks: the announcements it speaks of (held now, due now,
// next) that would not play get "falsches Format: name", those that callers
// would not hear well "Klangproblem: name", in front of the line after the
// problems before them, and their reasons in the tooltip. Without a
// reference the tooltip says that nothing is checked, and with Hinweis the
// line itself too (once, until the next tick); the sound is checked all the
// same. Returns whether the held announcement is one of them, so that a
// caller need not read its file
// again.
bool MarkiereFormate(TStatus& Status, const TPlanSicht& Plan, const TStatusLage& Lage,
                     const TTonformat& Referenz, bool Hinweis);
