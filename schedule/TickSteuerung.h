#pragma once
// Whether the main window's minute timer runs, and the switching steps that
// hold it off: the state is decided here from what happened last, the
// window's timer only follows it.
#include <functional>

// The main window's timer looks at the plan once a minute (milliseconds).
constexpr int TickIntervall = 60000;

// What happened before the timer's state is decided again.
enum class TTickAnlass
{
    Stand,     // nothing new: the state applied as it is
    Aenderung, // plan, exceptions or switch-now changed: on when they need it, never off
    Geladen,   // a profile was loaded: on exactly when they need it
    Tick,      // the minute tick ended: on, also with nothing to switch
    Pause,     // the guided tour begins: off, the state before is kept
    PauseEnde, // the tour ends: the state before, or on when they need it (the
               // tour may have chosen a target, whose announcement is copied aside)
    Schluss,   // the window closes: off for good
};

class TTickSteuerung
{
public:
    // bedarf: whether the plan needs the tick (entries, exceptions, a
    // switch-now); timer: receives whether the timer is to run, each time
    // the state is decided.
    TTickSteuerung(std::function<bool()> bedarf, std::function<void(bool)> timer);

    // The only writer of the timer's state. While a step runs the timer is
    // held off, so no modal loop inside it starts another.
    void Stimmen(TTickAnlass anlass);
    bool Laeuft() const { return m_an && m_tiefe == 0; }

    // One switching step. schritt runs once and again for as long as it
    // reports that it ended a switch-now (true): the next pass gives the
    // target the plan's announcement at once. The timer is off throughout.
    // The minute tick: on again afterwards, also with nothing to switch (the
    // next tick comes a full interval after this one ended).
    void Tick(const std::function<bool()>& schritt);
    // A step at once, after a change of the plan or the target: a paused
    // tick (empty plan, guided tour) stays paused, and the notes of the
    // status line stay until the next real tick.
    void WechselnJetzt(const std::function<bool()>& schritt);

    // Called by each pass once it has switched: a tick ends the note.
    void Gewechselt() { FormatHinweis = m_hinweisBleibt; }
    // The status line says until the next tick that formats are not checked.
    bool FormatHinweis = false;

private:
    class TSperre;
    void Lauf(const std::function<bool()>& schritt, TTickAnlass ende);

    std::function<bool()> m_bedarf;
    std::function<void(bool)> m_timer;
    bool m_an = false;
    bool m_vorPause = false;
    bool m_schluss = false;
    int m_tiefe = 0;              // steps running (one may open a modal loop)
    bool m_hinweisBleibt = false; // a step of WechselnJetzt is no tick
};
