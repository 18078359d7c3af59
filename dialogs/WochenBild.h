#pragma once
// A picture of the week: seven day columns from 00:00 down to 24:00, each
// stretch it is given filled in its announcement's colour (solid where an
// entry applies, a lighter tint where the target keeps what it holds, white
// where nothing has been copied yet; each exception and the switch-now in
// colours of their own), hour lines and a line at the present moment. It
// works out nothing itself: the stretches come from the caller.
#include "schedule/Entscheidung.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class TWochenBild : public QWidget
{
    Q_OBJECT
public:
    explicit TWochenBild(QWidget* parent = nullptr);

    // Stretches covering minutes 0 to 10079 of the week, in order, and the
    // names of the exceptions they refer to by index. Colours go to the
    // announcements, exceptions and the switch-now in the order they first
    // appear.
    void SetStrecken(std::vector<TStrecke> strecken, QStringList ausnahmeNamen = {});
    const std::vector<TStrecke>& Strecken() const { return m_strecken; }
    // The Monday of the calendar week shown; null: the week of the plan alone.
    void SetWoche(const QDate& montag);
    const QDate& Montag() const { return m_montag; }
    // The present moment; Minute < 0 draws no line.
    void SetJetzt(const TMoment& jetzt);

    // The announcements in colour order, and their colours.
    const QStringList& Ansagen() const { return m_ansagen; }
    QColor Farbe(const QString& ansage) const;
    // The exceptions drawn (their indexes, in colour order) and their colours.
    const std::vector<int>& Ausnahmen() const { return m_ausnahmen; }
    QColor AusnahmeFarbe(int ausnahme) const;
    QColor SofortFarbe() const { return m_sofortFarbe; }
    QColor Farbe(const TStrecke& s) const;
    static QColor Hell(const QColor& c);

    // Where a moment of the week is drawn (the middle of its column; by
    // default the middle of the minute), and the minute at a point (-1
    // outside the days).
    QPointF Punkt(int minute, double sekunde = 30.0) const;
    int MinuteAn(const QPoint& p) const;
    // The stretch at a point or a minute of the week, nullptr outside.
    const TStrecke* StreckeAn(const QPoint& p) const;
    const TStrecke* StreckeBei(int minute) const;
    // "Mittwoch 12:34" (with a week "Mittwoch 23.12. 12:34") and what the
    // target holds then, with the full path.
    QString Beschreibung(int minute) const;

    // Double-click on a stretch that an entry causes: that entry's index.
    std::function<void(int)> OnEintrag;

    QSize sizeHint() const override { return {560, 480}; }
    QSize minimumSizeHint() const override { return {280, 200}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Raender();
    QRectF Flaeche() const;
    double X(int tag) const;
    double Y(double minuteDesTages) const;

    std::vector<TStrecke> m_strecken;
    QStringList m_ansagen;
    std::vector<QColor> m_farben;
    std::vector<int> m_ausnahmen;
    std::vector<QColor> m_ausnahmeFarben;
    QStringList m_ausnahmeNamen;
    QColor m_sofortFarbe{Qt::white};
    QDate m_montag;
    TMoment m_jetzt{-1, 0.0, QDate()};
    double m_links = 0, m_oben = 0; // room for the hour and day labels
};

// Full German weekday name of a day column, 0 Monday ... 6 Sunday.
QString WochentagName(int spalte);
