#include "components/Smooth/Smooth.h"

#include "platform/CheckedInt.h"
#include "platform/HandlerGuard.h"
#include "platform/Text.h"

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
    return FColor.isValid() ? FColor : palette().color(QPalette::Button);
}

void TSmoothScrollBase::SetColor(const QColor& value)
{
    if (value == FColor)
        return;
    FColor = value;
    update();
}

void TSmoothScrollBase::SetBevelInner(TPanelBevel value)
{
    if (value == FBevelInner)
        return;
    FBevelInner = value;
    update();
}

void TSmoothScrollBase::SetBevelOuter(TPanelBevel value)
{
    if (value == FBevelOuter)
        return;
    FBevelOuter = value;
    update();
}

void TSmoothScrollBase::SetBevelWidth(int value)
{
    if (value < 1)
        throw ERangeError();
    const int16_t v = ToInt16(value);
    if (v == FBevelWidth)
        return;
    FBevelWidth = v;
    update();
}

void TSmoothScrollBase::SetBorderWidth(int value)
{
    if (value < 0)
        throw ERangeError();
    const int16_t v = ToInt16(value);
    if (v == FBorderWidth)
        return;
    FBorderWidth = v;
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
    return ToInt16(2 * int(FBevelWidth) + FBorderWidth);
}

void TSmoothScrollBase::SetRunning(bool value)
{
    if (value) {
        FTimerID = 1;
        HandleNeeded();
        // Not examined: a timer that does not start leaves the text out of
        // sight at the right edge.
        SetTimer(this, FTimerID, TickInterval);
        FRunning = true;
        FTextX = ToInt16(width());
        FTextY = ToInt16(height());
    } else {
        KillTimer(this, FTimerID);
        FRunning = false;
        FTextX = StoppedX();
        FTextY = FTextX;
    }
    update();
}

void TSmoothScrollBase::SetTextDelta(int value)
{
    if (value >= 0 && value <= 8)
        FTextDelta = int16_t(value);
}

// --- THSmoothScroll ---------------------------------------------------------

THSmoothScroll::THSmoothScroll(QWidget* owner) : TSmoothScrollBase(owner)
{
    // Every pixel is painted by Paint, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(100, 50);
    FBuffer = QImage(); // empty until the first paint gives it a size
    // Only the family: size and style stay the panel's (inherited).
    QFont f;
    f.setFamily(QStringLiteral("Arial"));
    setFont(f);
    FTextX = 0;
    FTextY = 0;
    FTextDelta = 1;
    SetScrollText(QStringLiteral("HSmoothScroll"));
    update();
}

THSmoothScroll::~THSmoothScroll()
{
    DestroyWindowHandle();
}

void THSmoothScroll::SetScrollText(const QString& value)
{
    if (value == FScrollText)
        return;
    FScrollText = CutText(value);
    if (!FRunning)
        update();
}

void THSmoothScroll::Tick()
{
    FTextX = SubInt16(FTextX, FTextDelta);
    const int w = QFontMetrics(font(), this).horizontalAdvance(FScrollText);
    if (FTextX < -w) {
        FTextX = ToInt16(width());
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
    FRunning = false;
    KillTimer(this, FTimerID);
    FTimerID = 0;
    FBuffer = QImage();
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
    if (FBuffer.size() != size || FBuffer.devicePixelRatio() != dpr) {
        FBuffer = QImage(size, QImage::Format_RGB32);
        FBuffer.setDevicePixelRatio(dpr);
    }

    QPainter buffer(&FBuffer);
    buffer.setFont(font());
    buffer.fillRect(area, face);
    const QFontMetrics metrics = buffer.fontMetrics();
    FTextY =
        ToInt16((height() - metrics.size(Qt::TextSingleLine, QStringLiteral(" ")).height()) / 2);
    if (!FRunning)
        FTextX = StoppedX();
    buffer.setPen(palette().color(QPalette::WindowText));
    buffer.setBackgroundMode(Qt::OpaqueMode);
    buffer.setBackground(face);
    buffer.drawText(FTextX, FTextY + metrics.ascent(), FScrollText);
    buffer.end();

    canvas.drawImage(
        QRectF(area), FBuffer,
        QRectF(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr));
}
