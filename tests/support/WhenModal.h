#pragma once
// A watchdog for modal windows, so that a test fails instead of hanging: a
// modal window it did not expect fails the test at once with its title and
// text and is closed; an expected one still open after 30 s is closed too.
#include "platform/widgets/Form.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

class TModalWatchdog : public QObject
{
public:
    explicit TModalWatchdog(QObject* parent = nullptr) : QObject(parent)
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
        m_timer.start();
    }

    // A window the test itself makes modal.
    void Expect(QWidget* w) { m_expected << w; }
    // The watchdog ends (and deletes itself) once w is closed.
    void EndWith(QWidget* w)
    {
        m_scoped = true;
        m_scope = w;
    }

    static QString Describe(QWidget* w)
    {
        QStringList text{w->windowTitle()};
        for (QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                text << l->text();
        return text.join(QStringLiteral(" | "));
    }

    static void Close(QWidget* w)
    {
        if (auto* form = qobject_cast<TForm*>(w))
            form->SetModalResult(mrAbort);
        else if (auto* dlg = qobject_cast<QDialog*>(w))
            dlg->reject();
        else
            w->close();
    }

private:
    void Check()
    {
        if (m_scoped && (!m_scope || !m_scope->isVisible())) {
            m_timer.stop();
            deleteLater();
            return;
        }
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (!m_expected.contains(w) && TModalDriver::Anzahl() == 0) {
            const QString what = Describe(w);
            Close(w);
            QTest::qFail(qPrintable(QStringLiteral("unexpected modal window: ") + what), __FILE__,
                         __LINE__);
        } else if (m_clock.elapsed() > 30000) {
            const QString what = Describe(w);
            Close(w);
            QTest::qFail(qPrintable(QStringLiteral("still open after 30 s: ") + what), __FILE__,
                         __LINE__);
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<QPointer<QWidget>> m_expected;
    QPointer<QWidget> m_scope;
    bool m_scoped = false;
};

// Runs f once the modal loop is up, with a watchdog that expects only the
// window that is modal then; it lasts until that loop has ended.
inline void WhenModal(std::function<void()> f)
{
    auto* wait = new QTimer(qApp);
    wait->setInterval(5);
    QObject::connect(wait, &QTimer::timeout, qApp, [wait, f = std::move(f)] {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        const std::function<void()> run = f; // the timer and f go with it
        wait->stop();
        wait->deleteLater();
        auto* dog = new TModalWatchdog(qApp); // freed with the application at the latest
        dog->Expect(modal);
        dog->EndWith(modal);
        run();
    });
    wait->start();
}
