#pragma once
// The minute-by-minute switching of the target file.
#include "platform/core/BlockFile.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"

#include <QString>

class TPlanSicht;

enum class TKopie
{
    Kopiert,       // the target holds a complete copy
    NichtsZuTun,   // empty source, or the source is the target itself
    Fehlgeschlagen // source not readable, target not creatable, short write
};

// Copies Quelle over Ziel in place (same inode, owner, mode and links), in
// 2048-byte blocks. The target is touched only once the source is open as a
// regular file, and only when it is a regular file (or does not exist yet)
// other than the settings file in use and the program itself. Room for the
// whole announcement is reserved before the old content is written over, so
// when it does not fit the target keeps its old bytes. *Stand gets the
// target's record after a complete copy; on a failure *Grund gets why, in
// words for the user (empty when the system gave no reason).
TKopie WechsleAnsage(const QString& Quelle, const QString& Ziel, TFileState* Stand = nullptr,
                     QString* Grund = nullptr);

// Why a copy failed, from the system's error number of the failing call on
// the announcement (AnsageSeite) or on the target: "Ansage nicht vorhanden",
// "keine Schreibberechtigung", ...; empty for 0 on the target.
QString Kopiergrund(int Fehler, bool AnsageSeite);

// What the target file holds from our last complete copy, and the file's
// record right after it.
struct TZielInhalt
{
    QString Quelle;
    QString Ziel;
    TFileState Stand;
    void Vergessen() { *this = TZielInhalt(); }
};

// The announcement the target holds from our last copy while the file still
// is as that copy left it; else empty.
QString ZielHaelt(const TZielInhalt& Inhalt, const QString& Ziel);

struct TZielStand;
// What the decision knows before a tick: AktAnsage, ZielHaelt, and whether
// the target is gone or was rewritten by another program since our copy
// (one look at the file).
TZielStand ZielStand(const QString& AktAnsage, const TZielInhalt& Inhalt, const QString& Ziel);

// The work of the main window's minute tick: Entscheide (Entscheidung.h) and
// the copies it names, tried from the last candidate back to the first until
// one is found in the target or copies. It leaves the timer to its caller,
// which keeps a step from starting while another runs.
// With Ausnahmen and Sofort the exceptions and the switch-now count; a
// switch-now that is over is ended here (Sofort->Beenden()).
struct TWechselErgebnis
{
    // The announcement whose copy failed when the last candidate was not
    // reached (the next tick tries it again), else empty.
    QString Fehlgeschlagen;
    // Why that copy failed (Kopiergrund; empty when unknown).
    QString Grund;
    // The switch-now ended in this tick: the caller forgets its stored state.
    bool SofortVorbei = false;
    // The copy of this tick replaced what another program had written.
    bool FremdErsetzt = false;
};
TWechselErgebnis WechselSchritt(const TEintragListe& Eintraege, const QString& Ziel,
                                QString& AktAnsage, TZielInhalt& Inhalt,
                                const TAusnahmeListe* Ausnahmen = nullptr,
                                TSofortansage* Sofort = nullptr);
// The same on a plan the caller keeps for the status line after the tick;
// Sofort is the switch-now the plan refers to.
TWechselErgebnis WechselSchritt(const TPlanSicht& plan, QString& AktAnsage, TZielInhalt& Inhalt,
                                TSofortansage* Sofort);
