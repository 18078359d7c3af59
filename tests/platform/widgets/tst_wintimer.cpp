#include "platform/widgets/WinTimer.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

namespace {

// A window that records the window messages it gets.
class TWindow : public QWidget, public TWindowMessages
{
public:
    explicit TWindow(QList<int>* destroyed = nullptr)
        : TWindowMessages(this), m_destroyed(destroyed)
    {
    }
    ~TWindow() override { DestroyWindowHandle(); }

    QList<uint16_t> Timers;
    int OtherTimers = 0;
    int Destroys = 0;

protected:
    void timerEvent(QTimerEvent* e) override
    {
        if (!DispatchTimerEvent(e))
            ++OtherTimers;
    }
    void WMTimer(uint16_t id) override { Timers << id; }
    void WMDestroy() override
    {
        ++Destroys;
        if (m_destroyed)
            *m_destroyed << Destroys;
    }

private:
    QList<int>* m_destroyed;
};

} // namespace

class TstWinTimer : public QObject
{
    Q_OBJECT
private slots:
    // Each timer reaches the window with the program's own identifier; a
    // plain object timer is not taken for one.
    void deliversIdentifiers()
    {
        TWindow w;
        QCOMPARE(SetTimer(&w, 7, 5), uint16_t(7));
        QCOMPARE(SetTimer(&w, 300, 5), uint16_t(300));
        const int plain = w.startTimer(5);
        QTRY_VERIFY(w.Timers.contains(7) && w.Timers.contains(300) && w.OtherTimers > 0);
        w.killTimer(plain);
        QVERIFY(QSet<uint16_t>(w.Timers.begin(), w.Timers.end()) == (QSet<uint16_t>{7, 300}));
    }

    // Setting an identifier again re-arms the one timer; killing it stops it.
    void rearmAndKill()
    {
        TWindow w;
        QVERIFY(!KillTimer(&w, 1)); // none yet
        SetTimer(&w, 1, 5);
        SetTimer(&w, 1, 5);
        QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&w).size(), 1);
        QTRY_VERIFY(!w.Timers.isEmpty());
        QVERIFY(KillTimer(&w, 1));
        QVERIFY(!KillTimer(&w, 1)); // only one was running
        QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&w).isEmpty());
        QCoreApplication::processEvents();
        w.Timers.clear();
        QTest::qWait(30);
        QVERIFY(w.Timers.isEmpty());
        QCOMPARE(w.OtherTimers, 0);
    }

    // The window's destruction delivers WM_DESTROY once, also after an
    // explicit one.
    void destroyOnce()
    {
        QList<int> destroyed;
        {
            TWindow w(&destroyed);
        }
        QCOMPARE(destroyed, QList<int>{1});
        destroyed.clear();
        {
            TWindow w(&destroyed);
            w.DestroyWindowHandle();
            w.DestroyWindowHandle();
        }
        QCOMPARE(destroyed, QList<int>{1});
    }
};

QTEST_MAIN(TstWinTimer)
#include "tst_wintimer.moc"
