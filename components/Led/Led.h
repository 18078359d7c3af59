#pragma once
// A lamp in one of eight colours, lit or dark, drawn from the 15 x 15 lamp
// bitmaps. It paints only the lamp: its outer one-pixel ring, and anything
// beyond the bitmap in a larger lamp, shows the parent's background.
#include <QWidget>

class TLED : public QWidget
{
    Q_OBJECT
    // The 16-bit sizes of the layout; `height` is lower case as published.
    // A .ui file sets these and the two enumerations by name (stdset="0"),
    // the enumerations by their identifiers.
    Q_PROPERTY(int Width READ width WRITE SetWidth)
    Q_PROPERTY(int height READ height WRITE SetHeight)
    Q_PROPERTY(TLEDFarbeType LEDFarbe READ LEDFarbe WRITE SetLEDFarbe)
    Q_PROPERTY(TLEDEinAusType LEDEinAus READ LEDEinAus WRITE SetLEDEinAus)

public:
    enum TLEDFarbeType : uint8_t
    {
        Rot,
        Blau,
        Gruen,
        Gelb,
        Mangenta,
        Grau,
        Cyan,
        Weiss
    };
    Q_ENUM(TLEDFarbeType)
    enum TLEDEinAusType : uint8_t
    {
        Ein,
        Aus
    };
    Q_ENUM(TLEDEinAusType)

    explicit TLED(QWidget* owner = nullptr);

    TLEDFarbeType LEDFarbe() const { return m_ledFarbe; }
    void SetLEDFarbe(TLEDFarbeType value);
    TLEDEinAusType LEDEinAus() const { return m_ledEinAus; }
    void SetLEDEinAus(TLEDEinAusType value);

    void SetWidth(int value);
    void SetHeight(int value);

    // The bitmap resource that the lamp shows for these properties.
    static QString BitmapName(TLEDFarbeType farbe, TLEDEinAusType einAus);

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void Paint();

private:
    TLEDFarbeType m_ledFarbe = Rot;
    TLEDEinAusType m_ledEinAus = Ein;
};
