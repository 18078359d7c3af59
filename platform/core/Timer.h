#pragma once
// The component library's window timer. Enabling an enabled timer keeps its
// phase; disabling then enabling restarts the interval. Every event loop
// serves it (modal forms, message boxes, processEvents).
//
// Its interval runs on the monotonic clock, which stands still while the
// machine is suspended: a timer due during a suspend would fire only an
// interval's rest after the resume, far too late by the wall clock. So when
// the system clock jumps (a resume, the clock set by hand or by NTP) an
// enabled timer fires at once and starts its interval afresh.
#include <QObject>
#include <QTimer>
#include <functional>

class TTimer : public QObject
{
    Q_OBJECT
public:
    explicit TTimer(QObject* owner = nullptr);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return m_interval; }
    void SetInterval(int ms);

    // Runs through the handler guard.
    std::function<void()> OnTimer;

private:
    void Update();
    void NachSprung();
    QTimer m_timer;
    bool m_enabled = true;
    int m_interval = 1000;
};
