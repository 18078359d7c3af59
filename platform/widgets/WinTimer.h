#pragma once
// Window timers: SetTimer/KillTimer with the program's own identifiers on
// Qt's object timers, and WM_TIMER/WM_DESTROY delivery to a widget.
#include <QPointer>
#include <QWidget>
#include <cstdint>

// Starts (or, for an identifier already running on that window, re-arms)
// the window timer id of window, firing every ms milliseconds. Returns id,
// or 0 when no timer could be started.
uint16_t SetTimer(QWidget* window, uint16_t id, int ms);
// Stops the window timer id of window; false when there was none.
bool KillTimer(QWidget* window, uint16_t id);

// Mixed into a widget that handles the window messages WM_TIMER and
// WM_DESTROY. The widget forwards its timerEvent to DispatchTimerEvent and
// calls DestroyWindowHandle from its own destructor: C++ has already taken
// the derived part down by the time a base destructor runs, so only the
// class that handles WM_DESTROY can deliver it.
class TWindowMessages
{
public:
    virtual ~TWindowMessages() = default;

    // The window goes away: WM_DESTROY, at most once per window.
    void DestroyWindowHandle();

protected:
    explicit TWindowMessages(QWidget* window) : m_window(window) {}

    virtual void WMTimer(uint16_t /*id*/) {}
    virtual void WMDestroy() {}

    // True when e is one of this window's window timers; WM_TIMER has then
    // run (through the handler guard).
    bool DispatchTimerEvent(QTimerEvent* e);

    // The next SetTimer or paint has a window again after
    // DestroyWindowHandle.
    void HandleNeeded() { m_destroyed = false; }

private:
    QWidget* m_window;
    // The window's timer table, found once it exists.
    QPointer<QObject> m_timers;
    bool m_destroyed = false;
};
