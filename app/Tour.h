#pragma once
// The two help commands of the main window: function help and the guided
// tour, made of message boxes and the window's own commands.
#include <functional>

// What the tour does with the window.
struct TTourFenster
{
    // The tick pauses for the tour and comes back on every way out of it.
    std::function<void()> Pause, PauseEnde;
    // "Einstellungen...", "Neu...", "Profil speichern unter...".
    std::function<void()> Einstellungen, Neu, SpeichernUnter;
};

void Funktionshilfe();
void Rundgang(const TTourFenster& Fenster);
