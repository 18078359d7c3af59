/*
 * Keeps window timers under the program's own identifiers, in a table that hangs on the window as
 * a named child object. SetTimer and KillTimer change that table, and DispatchTimerEvent looks up
 * an incoming Qt timer id in it to call WMTimer with the program's identifier. DestroyWindowHandle
 * delivers WMDestroy and does not touch the table.
 */
#include "platform/widgets/WinTimer.h"

#include "platform/core/HandlerGuard.h"

#include <QHash>
#include <QTimerEvent>

namespace {

// The window's timers, program identifier -> Qt timer id. A child object,
// so that it goes with the window.
class TWindowTimerTable : public QObject
{
public:
    explicit TWindowTimerTable(QObject* window) : QObject(window)
    {
        setObjectName(QStringLiteral("qt_sagotron_window_timers"));
    }
    QHash<uint16_t, int> Timers;
};

TWindowTimerTable* Table(QWidget* window, bool create)
{
    // The class has no meta-object of its own, so the name alone tells the table from other child
    // objects.
    auto* t = window->findChild<TWindowTimerTable*>(QStringLiteral("qt_sagotron_window_timers"),
                                                    Qt::FindDirectChildrenOnly);
    if (!t && create)
        t = new TWindowTimerTable(window);
    return t;
}

} // namespace

uint16_t SetTimer(QWidget* window, uint16_t id, int ms)
{
    if (!window || ms < 0)
        return 0;
    TWindowTimerTable* t = Table(window, true);
    // The old Qt timer must stop first, or it would go on firing without an entry.
    if (auto it = t->Timers.find(id); it != t->Timers.end()) {
        window->killTimer(*it);
        t->Timers.erase(it);
    }
    // A window timer has no millisecond precision to keep; a coarse timer
    // lets the system batch wake-ups.
    const int qtId = window->startTimer(ms, Qt::CoarseTimer);
    if (qtId == 0)
        return 0;
    t->Timers.insert(id, qtId);
    return id;
}

bool KillTimer(QWidget* window, uint16_t id)
{
    if (!window)
        return false;
    TWindowTimerTable* t = Table(window, false);
    if (!t)
        return false;
    auto it = t->Timers.find(id);
    if (it == t->Timers.end())
        return false;
    window->killTimer(*it);
    t->Timers.erase(it);
    return true;
}

bool TWindowMessages::DispatchTimerEvent(QTimerEvent* e)
{
    if (!m_timers)
        m_timers = Table(m_window, false);
    auto* t = static_cast<TWindowTimerTable*>(m_timers.data());
    if (!t)
        return false;
    for (auto it = t->Timers.cbegin(); it != t->Timers.cend(); ++it) {
        if (it.value() == e->timerId()) {
            // Copied out because the handler may call SetTimer or KillTimer and invalidate the
            // iterator.
            const uint16_t id = it.key();
            Guarded([&] { WMTimer(id); });
            return true;
        }
    }
    return false;
}

void TWindowMessages::DestroyWindowHandle()
{
    if (m_destroyed)
        return;
    // Set before the handler runs, so a nested call from WMDestroy returns at once.
    m_destroyed = true;
    Guarded([&] { WMDestroy(); });
}
