/*
 * Watches one widget through an event filter that tallies its paint events and lets every event
 * through, so painting goes on as usual.
 */
#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paints a widget receives.
class TPaintCounter : public QObject
{
public:
    explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};
