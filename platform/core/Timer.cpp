#include "platform/core/Timer.h"

#include "platform/core/HandlerGuard.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// One descriptor for the process: a wall-clock timer that never expires but
// that the kernel cancels whenever the clock is set and at every resume
// from suspend (it counts a resume as a set clock).
class TUhrSprung : public QObject
{
    Q_OBJECT
public:
    TUhrSprung()
    {
        m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd < 0 || !Scharf())
            return;
        auto* n = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this] {
            std::uint64_t abgelaufen = 0;
            const bool abgebrochen =
                ::read(m_fd, &abgelaufen, sizeof abgelaufen) < 0 && errno == ECANCELED;
            // Cancelled once, it stays quiet until it is armed again.
            Scharf();
            if (abgebrochen)
                emit Sprung();
        });
    }

signals:
    void Sprung();

private:
    // The system call itself: a time-faking preload that rewrote the
    // deadline could make it expire at once, over and over.
    bool Scharf() const
    {
        itimerspec nie{};
        nie.it_value.tv_sec = std::int64_t(1) << 33;
        return ::syscall(SYS_timerfd_settime, m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET,
                         &nie, nullptr) == 0;
    }
    int m_fd = -1;
};

TUhrSprung& UhrSprung()
{
    // Never freed: the descriptor lives as long as the process.
    static TUhrSprung* s = new TUhrSprung;
    return *s;
}

} // namespace

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    // A coarse timer lets the system batch wake-ups; a minute tick needs no
    // millisecond precision.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_enabled && OnTimer)
            Guarded(OnTimer);
    });
    connect(&UhrSprung(), &TUhrSprung::Sprung, this, &TTimer::NachSprung);
    Update();
}

void TTimer::NachSprung()
{
    if (!m_timer.isActive())
        return;
    m_timer.start(m_interval);
    if (m_enabled && OnTimer)
        Guarded(OnTimer);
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

#include "Timer.moc"
