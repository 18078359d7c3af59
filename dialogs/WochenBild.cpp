/*
 * Draws a week as seven day columns, Monday first, and lets mouse and keyboard move through it.
 * Moments are minutes counted from Monday 00:00, and stretches include both their first and their
 * last minute. SetStrecken stores the stretches and settles their colour numbers; X, Y and
 * Rechteck turn minutes into pixels, MinuteAn turns pixels back. Painting and partial repaints use
 * this same geometry, so a change to it reaches both. The mouse looks stretches up in m_strecken,
 * the cursor in Planminuten().
 */
#include "dialogs/WochenBild.h"

#include "platform/core/HandlerGuard.h"

#include <QAccessible>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// The colours of Okabe and Ito without their black: told apart also with
// red-green colour blindness.
const QRgb Farben[] = {0xe69f00, 0x56b4e9, 0x009e73, 0xf0e442, 0x0072b2, 0xd55e00, 0xcc79a7};
// Used once the plain colours have run out. Seven plain colours and six hatched rounds give 49
// different looks; number 49 looks like number 7 again.
const Qt::BrushStyle Schraffuren[] = {Qt::BDiagPattern, Qt::FDiagPattern, Qt::DiagCrossPattern,
                                      Qt::HorPattern,   Qt::VerPattern,   Qt::CrossPattern};
constexpr int AnzahlFarben = int(std::size(Farben));

// Qt's raster engine fills with its thread pool from 96 scan lines on;
// fills are made in bands below that.
constexpr double Band = 64.0;

// A height of 150 is filled as 64, 64 and 22. An empty rectangle fills nothing, so callers may
// pass an intersection unchecked.
void Fuelle(QPainter& p, const QRectF& r, const QBrush& b)
{
    for (double y = r.top(); y < r.bottom(); y += Band)
        p.fillRect(QRectF(r.left(), y, r.width(), std::min(Band, r.bottom() - y)), b);
}

