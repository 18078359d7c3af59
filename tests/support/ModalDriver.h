#pragma once
// Drives real modal dialogs from inside their own loops: each action runs on
// the next modal window that opens, in order.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

class TModalDriver : public QObject
{
public:
    using TAction = std::function<void(QWidget*)>;

    TModalDriver()
    {
        ++Anzahl();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == m_last)
                return;
            m_last = w;
            Titles << w->windowTitle();
            if (!Actions.isEmpty())
                Actions.takeFirst()(w);
        });
        m_timer.start();
    }

    ~TModalDriver() override { --Anzahl(); }

    // Drivers alive now: the windows they answer are expected ones.
    static int& Anzahl()
    {
        static int n = 0;
        return n;
    }

    QList<TAction> Actions;
    QStringList Titles;

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

template <class T> T* Child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Presses the named buttons of the window, in order.
template <class... Namen> TModalDriver::TAction Klick(Namen... namen)
{
    return [=](QWidget* w) { (Child<QPushButton>(w, namen)->click(), ...); };
}
