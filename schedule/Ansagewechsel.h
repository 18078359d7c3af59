#pragma once
// The minute-by-minute switching of the target file.
#include "schedule/Eintrag.h"

#include <QString>

class TTimer;

enum class TKopie
{
    Kopiert,       // the target holds a complete copy
    NichtsZuTun,   // empty source, or the source is the target itself
    Fehlgeschlagen // source not readable, target not creatable, short write
};

// Copies Quelle over Ziel in place, in 2048-byte blocks. The target is touched
// only once the source is open as a regular file.
TKopie WechsleAnsage(const QString& Quelle, const QString& Ziel);

// What the target file holds from our last complete copy.
struct TZielInhalt
{
    QString Quelle;
    QString Ziel;
    void Vergessen() { Quelle.clear(), Ziel.clear(); }
};

// The work of the main window's minute tick. Walks the plan in order and
// decides what the target must hold at the end of the tick: the announcement
// of the last copy asked for that writes anything. Only that copy runs, and
// only when the target does not already hold it. A failed copy clears
// AktAnsage so the next tick tries again. The timer is disabled while the
// step works and enabled again on every path.
void WechselSchritt(const TEintragListe& Eintraege, const QString& Ziel, QString& AktAnsage,
                    TZielInhalt& Inhalt, TTimer& Timer);
