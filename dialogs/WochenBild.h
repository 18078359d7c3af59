#pragma once
// A picture of the week: seven day columns from 00:00 down to 24:00, each
// stretch it is given filled in its announcement's colour (solid where an
// entry applies, a lighter tint where the target keeps what it holds, white
// where nothing has been copied yet; each exception and the switch-now in
// colours of their own), hour lines and a line at the present moment. It
// works out nothing itself: the stretches come from the caller.
//
// Colours belong to what they stand for, not to the week shown (TFarbfolge),
// from a palette that colour-blind eyes tell apart; once it runs out the
// colours come again with hatching. Keyboard: the arrow keys move a cursor
// over the days and the stretches, Enter opens the cursor's entry as a
// double-click does; Beschreibung of the cursor says what lies under it.
//
// Painting keeps every fill below the height from which Qt's raster engine
// hands fills to its thread pool, so that a repaint never wakes threads.
#include "schedule/Vorschau.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QWidget>
#include <functional>
#include <vector>

// Colour numbers: the plan's files in the order the plan first names them,
// then each exception (and its file, when new), then the switch-now (and
// its file, when new). The same plan gives the same colours in every week,
// with or without a switch-now.
struct TFarbfolge
{
    QHash<QString, int> Datei;
    std::vector<int> Ausnahme; // by the exception's index
    int Sofort = -1;
    static TFarbfolge Aus(const TPlanSicht& plan);
};

class TWochenBild : public QWidget
{
    Q_OBJECT
public:
    explicit TWochenBild(QWidget* parent = nullptr);

    // Stretches covering minutes 0 to 10079 of the week, in order, and the
    // names of the exceptions they refer to by index. Planminuten: the same
    // week as the plan writes its minutes (ticks at second 0), which the
    // keyboard cursor steps over and the line under the picture names; none:
    // the stretches drawn.
    void SetStrecken(std::vector<TStrecke> strecken, QStringList ausnahmeNamen = {},
                     TFarbfolge folge = {}, std::vector<TStrecke> planminuten = {});
    const std::vector<TStrecke>& Strecken() const { return m_strecken; }
    const std::vector<TStrecke>& Planminuten() const
    {
        return m_planminuten.empty() ? m_strecken : m_planminuten;
    }
    // The Monday of the calendar week shown; null: the week of the plan alone.
    void SetWoche(const QDate& montag);
    const QDate& Montag() const { return m_montag; }
    // The present moment; Minute < 0 draws no line. Repaints only the
    // bands of the old and the new line, and only when the line moves by
    // a pixel.
    void SetJetzt(const TMoment& jetzt);

    // The announcements drawn, in colour order, and their colours.
    const QStringList& Ansagen() const { return m_ansagen; }
    QColor Farbe(const QString& ansage) const;
    // The exceptions drawn (their indexes, in colour order) and their colours.
    const std::vector<int>& Ausnahmen() const { return m_ausnahmen; }
    QColor AusnahmeFarbe(int ausnahme) const;
    QColor SofortFarbe() const;
    QColor Farbe(const TStrecke& s) const;
    // The colour with its hatching, as the picture and the legend draw it.
    QBrush Muster(const TStrecke& s) const;
    static QColor Hell(const QColor& c);
    // Colour number n of the palette (without hatching), and its hatching.
    static QColor Palette(int n);
    static Qt::BrushStyle Schraffur(int n);
    static int PaletteGroesse();

    // Where a moment of the week is drawn (the middle of its column; by
    // default the middle of the minute), and the minute at a point (-1
    // outside the days): the minute whose colour the pixel shows.
    QPointF Punkt(int minute, double sekunde = 30.0) const;
    int MinuteAn(const QPoint& p) const;
    // The stretch at a point or a minute of the week, nullptr outside.
    const TStrecke* StreckeAn(const QPoint& p) const;
    const TStrecke* StreckeBei(int minute) const;
    // "Mittwoch 12:34" (with a week "Mittwoch 23.12. 12:34") and what the
    // target holds then, with the full path.
    QString Beschreibung(int minute) const;

    // The name written into a stretch `breite` pixels wide: the file's name
    // without its ending, cut at the end.
    static QString Etikett(const QString& ansage, const QFontMetrics& fm, int breite);

    // The header of a day column as drawn: the date stays, the day's name
    // is shortened or left out when the column is narrow.
    QString Kopf(int tag) const;

    // The keyboard cursor: a minute of the week; the part of its stretch on
    // its day is what the arrow keys step over.
    int Cursor() const { return m_cursor; }
    void SetCursor(int minute);
    // "Mittwoch 23.12., 12:00–12:59: /pfad/mittag.wav (Eintrag)".
    QString CursorBeschreibung() const;
    std::function<void()> OnCursor;

    // Double-click or Enter on a stretch that an entry causes: that entry's
    // index.
    std::function<void(int)> OnEintrag;

    QSize sizeHint() const override { return {560, 480}; }
    QSize minimumSizeHint() const override;
    // The width from which every day's header keeps its name beside its date.
    int NamenBreite() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct TTeil
    {
        int Tag = 0, Von = 0, Bis = 0; // minutes of the day, both included
    };
    TTeil TeilBei(int minute) const;
    const TStrecke* PlanStreckeBei(int minute) const;
    // Where a stretch's name is written within its rectangle r on day `tag`:
    // at the top, or clear of the present moment's line; null: no room.
    QRectF EtikettFeld(const QRectF& r, int tag, const QString& etikett,
                       const QFontMetrics& fm) const;
    // The present moment's line, and what a move of it repaints.
    QRectF JetztLinie() const;
    QRect JetztBereich() const;
    QRectF Rechteck(const TTeil& t) const;
    QRect JetztBand() const;
    void Oeffne(const TStrecke* s);
    void ZeigeTeil(int minute);
    void Raender();
    QRectF Flaeche() const;
    double X(int tag) const;
    double Y(double minuteDesTages) const;
    QString Kopf(int tag, const QFontMetrics& fm, int breite) const;
    int FarbNr(const TStrecke& s) const;

    std::vector<TStrecke> m_strecken;
    std::vector<TStrecke> m_planminuten;
    TFarbfolge m_folge;
    QStringList m_ansagen;
    std::vector<int> m_ausnahmen;
    QStringList m_ausnahmeNamen;
    QDate m_montag;
    TMoment m_jetzt{-1, 0.0, QDate()};
    int m_cursor = -1;
    double m_links = 0, m_oben = 0; // room for the hour and day labels
};

// Full German weekday name of a day column, 0 Monday ... 6 Sunday.
QString WochentagName(int spalte);
