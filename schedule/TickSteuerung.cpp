/*
 * Keeps the wish to run (m_an) apart from what overrules it: running steps counted in m_tiefe, and
 * the final m_schluss. Events pass through Stimmen, which reports the outcome to the timer
 * callback; Tick and WechselnJetzt run their steps in Lauf under a TSperre.
 */
#include "schedule/TickSteuerung.h"

#include <utility>

// Holds the timer off from a step's start to its end, on every path.
class TTickSteuerung::TSperre
{
public:
    TSperre(TTickSteuerung& t, TTickAnlass ende) : m_t(t), m_ende(ende)
    {
        ++m_t.m_tiefe;
        m_t.Stimmen(TTickAnlass::Stand);
    }
    ~TSperre()
    {
        // Lowered before Stimmen, or Laeuft would still report false. In a nested step the depth
        // falls from 2 to 1 and the timer stays off.
        --m_t.m_tiefe;
        m_t.Stimmen(m_ende);
    }
    TSperre(const TSperre&) = delete;
    TSperre& operator=(const TSperre&) = delete;

private:
    TTickSteuerung& m_t;
    TTickAnlass m_ende;
};

TTickSteuerung::TTickSteuerung(std::function<bool()> bedarf, std::function<void(bool)> timer)
    : m_bedarf(std::move(bedarf)), m_timer(std::move(timer))
{
}

void TTickSteuerung::Stimmen(TTickAnlass anlass)
{
    switch (anlass) {
    case TTickAnlass::Stand:
        break;
    case TTickAnlass::Aenderung:
        m_an = m_an || m_bedarf();
        break;
    case TTickAnlass::Geladen:
        m_an = m_bedarf();
        break;
    case TTickAnlass::Tick:
        m_an = true;
        break;
    case TTickAnlass::Pause:
        // Pauses do not nest: a second one would store false here.
        m_vorPause = m_an;
        m_an = false;
        break;
    case TTickAnlass::PauseEnde:
        m_an = m_vorPause || m_bedarf();
        break;
    case TTickAnlass::Schluss:
        m_schluss = true;
        break;
    }
    if (m_schluss)
        m_an = false;
    m_timer(Laeuft());
}

void TTickSteuerung::Lauf(const std::function<bool()>& schritt, TTickAnlass ende)
{
    const TSperre sperre(*this, ende);
    while (schritt()) {
    }
}

void TTickSteuerung::Tick(const std::function<bool()>& schritt)
{
    Lauf(schritt, TTickAnlass::Tick);
}

void TTickSteuerung::WechselnJetzt(const std::function<bool()>& schritt)
{
    // Gewechselt copies this into FormatHinweis during the step; in a tick it is false and clears
    // the note.
    m_hinweisBleibt = FormatHinweis;
    Lauf(schritt, TTickAnlass::Stand);
    m_hinweisBleibt = false;
}
