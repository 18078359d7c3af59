#pragma once
// A panel across whose face one line of text moves from right to left, a few
// pixels per tick of a 50 ms window timer, restarting at the right edge once
// it has left on the left. Each frame is composed off screen and reaches the
// panel in one copy, and a tick never erases the background, so the text
// does not flicker.
#include "platform/widgets/WinTimer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

// The state of a scrolling banner on a panel of our own: the panel's colour,
// bevels and border are kept here and drawn by the banner itself.
class TSmoothScrollBase : public QWidget, public TWindowMessages
{
    Q_OBJECT
public:
    enum TPanelBevel : uint8_t
    {
        bvNone,
        bvLowered,
        bvRaised
    };
    Q_ENUM(TPanelBevel)

    explicit TSmoothScrollBase(QWidget* owner = nullptr);

    // The panel's own properties. Color is the button face colour of the
    // palette until set.
    QColor Color() const;
    void SetColor(const QColor& value);
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value); // 1 and up
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value); // 0 and up
    void SetWidth(int value);
    void SetHeight(int value);

    bool Running() const { return m_running; }
    // Starting re-arms the timer and puts the text at the right edge, also
    // when already running; stopping puts it near the left edge.
    void SetRunning(bool value);
    int TextDelta() const { return m_textDelta; }
    // 0 to 8; other values are ignored.
    void SetTextDelta(int value);

    uint16_t TimerID() const { return m_timerID; }
    int16_t TextX() const { return m_textX; }
    int16_t TextY() const { return m_textY; }
    const QImage& Buffer() const { return m_buffer; }

    // Called with the banner at each restart of the text.
    std::function<void(QObject* sender)> OnEndReached;

protected:
    // Where a stopped text stands, and the tick timer's interval.
    int16_t StoppedX() const;
    static constexpr int TickInterval = 50;

    uint16_t m_timerID = 0;
    bool m_running = false;
    int16_t m_textDelta = 0;
    int16_t m_textX = 0;
    int16_t m_textY = 0;
    QImage m_buffer;

private:
    QColor m_color; // invalid: the button face colour
    TPanelBevel m_bevelInner = bvNone;
    TPanelBevel m_bevelOuter = bvRaised;
    int16_t m_bevelWidth = 1;
    int16_t m_borderWidth = 0;
};

class THSmoothScroll : public TSmoothScrollBase
{
    Q_OBJECT
    // Published in the order a layout sets them. Align is left out: Qt's
    // layouts place widgets in their parents.
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TSmoothScrollBase::TPanelBevel BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(TSmoothScrollBase::TPanelBevel BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(QString ScrollText READ ScrollText WRITE SetScrollText)
    Q_PROPERTY(bool Running READ Running WRITE SetRunning)
    Q_PROPERTY(int TextDelta READ TextDelta WRITE SetTextDelta)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(int Width READ width WRITE SetWidth)
    Q_PROPERTY(int Height READ height WRITE SetHeight)

public:
    explicit THSmoothScroll(QWidget* owner = nullptr);
    // The widget's destruction is the destruction of its window: WM_DESTROY.
    ~THSmoothScroll() override;

    QString ScrollText() const { return m_scrollText; }
    // Cut at 255 characters; a running banner shows a new text at its next
    // tick, from where the old one stood.
    void SetScrollText(const QString& value);

    // One tick of the timer: move, restart with OnEndReached, paint at once.
    void Tick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    virtual void Paint();
    void WMTimer(uint16_t id) override;
    void WMDestroy() override;

private:
    QString m_scrollText;
};
