#include "components/Led/Led.h"

#include "platform/core/CheckedInt.h"
#include "platform/core/HandlerGuard.h"
#include "platform/widgets/Bitmaps.h"

#include <QPainter>

TLED::TLED(QWidget* owner) : QWidget(owner)
{
    // A windowless control: no background of its own (a child widget fills
    // none unless told to), so the parent's shows wherever the lamp does
    // not paint.
    setAutoFillBackground(false);
    resize(17, 17);
}

void TLED::SetLEDFarbe(TLEDFarbeType value)
{
    if (value == m_ledFarbe)
        return;
    m_ledFarbe = value;
    update();
}

void TLED::SetLEDEinAus(TLEDEinAusType value)
{
    if (value == m_ledEinAus)
        return;
    m_ledEinAus = value;
    update();
}

void TLED::SetWidth(int value)
{
    resize(ToInt16(value), height());
}

void TLED::SetHeight(int value)
{
    resize(width(), ToInt16(value));
}

QString TLED::BitmapName(TLEDFarbeType farbe, TLEDEinAusType einAus)
{
    static const char* const Ein[] = {"LED_ROT",      "LED_BLAU", "LED_GRUEN", "LED_GELB",
                                      "LED_MANGENTA", "LED_GRAU", "LED_CYAN",  "LED_WEISS"};
    // A dark grey lamp is black, and a dark white one grey.
    static const char* const Aus[] = {"LED_ROT_DUNKEL",  "LED_BLAU_DUNKEL",     "LED_GRUEN_DUNKEL",
                                      "LED_GELB_DUNKEL", "LED_MANGENTA_DUNKEL", "LED_SCHWARZ",
                                      "LED_CYAN_DUNKEL", "LED_GRAU_DUNKEL"};
    const int i = int(farbe);
    if (i < 0 || i > int(Weiss))
        throw ERangeError();
    return QString::fromLatin1(einAus == TLED::Ein ? Ein[i] : Aus[i]);
}

void TLED::paintEvent(QPaintEvent*)
{
    Guarded([this] { Paint(); });
}

void TLED::Paint()
{
    // No cache: the bitmap is loaded for this paint and released after it.
    const QImage bitmap = LoadBitmap(BitmapName(m_ledFarbe, m_ledEinAus));
    QPainter canvas(this);
    canvas.drawImage(QPoint(1, 1), bitmap);
}
