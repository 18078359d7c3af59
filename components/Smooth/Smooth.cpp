#include "components/Smooth/Smooth.h"

#include "platform/core/CheckedInt.h"
#include "platform/core/HandlerGuard.h"
#include "platform/core/Text.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

// n nested one-pixel outlines from R inwards: left and top in the top
// colour, right and bottom in the bottom colour, which also takes the
// top-right and bottom-left corners. R shrinks by n on every side.
void Frame3D(QPainter& canvas, QRect& r, const QColor& top, const QColor& bottom, int n)
{
    for (int i = 0; i < n && r.width() > 0 && r.height() > 0; ++i) {
        const int left = r.left(), right = r.right(), topY = r.top(), bottomY = r.bottom();
        canvas.fillRect(QRect(left, topY, right - left, 1), top);
        canvas.fillRect(QRect(left, topY, 1, bottomY - topY), top);
        canvas.fillRect(QRect(right, topY, 1, bottomY - topY + 1), bottom);
        canvas.fillRect(QRect(left, bottomY, right - left + 1, 1), bottom);
        r.adjust(1, 1, -1, -1);
    }
}

} // namespace

// --- TSmoothScrollBase ------------------------------------------------------

TSmoothScrollBase::TSmoothScrollBase(QWidget* owner) : QWidget(owner), TWindowMessages(this) {}

QColor TSmoothScrollBase::Color() const
{
    return m_color.isValid() ? m_color : palette().color(QPalette::Button);
}

void TSmoothScrollBase::SetColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    update();
}

void TSmoothScrollBase::SetBevelInner(TPanelBevel value)
{
    if (value == m_bevelInner)
        return;
    m_bevelInner = value;
    update();
}

void TSmoothScrollBase::SetBevelOuter(TPanelBevel value)
{
    if (value == m_bevelOuter)
        return;
    m_bevelOuter = value;
    update();
}

void TSmoothScrollBase::SetBevelWidth(int value)
{
    if (value < 1)
        throw ERangeError();
    const int16_t v = ToInt16(value);
    if (v == m_bevelWidth)
        return;
    m_bevelWidth = v;
    update();
}

void TSmoothScrollBase::SetBorderWidth(int value)
{
    if (value < 0)
        throw ERangeError();
    const int16_t v = ToInt16(value);
    if (v == m_borderWidth)
        return;
    m_borderWidth = v;
    update();
}

void TSmoothScrollBase::SetWidth(int value)
{
    resize(ToInt16(value), height());
}

void TSmoothScrollBase::SetHeight(int value)
{
    resize(width(), ToInt16(value));
}

int16_t TSmoothScrollBase::StoppedX() const
{
    return ToInt16(2 * int(m_bevelWidth) + m_borderWidth);
}

void TSmoothScrollBase::SetRunning(bool value)
{
    if (value) {
        m_timerID = 1;
        HandleNeeded();
        // Not examined: a timer that does not start leaves the text out of
        // sight at the right edge.
        SetTimer(this, m_timerID, TickInterval);
        m_running = true;
        m_textX = ToInt16(width());
        m_textY = ToInt16(height());
    } else {
        KillTimer(this, m_timerID);
        m_running = false;
        m_textX = StoppedX();
        m_textY = m_textX;
    }
    update();
}

void TSmoothScrollBase::SetTextDelta(int value)
{
    if (value >= 0 && value <= 8)
        m_textDelta = int16_t(value);
}

// --- THSmoothScroll ---------------------------------------------------------

THSmoothScroll::THSmoothScroll(QWidget* owner) : TSmoothScrollBase(owner)
{
    // Every pixel is painted by Paint, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 50);
    m_buffer = QImage(); // empty until the first paint gives it a size
    // Only the family: size and style stay the panel's (inherited).
    QFont f;
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    m_textX = 0;
    m_textY = 0;
    m_textDelta = 1;
    SetScrollText(QStringLiteral("HSmoothScroll"));
    update();
}

THSmoothScroll::~THSmoothScroll()
{
    DestroyWindowHandle();
}

void THSmoothScroll::SetScrollText(const QString& value)
{
    if (value == m_scrollText)
        return;
    m_scrollText = CutText(value);
    if (!m_running)
        update();
}

void THSmoothScroll::Tick()
{
    m_textX = SubInt16(m_textX, m_textDelta);
    const int w = QFontMetrics(font(), this).horizontalAdvance(m_scrollText);
    if (m_textX < -w) {
        m_textX = ToInt16(width());
        if (OnEndReached)
            OnEndReached(this);
    }
    // Painted at once, not invalidated: no background is erased between
    // frames. A hidden banner has nothing to paint.
    repaint();
}

void THSmoothScroll::timerEvent(QTimerEvent* event)
{
    if (!DispatchTimerEvent(event))
        TSmoothScrollBase::timerEvent(event);
}

void THSmoothScroll::WMTimer(uint16_t)
{
    Tick();
}

void THSmoothScroll::WMDestroy()
{
    m_running = false;
    KillTimer(this, m_timerID);
    m_timerID = 0;
    m_buffer = QImage();
}

void THSmoothScroll::paintEvent(QPaintEvent*)
{
    Guarded([this] { Paint(); });
}

void THSmoothScroll::Paint()
{
    QPainter canvas(this);
    const QColor face = Color();
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const int bevelWidth = BevelWidth(), borderWidth = BorderWidth();

    QRect r = rect();
    int inset = 0;
    if (BevelOuter() != bvNone) {
        inset += bevelWidth;
        const bool raised = BevelOuter() == bvRaised;
        Frame3D(canvas, r, raised ? highlight : shadow, raised ? shadow : highlight, bevelWidth);
    }
    Frame3D(canvas, r, face, face, borderWidth);
    if (BevelInner() != bvNone) {
        inset += bevelWidth + borderWidth;
        const bool raised = BevelInner() == bvRaised;
        Frame3D(canvas, r, raised ? highlight : shadow, raised ? shadow : highlight, bevelWidth);
    }

    // The text area, right and bottom exclusive; the buffer reaches just to
    // its far corner so that it lies inside at the same coordinates.
    const QRect area(QPoint(inset, inset), QPoint(width() - inset - 1, height() - inset - 1));
    if (area.isEmpty())
        return; // the frames have covered the whole banner
    const qreal dpr = devicePixelRatioF();
    const QSize size = QSize(width() - inset, height() - inset) * dpr;
    if (m_buffer.size() != size || m_buffer.devicePixelRatio() != dpr) {
        m_buffer = QImage(size, QImage::Format_RGB32);
        m_buffer.setDevicePixelRatio(dpr);
    }

    QPainter buffer(&m_buffer);
    buffer.setFont(font());
    buffer.fillRect(area, face);
    const QFontMetrics metrics = buffer.fontMetrics();
    m_textY =
        ToInt16((height() - metrics.size(Qt::TextSingleLine, QStringLiteral(" ")).height()) / 2);
    if (!m_running)
        m_textX = StoppedX();
    buffer.setPen(palette().color(QPalette::WindowText));
    buffer.setBackgroundMode(Qt::OpaqueMode);
    buffer.setBackground(face);
    buffer.drawText(m_textX, m_textY + metrics.ascent(), m_scrollText);
    buffer.end();

    canvas.drawImage(
        QRectF(area), m_buffer,
        QRectF(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr));
}
