/*
 * Wraps a QTimer that is started in Update alone, from m_enabled and m_interval, so a zero or
 * negative interval stays silent even while enabled.
 */
#include "platform/core/Timer.h"

#include "platform/core/HandlerGuard.h"

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    // A coarse timer lets the system batch wake-ups; a minute tick needs no
    // millisecond precision.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_enabled && OnTimer)
            Guarded(OnTimer);
    });
    Update();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Update();
}

void TTimer::SetInterval(int ms)
{
    if (ms == m_interval)
        return;
    m_interval = ms;
    // Update leaves a running timer alone, so it must be stopped for the new interval to take
    // effect.
    m_timer.stop();
    Update();
}

void TTimer::Update()
{
    if (m_enabled && m_interval > 0) {
        if (!m_timer.isActive())
            m_timer.start(m_interval);
    } else {
        m_timer.stop();
    }
}