// A path that ends in a slash has no file name and is returned whole.
QString Dateiname(const QString& pfad)
{
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

QString Uhrzeit(int minuteDesTages)
{
    return QStringLiteral("%1:%2")
        .arg(minuteDesTages / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteDesTages % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// One counter numbers files, exceptions and the immediate announcement, so none of them share a
// number. Entries a.wav and b.wav and an exception playing c.wav give a.wav 0, b.wav 1, the
// exception 2, c.wav 3 and the immediate announcement 4. The entries come first, so adding an
// exception leaves their colours alone.
TFarbfolge TFarbfolge::Aus(const TPlanSicht& plan)
{
    TFarbfolge f;
    int n = 0;
    auto datei = [&](const QString& a) {
        if (!a.isEmpty() && !f.Datei.contains(a))
            f.Datei.insert(a, n++);
    };
    for (const auto& e : plan.Eintraege())
        datei(e->Ansage);
    for (const TAusnahme& a : plan.Ausnahmen()) {
        f.Ausnahme.push_back(n++);
        datei(a.Ansage);
    }
    f.Sofort = n++;
    datei(plan.Sofort().Ansage);
    return f;
}

QString WochentagName(int spalte)
{
    static const char* const namen[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
    // The second modulo brings negative columns into range: -1 becomes 6, Sonntag.
    return QString::fromUtf8(namen[((spalte % 7) + 7) % 7]);
}

TWochenBild::TWochenBild(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole exposed rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    Raender();
}

void TWochenBild::SetStrecken(std::vector<TStrecke> strecken, QStringList ausnahmeNamen,
                              TFarbfolge folge, std::vector<TStrecke> planminuten)
{
    m_strecken = std::move(strecken);
    m_planminuten = std::move(planminuten);
    m_ausnahmeNamen = std::move(ausnahmeNamen);
    m_folge = std::move(folge);
    // Without a plan's order: in the order the stretches show them.
    if (m_folge.Datei.isEmpty() && m_folge.Ausnahme.empty() && m_folge.Sofort < 0) {
        int n = 0;
        for (const TStrecke& s : m_strecken) {
            if (s.Grund == TGrund::Ausnahme) {
                // Slots that are only passed over keep -1, which means "no number" and is drawn
                // white.
                if (size_t(s.Ausnahme) >= m_folge.Ausnahme.size())
                    m_folge.Ausnahme.resize(size_t(s.Ausnahme) + 1, -1);
                if (m_folge.Ausnahme[size_t(s.Ausnahme)] < 0)
                    m_folge.Ausnahme[size_t(s.Ausnahme)] = n++;
            } else if (s.Grund == TGrund::Sofort) {
                if (m_folge.Sofort < 0)
                    m_folge.Sofort = n++;
            } else if (!s.Ansage.isEmpty() && !m_folge.Datei.contains(s.Ansage)) {
                m_folge.Datei.insert(s.Ansage, n++);
            }
        }
    }
    // What the picture shows, each once, in colour order.
    QHash<QString, bool> dateien;
    // Files played by an exception or by the immediate announcement are left out of m_ansagen,
    // because those stretches take the colour of their reason and not of the file.
    std::vector<bool> ausnahmen(m_folge.Ausnahme.size());
    for (const TStrecke& s : m_strecken) {
        if (s.Grund == TGrund::Ausnahme) {
            if (size_t(s.Ausnahme) < ausnahmen.size())
                ausnahmen[size_t(s.Ausnahme)] = true;
        } else if (s.Grund != TGrund::Sofort && !s.Ansage.isEmpty()) {
            dateien.insert(s.Ansage, true);
        }
    }
    // The keys of a QHash come in no fixed order, so the sort is what makes the list stable. Files
    // without a number go to the end.
    m_ansagen = dateien.keys();
    std::sort(m_ansagen.begin(), m_ansagen.end(), [this](const QString& a, const QString& b) {
        return m_folge.Datei.value(a, INT_MAX) < m_folge.Datei.value(b, INT_MAX);
    });
    m_ausnahmen.clear();
    for (size_t i = 0; i < ausnahmen.size(); ++i)
        if (ausnahmen[i])
            m_ausnahmen.push_back(int(i));
    std::sort(m_ausnahmen.begin(), m_ausnahmen.end(), [this](int a, int b) {
        return m_folge.Ausnahme[size_t(a)] < m_folge.Ausnahme[size_t(b)];
    });
    update();
    // The cursor stays on its minute, but what lies under it may have changed, so its description
    // is renewed.
    ZeigeTeil(m_cursor);
}

void TWochenBild::SetWoche(const QDate& montag)
{
    if (montag != m_montag) {
        m_montag = montag;
        // A tooltip about the week before would name the wrong day.
        if (QToolTip::isVisible())
            QToolTip::hideText();
        update();
        ZeigeTeil(m_cursor);
    }
}

// An empty rectangle means that no present time is set. Otherwise the line is two pixels high and
// centred on the moment, hence the 1.0 taken off. With the area starting at 20 and 720 high,
// 10:00:30 lies at 320.25 and the line starts at 319.
QRectF TWochenBild::JetztLinie() const
{
    if (m_jetzt.Minute < 0)
        return QRectF();
    const int tag = (m_jetzt.Minute % MinutenProWoche) / 1440;
    // On whole pixels, as the raster engine fills it anyway: a minute that
    // leaves it on its rows changes nothing on the screen.
    const double y = std::round(Y(m_jetzt.Minute % 1440 + m_jetzt.Sekunde / 60.0) - 1.0);
    return QRectF(X(tag), y, X(tag + 1) - X(tag), 2.0);
}

QRect TWochenBild::JetztBand() const
{
    const QRectF linie = JetztLinie();
    return linie.isEmpty() ? QRect() : linie.toAlignedRect().adjusted(-1, -2, 1, 2);
}

// The area to repaint for the line at its present place. EtikettFeld shifts a name only while the
// line starts less than one text height and four pixels below the top of the stretch; the limit
// here is wider, so the whole part is repainted whenever its name may move.
QRect TWochenBild::JetztBereich() const
{
    QRect band = JetztBand();
    const int minute = m_jetzt.Minute % MinutenProWoche;
    const TStrecke* s = band.isEmpty() ? nullptr : StreckeBei(minute);
    if (!s)
        return band;
    // Near the top of its stretch the line moves the stretch's name.
    const int tag = minute / 1440;
    const QRectF r = Rechteck(TTeil{tag, std::max(s->Von, tag * 1440) - tag * 1440,
                                    std::min(s->Bis, tag * 1440 + 1439) - tag * 1440});
    if (band.top() <= r.top() + 2 * QFontMetrics(font()).height() + 6)
        band |= r.toAlignedRect();
    return band;
}

void TWochenBild::SetJetzt(const TMoment& jetzt)
{
    // The old area has to be taken before m_jetzt changes, or the old line would stay on the
    // screen.
    const QRectF linie = JetztLinie();
    const QRect bereich = JetztBereich();
    m_jetzt = jetzt;
    // Most minutes move the line by less than a pixel: those repaint
    // nothing, and the X server is not asked for a frame.
    if (JetztLinie() != linie) {
        update(bereich);
        update(JetztBereich());
    }
}

// Numbers wrap round in both directions: 7 gives the first colour, -1 the last.
QColor TWochenBild::Palette(int n)
{
    return QColor(Farben[((n % AnzahlFarben) + AnzahlFarben) % AnzahlFarben]);
}

// Numbers 0 to 6 are plain, 7 to 13 get the first hatching. 15 is in round 2 and gets
// Qt::FDiagPattern.
Qt::BrushStyle TWochenBild::Schraffur(int n)
{
    const int runde = std::max(0, n) / AnzahlFarben;
    return runde == 0 ? Qt::SolidPattern : Schraffuren[(runde - 1) % int(std::size(Schraffuren))];
}

int TWochenBild::PaletteGroesse()
{
    return AnzahlFarben;
}

// Returns -1 when there is no colour. An exception is coloured by its own number whatever file it
// plays. The cast to size_t turns a negative index into a huge one, which the bounds check then
// rejects.
int TWochenBild::FarbNr(const TStrecke& s) const
{
    switch (s.Grund) {
    case TGrund::Eintrag:
    case TGrund::Bleibt:
        return m_folge.Datei.value(s.Ansage, -1);
    case TGrund::Ausnahme:
        return size_t(s.Ausnahme) < m_folge.Ausnahme.size() ? m_folge.Ausnahme[size_t(s.Ausnahme)]
                                                            : -1;
    case TGrund::Sofort:
        return m_folge.Sofort;
    case TGrund::Leer:
        break;
    }
    return -1;
}

QColor TWochenBild::Farbe(const QString& ansage) const
{
    const int n = m_folge.Datei.value(ansage, -1);
    return n < 0 ? QColor(Qt::white) : Palette(n);
}

QColor TWochenBild::AusnahmeFarbe(int ausnahme) const
{
    const int n =
        size_t(ausnahme) < m_folge.Ausnahme.size() ? m_folge.Ausnahme[size_t(ausnahme)] : -1;
    return n < 0 ? QColor(Qt::white) : Palette(n);
}

QColor TWochenBild::SofortFarbe() const
{
    return m_folge.Sofort < 0 ? QColor(Qt::white) : Palette(m_folge.Sofort);
}

// A stretch in which the announcement merely stays gets the paler tone of the same file, so the
// two are seen to belong together.
QColor TWochenBild::Farbe(const TStrecke& s) const
{
    const int n = FarbNr(s);
    if (n < 0)
        return Qt::white;
    return s.Grund == TGrund::Bleibt ? Hell(Palette(n)) : Palette(n);
}

// Translucent black over the colour. For the first round the style is solid, which paintEvent must
// skip, as it would darken the whole stretch.
QBrush TWochenBild::Muster(const TStrecke& s) const
{
    const int n = FarbNr(s);
    return n < 0 ? QBrush() : QBrush(QColor(0, 0, 0, 120), Schraffur(n));
}

// 0xe69f00, that is 230, 159, 0, becomes 246, 223, 170.
QColor TWochenBild::Hell(const QColor& c)
{
    // Two thirds of the way to white.
    return QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
}

// The margins depend on the font and have to be worked out again when it changes, which event
// does.
void TWochenBild::Raender()
{
    const QFontMetrics fm(font());
    m_links = fm.horizontalAdvance(QStringLiteral("00:00")) + 8;
    m_oben = fm.height() + 6;
}

QSize TWochenBild::minimumSizeHint() const
{
    // Each day keeps its date in the header, whatever the font.
    const QFontMetrics fm(font());
    const int tag = fm.horizontalAdvance(QStringLiteral("28.12.")) + 6;
    return {int(m_links) + 7 * tag + 2, std::max(200, int(m_oben) + 12 * fm.height())};
}

// The width from which each header has room for the two-letter day beside the date; below it Kopf
// may fall back to the bare date.
int TWochenBild::NamenBreite() const
{
    const QFontMetrics fm(font());
    int tag = 0;
    for (int t = 0; t < 7; ++t)
        tag = std::max(tag,
                       fm.horizontalAdvance(WochentagName(t).left(2) + QStringLiteral(" 28.12.")));
    // Kopf's room in a column, and a pixel for the rounding of X.
    return int(std::ceil(m_links)) + 7 * (tag + 3) + 2;
}

// The one pixel kept free at the right and at the bottom holds the closing grid lines at X(7) and
// Y(1440). The lower limit of 1.0 keeps MinuteAn from dividing by zero in a tiny widget.
QRectF TWochenBild::Flaeche() const
{
    return QRectF(m_links, m_oben, std::max(1.0, width() - m_links - 1),
                  std::max(1.0, height() - m_oben - 1));
}

// Rounded, so that one column's right edge is exactly the next one's left edge. 7 is allowed and
// gives the right edge of Sunday.
double TWochenBild::X(int tag) const
{
    const QRectF f = Flaeche();
    return std::round(f.left() + f.width() * tag / 7.0);
}

double TWochenBild::Y(double minuteDesTages) const
{
    const QRectF f = Flaeche();
    return f.top() + f.height() * minuteDesTages / 1440.0;
}

QPointF TWochenBild::Punkt(int minute, double sekunde) const
{
    const int tag = minute / 1440;
    return QPointF((X(tag) + X(tag + 1)) / 2.0, Y(minute % 1440 + sekunde / 60.0));
}

// The reverse of X and Y, or -1 outside the days. The columns are compared with the rounded X, so
// a click falls into the day that is drawn there. With the area starting at 20 and 720 high, row
// 380 is (380.5 - 20) * 2 = minute 721, 12:01.
int TWochenBild::MinuteAn(const QPoint& p) const
{
    const QRectF f = Flaeche();
    // A pixel shows the fill that covers its centre.
    const double y = p.y() + 0.5;
    if (p.x() < f.left() || y < f.top() || y >= f.bottom())
        return -1;
    int tag = 0;
    while (tag < 7 && p.x() >= X(tag + 1))
        ++tag;
    if (tag >= 7)
        return -1;
    const int m = int(std::floor((y - f.top()) * 1440.0 / f.height()));
    return tag * 1440 + std::clamp(m, 0, 1439);
}

const TStrecke* TWochenBild::StreckeAn(const QPoint& p) const
{
    return StreckeBei(MinuteAn(p));
}

// Binary search for the first stretch that ends at or after m; it needs m_strecken in order of
// time and without overlaps. With 0 to 479 and 540 to 1079, minute 500 finds the second, which
// starts too late, so the result is null. The pointer leads into m_strecken and is void after the
// next SetStrecken.
const TStrecke* TWochenBild::StreckeBei(int m) const
{
    if (m < 0)
        return nullptr;
    auto it = std::lower_bound(m_strecken.begin(), m_strecken.end(), m,
                               [](const TStrecke& s, int minute) { return s.Bis < minute; });
    return it != m_strecken.end() && it->Von <= m ? &*it : nullptr;
}

// The minute must not be negative; event filters out -1 before calling.
QString TWochenBild::Beschreibung(int minute) const
{
    QString t = WochentagName(minute / 1440) + u' ';
    if (m_montag.isValid())
        t += m_montag.addDays(minute / 1440).toString(QStringLiteral("dd.MM. "));
    t += ZeitAlsText((minute % 1440) / 1440.0);
    const TStrecke* s = StreckeBei(minute);
    if (!s || s->Grund == TGrund::Leer)
        return t + QStringLiteral("\nnoch nichts kopiert");
    t += u'\n' + s->Ansage;
    if (s->Grund == TGrund::Bleibt)
        t += QStringLiteral(" (bleibt)");
    else if (s->Grund == TGrund::Ausnahme)
        t += QStringLiteral(" (Ausnahme %1)").arg(m_ausnahmeNamen.value(s->Ausnahme));
    else if (s->Grund == TGrund::Sofort)
        t += QStringLiteral(" (Sofortansage)");
    return t;
}

// The same search as StreckeBei, but in the list that the cursor, its description and the Enter
// key go by.
const TStrecke* TWochenBild::PlanStreckeBei(int m) const
{
    if (m < 0)
        return nullptr;
    const std::vector<TStrecke>& liste = Planminuten();
    auto it = std::lower_bound(liste.begin(), liste.end(), m,
                               [](const TStrecke& s, int minute) { return s.Bis < minute; });
    return it != liste.end() && it->Von <= m ? &*it : nullptr;
}

// The piece of a stretch that lies on the minute's own day, in minutes of that day. For a stretch
// from 1380 to 1499, minute 1450 gives day 1, 0 to 59. Where there is no stretch, the piece is
// that single minute.
TWochenBild::TTeil TWochenBild::TeilBei(int minute) const
{
    TTeil t;
    t.Tag = minute / 1440;
    const TStrecke* s = PlanStreckeBei(minute);
    const int anfang = t.Tag * 1440;
    t.Von = s ? std::max(s->Von, anfang) - anfang : minute % 1440;
    t.Bis = s ? std::min(s->Bis, anfang + 1439) - anfang : minute % 1440;
    return t;
}

// Bis is still part of the piece, so the lower edge is the start of the minute after it.
QRectF TWochenBild::Rechteck(const TTeil& t) const
{
    return QRectF(X(t.Tag), Y(t.Von), X(t.Tag + 1) - X(t.Tag), Y(t.Bis + 1) - Y(t.Von));
}

void TWochenBild::SetCursor(int minute)
{
    minute = std::clamp(minute, 0, MinutenProWoche - 1);
    // The frame is erased at the old piece and drawn at the new one, so both are repainted, before
    // and after m_cursor changes.
    if (m_cursor >= 0)
        update(Rechteck(TeilBei(m_cursor)).toAlignedRect().adjusted(-3, -3, 3, 3));
    m_cursor = minute;
    update(Rechteck(TeilBei(m_cursor)).toAlignedRect().adjusted(-3, -3, 3, 3));
    ZeigeTeil(m_cursor);
}

QString TWochenBild::CursorBeschreibung() const
{
    if (m_cursor < 0)
        return QString();
    const TTeil t = TeilBei(m_cursor);
    QString text = WochentagName(t.Tag);
    if (m_montag.isValid())
        text += m_montag.addDays(t.Tag).toString(QStringLiteral(" dd.MM."));
    // The end shown is the last minute included: 480 to 1019 reads 08:00–16:59.
    text +=
        QStringLiteral(", ") + Uhrzeit(t.Von) + u'\u2013' + Uhrzeit(t.Bis) + QStringLiteral(": ");
    const TStrecke* s = PlanStreckeBei(m_cursor);
    if (!s || s->Grund == TGrund::Leer)
        return text + QStringLiteral("noch nichts kopiert");
    text += s->Ansage;
    switch (s->Grund) {
    case TGrund::Eintrag:
        return text + QStringLiteral(" (Eintrag)");
    case TGrund::Bleibt:
        return text + QStringLiteral(" (bleibt)");
    case TGrund::Ausnahme:
        return text + QStringLiteral(" (Ausnahme %1)").arg(m_ausnahmeNamen.value(s->Ausnahme));
    case TGrund::Sofort:
        return text + QStringLiteral(" (Sofortansage)");
    case TGrund::Leer:
        break;
    }
    return text;
}

// Screen readers hear of a change only when the text differs; OnCursor is called either way.
// Before the cursor is first set nothing happens.
void TWochenBild::ZeigeTeil(int minute)
{
    if (minute < 0)
        return;
    const QString text = CursorBeschreibung();
    if (accessibleDescription() != text) {
        setAccessibleDescription(text);
        if (QAccessible::isActive()) {
            QAccessibleEvent ev(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&ev);
        }
    }
    if (OnCursor)
        OnCursor();
}

// Only stretches that come from an entry open something; for others, and for null, the call does
// nothing.
void TWochenBild::Oeffne(const TStrecke* s)
{
    // The callback may hand this picture new stretches: take the index first.
    const int eintrag = s && s->Grund == TGrund::Eintrag ? s->Eintrag : -1;
    if (eintrag >= 0 && OnEintrag)
        OnEintrag(eintrag);
}

QString TWochenBild::Etikett(const QString& ansage, const QFontMetrics& fm, int breite)
{
    // "buero.wav" and "buero_freitag.wav" differ at their start.
    QString name = QFileInfo(ansage).completeBaseName();
    // A file called just ".wav" has an empty base name and is shown with its suffix.
    if (name.isEmpty())
        name = Dateiname(ansage);
    return fm.elidedText(name, Qt::ElideRight, breite);
}

// A null rectangle tells paintEvent to leave the name out. With r from 100 to 200, a text height
// of 15 and the line from 105 to 107, the name moves from 101 to 110. The three pixels keep the
// text clear of the line.
QRectF TWochenBild::EtikettFeld(const QRectF& r, int tag, const QString& etikett,
                                const QFontMetrics& fm) const
{
    QRectF feld(r.left() + 3, r.top() + 1, fm.horizontalAdvance(etikett), fm.height());
    const QRectF linie = JetztLinie();
    if (linie.isEmpty() || tag != (m_jetzt.Minute % MinutenProWoche) / 1440 ||
        !(feld.top() - 3 < linie.bottom() && linie.top() < feld.bottom() + 3))
        return feld;
    // The line would strike the name out: below it, else above it.
    if (linie.bottom() + 3 + fm.height() <= r.bottom() - 1)
        feld.moveTop(linie.bottom() + 3);
    else if (linie.top() - 3 - fm.height() >= r.top() + 1)
        feld.moveTop(linie.top() - 3 - fm.height());
    else
        return QRectF();
    return feld;
}

// The long form, the two-letter day and the bare date are tried in turn. The date is returned even
// when it is too wide.
QString TWochenBild::Kopf(int tag, const QFontMetrics& fm, int breite) const
{
    const QString name = WochentagName(tag);
    if (!m_montag.isValid())
        return fm.elidedText(name, Qt::ElideRight, breite);
    // Narrow columns keep the date and shorten the day.
    const QString datum = m_montag.addDays(tag).toString(QStringLiteral("dd.MM."));
    for (const QString& k : {name + u' ' + datum, name.left(2) + u' ' + datum, datum})
        if (fm.horizontalAdvance(k) <= breite)
            return k;
    return datum;
}

QString TWochenBild::Kopf(int tag) const
{
    // The same width as in paintEvent, so this is the text the header really shows.
    return Kopf(tag, QFontMetrics(font()), int(X(tag + 1) - X(tag)) - 2);
}

// Layers are painted from back to front: background, stretches, grid, present time, cursor frame.
// Only what touches the exposed rectangle is filled, since SetJetzt and SetCursor ask for small
// areas.
void TWochenBild::paintEvent(QPaintEvent* e)
{
    Guarded([&] {
        QPainter p(this);
        const QRectF neu = e->rect();
        Fuelle(p, neu, palette().color(QPalette::Window));
        const QRectF f = Flaeche();
        Fuelle(p, f & neu, Qt::white);
        const QFontMetrics fm(font());

        for (const TStrecke& s : m_strecken) {
            if (s.Grund == TGrund::Leer)
                continue;
            const QColor c = Farbe(s);
            const QBrush muster = Muster(s);
            // A stretch that runs past midnight is drawn as one rectangle per day.
            for (int tag = s.Von / 1440; tag <= s.Bis / 1440; ++tag) {
                const int von = std::max(s.Von, tag * 1440) - tag * 1440;
                const int bis = std::min(s.Bis, tag * 1440 + 1439) - tag * 1440;
                const QRectF r = Rechteck(TTeil{tag, von, bis});
                const QRectF sichtbar = r & neu;
                if (sichtbar.isEmpty())
                    continue;
                Fuelle(p, sichtbar, c);
                if (muster.style() != Qt::SolidPattern && muster.style() != Qt::NoBrush)
                    Fuelle(p, sichtbar, muster);
                // Tall enough: the file's name, in black or white as reads better.
                if (r.height() >= fm.height() + 2 && r.width() > 12) {
                    // 0x0072b2 has a lightness of about 0.35 and gets white text, 0x56b4e9 about
                    // 0.63 and gets black.
                    const bool dunkel = c.lightnessF() < 0.45;
                    p.setPen(dunkel ? Qt::white : Qt::black);
                    const QString etikett = Etikett(s.Ansage, fm, int(r.width()) - 5);
                    // Placed by the full rectangle and not by its exposed part, so a partial
                    // repaint puts the name in the same spot.
                    const QRectF feld = EtikettFeld(r, tag, etikett, fm);
                    if (!feld.isNull())
                        p.drawText(feld, Qt::AlignLeft | Qt::AlignTop, etikett);
                }
            }
        }

        // Hour lines, labelled as often as the height leaves room.
        const double stunde = f.height() / 24.0;
        // With 10 pixels an hour and a text height of 15 the step becomes 2, a label every two
        // hours.
        int schritt = 1;
        while (schritt < 12 && stunde * schritt < fm.height())
            schritt *= 2;
        for (int h = 0; h <= 24; ++h) {
            const double y = std::round(Y(h * 60.0));
            // Lines as one-pixel rectangles: far cheaper than stroked lines.
            const QRectF linie(f.left(), y, f.width(), 1.0);
            if (linie.intersects(neu))
                p.fillRect(linie, QColor(0, 0, 0, h % 6 == 0 ? 110 : 45));
            if (h % schritt == 0 && h < 24) {
                const QRectF r(0, y - fm.height() / 2.0, f.left() - 4, fm.height());
                if (r.intersects(neu)) {
                    p.setPen(palette().color(QPalette::WindowText));
                    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                               QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
                }
            }
        }
        // Eight lines for seven days: the last one closes Sunday and has no header.
        for (int tag = 0; tag <= 7; ++tag) {
            Fuelle(p, QRectF(X(tag), f.top(), 1.0, f.height()) & neu, QColor(0, 0, 0, 110));
            const QRectF kopf(X(tag), 0, X(tag + 1) - X(tag), f.top());
            if (tag < 7 && kopf.intersects(neu)) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(kopf, Qt::AlignCenter, Kopf(tag, fm, int(kopf.width()) - 2));
            }
        }

        if (m_jetzt.Minute >= 0)
            p.fillRect(JetztLinie(), Qt::black);

        if (m_cursor >= 0 && hasFocus()) {
            // Inside the stretch, clear of its last pixel column.
            const QRectF r = Rechteck(TeilBei(m_cursor)).adjusted(3, 2, -4, -2);
            p.setPen(QPen(palette().color(QPalette::Highlight), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    });
}

void TWochenBild::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Goes by the stretch drawn under the mouse, while the Enter key goes by PlanStreckeBei.
    Guarded([&] { Oeffne(StreckeAn(e->position().toPoint())); });
}

void TWochenBild::mousePressEvent(QMouseEvent* e)
{
    const int m = MinuteAn(e->position().toPoint());
    if (m >= 0)
        Guarded([&] { SetCursor(m); });
    QWidget::mousePressEvent(e);
}

void TWochenBild::keyPressEvent(QKeyEvent* e)
{
    // Arrow keys on the number pad carry KeypadModifier and must still work; other combinations
    // are left to the base class.
    if (e->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    Guarded([&] {
        const int c = m_cursor < 0 ? 0 : m_cursor;
        const TTeil t = TeilBei(c);
        const int anfang = t.Tag * 1440;
        switch (e->key()) {
        case Qt::Key_Left:
            // Left and right keep the time of day and stop at Monday and Sunday.
            SetCursor(t.Tag > 0 ? c - 1440 : c);
            break;
        case Qt::Key_Right:
            SetCursor(t.Tag < 6 ? c + 1440 : c);
            break;
        case Qt::Key_Up:
            // Up and down go from piece to piece within the day. From minute 600 in a piece from
            // 480 to 1019, up leads to the start of the piece holding 479, down to 1020. At the
            // first or last piece the cursor stays.
            SetCursor(t.Von > 0 ? anfang + TeilBei(anfang + t.Von - 1).Von : c);
            break;
        case Qt::Key_Down:
            SetCursor(t.Bis < 1439 ? anfang + t.Bis + 1 : c);
            break;
        case Qt::Key_Home:
            SetCursor(anfang);
            break;
        case Qt::Key_End:
            SetCursor(anfang + TeilBei(anfang + 1439).Von);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Oeffne(PlanStreckeBei(c));
            break;
        default:
            e->ignore();
            return;
        }
        e->accept();
    });
    // Keys not used here were marked as ignored above and go on to the base class.
    if (!e->isAccepted())
        QWidget::keyPressEvent(e);
}

void TWochenBild::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    // On first focus the cursor starts at the present time, or at Monday 00:00 without one. Later
    // it is set to its old place, which draws the frame again.
    if (m_cursor < 0)
        SetCursor(m_jetzt.Minute >= 0 ? m_jetzt.Minute % MinutenProWoche : 0);
    else
        SetCursor(m_cursor);
}

void TWochenBild::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // The frame is drawn only with focus, so its area is repainted to remove it.
    if (m_cursor >= 0)
        update(Rechteck(TeilBei(m_cursor)).toAlignedRect().adjusted(-3, -3, 3, 3));
}

bool TWochenBild::event(QEvent* e)
{
    if (e->type() == QEvent::FontChange) {
        // The margins come first, because minimumSizeHint, which updateGeometry makes the layout
        // ask for again, reads them.
        Raender();
        updateGeometry();
    }
    if (e->type() == QEvent::ToolTip) {
        Guarded([&] {
            auto* h = static_cast<QHelpEvent*>(e);
            const int m = MinuteAn(h->pos());
            if (m < 0)
                QToolTip::hideText();
            else
                QToolTip::showText(h->globalPos(), Beschreibung(m), this);
        });
        return true;
    }
    return QWidget::event(e);
}
