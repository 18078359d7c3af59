#include "platform/widgets/WindowPlacement.h"

#include "platform/core/CheckedInt.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates SizeStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

QMargins FrameMargins(QWidget* w)
{
    const QWindow* handle = w->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// What a hidden window still needs when it is shown. Its state waits for
// the window system to know its normal geometry (set from ours at show), so
// that leaving the state later brings back the stored rectangle. And a
// window that was never shown has no frame yet, so the client size given to
// it is the frame size; once the window system has framed it, the frame is
// taken off again, or the window would grow by its frame on every restore.
class TPendingPlacement : public QObject
{
public:
    TPendingPlacement(QWidget* window, const QRect& frame, Qt::WindowStates state)
        : QObject(window), m_window(window), m_frame(frame), m_state(state),
          m_margins(FrameMargins(window))
    {
        setObjectName(QStringLiteral("TPendingPlacement"));
        window->installEventFilter(this);
        if (QWindow* handle = window->windowHandle())
            connect(handle, &QWindow::visibleChanged, this, [this](bool visible) {
                if (visible)
                    Shown();
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && m_shown &&
            (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            QTimer::singleShot(0, this, [this] { TakeFrameOff(); });
        return false;
    }

private:
    void Shown()
    {
        if (m_shown || !m_window)
            return;
        m_shown = true;
        TakeFrameOff();
        if (m_state & SizeStates)
            m_window->setWindowState(m_state);
        // Give up waiting for a frame that does not come.
        QTimer::singleShot(3000, this, [this] { deleteLater(); });
    }

    void TakeFrameOff()
    {
        if (!m_window || m_fixed)
            return;
        const QMargins m = FrameMargins(m_window);
        if (m == m_margins || m.isNull())
            return;
        m_fixed = true;
        if (!(m_window->windowState() & SizeStates)) {
            m_window->resize(std::max(1, m_frame.width() - m.left() - m.right()),
                             std::max(1, m_frame.height() - m.top() - m.bottom()));
            m_window->move(m_frame.topLeft());
        }
    }

    QPointer<QWidget> m_window;
    QRect m_frame;
    Qt::WindowStates m_state;
    QMargins m_margins;
    bool m_shown = false;
    bool m_fixed = false;
};

// Moves a rectangle that touches no screen into the available area of the
// nearest one.
QRect OntoScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return frame;
    const QScreen* nearest = nullptr;
    qint64 best = 0;
    for (const QScreen* s : screens) {
        const QRect g = s->geometry();
        if (g.intersects(frame))
            return frame;
        const qint64 dx = std::max<qint64>({0, qint64(g.left()) - (frame.left() + frame.width()),
                                            qint64(frame.left()) - (g.left() + g.width())});
        const qint64 dy = std::max<qint64>({0, qint64(g.top()) - (frame.top() + frame.height()),
                                            qint64(frame.top()) - (g.top() + g.height())});
        const qint64 d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = s;
            best = d;
        }
    }
    const QRect area = nearest->availableGeometry();
    QRect r = frame;
    const int x =
        std::max(area.left(), std::min(frame.left(), area.left() + area.width() - frame.width()));
    const int y =
        std::max(area.top(), std::min(frame.top(), area.top() + area.height() - frame.height()));
    r.moveTo(x, y);
    return r;
}

} // namespace

bool GetWindowPlacement(QWidget* window, TWindowPlacement& p)
{
    if (!window || !window->isWindow())
        return false;
    window->winId();
    const Qt::WindowStates state = window->windowState();
    QRect client = (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? window->normalGeometry()
                                                                          : window->geometry();
    if (!client.isValid())
        client = window->geometry();
    const QRect frame = client.marginsAdded(FrameMargins(window));

    TWindowPlacement r;
    r.length = sizeof(TWindowPlacement);
    r.flags = ((state & Qt::WindowMinimized) && (state & Qt::WindowMaximized))
                  ? WPF_RESTORETOMAXIMIZED
                  : 0;
    r.showCmd = (state & Qt::WindowMinimized)                            ? SW_SHOWMINIMIZED
                : (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? SW_SHOWMAXIMIZED
                                                                         : SW_SHOWNORMAL;
    r.minPosX = r.minPosY = r.maxPosX = r.maxPosY = -1;
    r.normalLeft = ToInt16(frame.left());
    r.normalTop = ToInt16(frame.top());
    r.normalRight = ToInt16(qint64(frame.left()) + frame.width());
    r.normalBottom = ToInt16(qint64(frame.top()) + frame.height());
    p = r;
    return true;
}

bool SetWindowPlacement(QWidget* window, const TWindowPlacement& p)
{
    if (!window || !window->isWindow())
        return false;
    window->winId();
    const int width = std::max(1, int(p.normalRight) - int(p.normalLeft));
    const int height = std::max(1, int(p.normalBottom) - int(p.normalTop));
    const QRect frame = OntoScreen(QRect(p.normalLeft, p.normalTop, width, height));

    const Qt::WindowStates old = window->windowState();
    Qt::WindowStates state = old & ~SizeStates;
    switch (p.showCmd) {
    case 2:
    case 6:
    case 7:
        state |= Qt::WindowMinimized;
        if (p.flags & WPF_RESTORETOMAXIMIZED)
            state |= Qt::WindowMaximized;
        break;
    case 3:
        state |= Qt::WindowMaximized;
        break;
    case 5:
    case 8:
        state = old;
        break;
    default:
        break;
    }

    // The normal geometry is taken while the window is normal, so that
    // maximizing afterwards keeps it as the size to restore to.
    if (old & SizeStates)
        window->setWindowState(old & ~SizeStates);
    const QMargins m = FrameMargins(window);
    window->resize(std::max(1, frame.width() - m.left() - m.right()),
                   std::max(1, frame.height() - m.top() - m.bottom()));
    window->move(frame.topLeft());
    const auto pending = window->findChildren<QObject*>(QStringLiteral("TPendingPlacement"),
                                                        Qt::FindDirectChildrenOnly);
    qDeleteAll(pending);
    if (window->isVisible()) {
        if (state != window->windowState())
            window->setWindowState(state);
    } else {
        // Minimized, maximized and full screen wait for the show.
        window->setWindowState(state & ~SizeStates);
        new TPendingPlacement(window, frame, state);
    }
    return true;
}
