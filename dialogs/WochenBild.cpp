#include "dialogs/WochenBild.h"

#include "platform/HandlerGuard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Distinct, not too dark, so that the tint and the black text stay readable.
const QRgb Palette[] = {0x4e79a7, 0xf28e2b, 0x59a14f, 0xe15759, 0x76b7b2, 0xedc948,
                        0xb07aa1, 0xff9da7, 0x9c755f, 0x86bcb6, 0xd4a6c8, 0x8cd17d};

QColor FarbeNr(int i)
{
    const int n = int(std::size(Palette));
    if (i < n)
        return QColor(Palette[i]);
    // Beyond the palette: hues spread by the golden angle.
    return QColor::fromHsv(int(std::fmod(i * 137.508, 360.0)), 150, 210);
}

} // namespace

QString WochentagName(int spalte)
{
    static const char* const namen[] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                        "Freitag", "Samstag",  "Sonntag"};
    return QString::fromUtf8(namen[((spalte % 7) + 7) % 7]);
}

TWochenBild::TWochenBild(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    Raender();
}

void TWochenBild::SetStrecken(std::vector<TStrecke> strecken, QStringList ausnahmeNamen)
{
    m_strecken = std::move(strecken);
    m_ausnahmeNamen = std::move(ausnahmeNamen);
    m_ansagen.clear();
    m_farben.clear();
    m_ausnahmen.clear();
    m_ausnahmeFarben.clear();
    m_sofortFarbe = Qt::white;
    bool sofort = false;
    int n = 0;
    for (const TStrecke& s : m_strecken) {
        if (s.Grund == TGrund::Ausnahme) {
            if (std::find(m_ausnahmen.begin(), m_ausnahmen.end(), s.Ausnahme) ==
                m_ausnahmen.end()) {
                m_ausnahmen.push_back(s.Ausnahme);
                m_ausnahmeFarben.push_back(FarbeNr(n++));
            }
        } else if (s.Grund == TGrund::Sofort) {
            if (!sofort) {
                sofort = true;
                m_sofortFarbe = FarbeNr(n++);
            }
        } else if (!s.Ansage.isEmpty() && !m_ansagen.contains(s.Ansage)) {
            m_farben.push_back(FarbeNr(n++));
            m_ansagen << s.Ansage;
        }
    }
    update();
}

void TWochenBild::SetWoche(const QDate& montag)
{
    if (montag != m_montag) {
        m_montag = montag;
        update();
    }
}

void TWochenBild::SetJetzt(const TMoment& jetzt)
{
    if (jetzt.Minute != m_jetzt.Minute || jetzt.Sekunde != m_jetzt.Sekunde) {
        m_jetzt = jetzt;
        update();
    }
}

QColor TWochenBild::Farbe(const QString& ansage) const
{
    const qsizetype i = m_ansagen.indexOf(ansage);
    return i < 0 ? QColor(Qt::white) : m_farben[size_t(i)];
}

QColor TWochenBild::AusnahmeFarbe(int ausnahme) const
{
    const auto it = std::find(m_ausnahmen.begin(), m_ausnahmen.end(), ausnahme);
    return it == m_ausnahmen.end() ? QColor(Qt::white)
                                   : m_ausnahmeFarben[size_t(it - m_ausnahmen.begin())];
}

QColor TWochenBild::Farbe(const TStrecke& s) const
{
    switch (s.Grund) {
    case TGrund::Eintrag:
        return Farbe(s.Ansage);
    case TGrund::Ausnahme:
        return AusnahmeFarbe(s.Ausnahme);
    case TGrund::Sofort:
        return m_sofortFarbe;
    case TGrund::Bleibt:
        return Hell(Farbe(s.Ansage));
    case TGrund::Leer:
        break;
    }
    return Qt::white;
}

QColor TWochenBild::Hell(const QColor& c)
{
    // Two thirds of the way to white.
    return QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
}

void TWochenBild::Raender()
{
    const QFontMetrics fm(font());
    m_links = fm.horizontalAdvance(QStringLiteral("00:00")) + 8;
    m_oben = fm.height() + 6;
}

QRectF TWochenBild::Flaeche() const
{
    return QRectF(m_links, m_oben, std::max(1.0, width() - m_links - 1),
                  std::max(1.0, height() - m_oben - 1));
}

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

int TWochenBild::MinuteAn(const QPoint& p) const
{
    const QRectF f = Flaeche();
    if (p.x() < f.left() || p.y() < f.top() || p.y() >= f.bottom())
        return -1;
    int tag = 0;
    while (tag < 7 && p.x() >= X(tag + 1))
        ++tag;
    if (tag >= 7)
        return -1;
    const int m = int((p.y() - f.top()) * 1440.0 / f.height());
    return tag * 1440 + std::clamp(m, 0, 1439);
}

const TStrecke* TWochenBild::StreckeAn(const QPoint& p) const
{
    return StreckeBei(MinuteAn(p));
}

const TStrecke* TWochenBild::StreckeBei(int m) const
{
    if (m < 0)
        return nullptr;
    auto it = std::lower_bound(m_strecken.begin(), m_strecken.end(), m,
                               [](const TStrecke& s, int minute) { return s.Bis < minute; });
    return it != m_strecken.end() && it->Von <= m ? &*it : nullptr;
}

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

void TWochenBild::paintEvent(QPaintEvent*)
{
    Guarded([this] {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        const QRectF f = Flaeche();
        p.fillRect(f, Qt::white);

        for (const TStrecke& s : m_strecken) {
            if (s.Grund == TGrund::Leer)
                continue;
            const QColor c = Farbe(s);
            for (int tag = s.Von / 1440; tag <= s.Bis / 1440; ++tag) {
                const int von = std::max(s.Von, tag * 1440) - tag * 1440;
                const int bis = std::min(s.Bis, tag * 1440 + 1439) - tag * 1440;
                p.fillRect(QRectF(X(tag), Y(von), X(tag + 1) - X(tag), Y(bis + 1) - Y(von)), c);
            }
        }

        // Hour lines, labelled as often as the height leaves room.
        const QFontMetrics fm(font());
        const double stunde = f.height() / 24.0;
        int schritt = 1;
        while (schritt < 12 && stunde * schritt < fm.height())
            schritt *= 2;
        for (int h = 0; h <= 24; ++h) {
            const double y = std::round(Y(h * 60.0));
            // Lines as one-pixel rectangles: far cheaper than stroked lines.
            p.fillRect(QRectF(f.left(), y, f.width(), 1.0), QColor(0, 0, 0, h % 6 == 0 ? 110 : 45));
            if (h % schritt == 0 && h < 24) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(QRectF(0, y - fm.height() / 2.0, f.left() - 4, fm.height()),
                           Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
            }
        }
        for (int tag = 0; tag <= 7; ++tag) {
            p.fillRect(QRectF(X(tag), f.top(), 1.0, f.height()), QColor(0, 0, 0, 110));
            if (tag < 7) {
                p.setPen(palette().color(QPalette::WindowText));
                const int breite = int(X(tag + 1) - X(tag)) - 2;
                QString kopf = WochentagName(tag);
                if (m_montag.isValid()) {
                    const QString datum = m_montag.addDays(tag).toString(QStringLiteral(" dd.MM."));
                    // Narrow columns keep the date and shorten the day.
                    kopf = fm.horizontalAdvance(kopf + datum) <= breite ? kopf + datum
                                                                        : kopf.left(2) + datum;
                }
                p.drawText(QRectF(X(tag), 0, X(tag + 1) - X(tag), f.top()), Qt::AlignCenter,
                           fm.elidedText(kopf, Qt::ElideRight, breite));
            }
        }

        if (m_jetzt.Minute >= 0) {
            const int tag = (m_jetzt.Minute % MinutenProWoche) / 1440;
            const double y = Y(m_jetzt.Minute % 1440 + m_jetzt.Sekunde / 60.0);
            p.fillRect(QRectF(X(tag), y - 1.0, X(tag + 1) - X(tag), 2.0), Qt::black);
        }
    });
}

void TWochenBild::mouseDoubleClickEvent(QMouseEvent* e)
{
    Guarded([&] {
        const TStrecke* s = StreckeAn(e->position().toPoint());
        // The callback may hand this picture new stretches: take the index first.
        const int eintrag = s && s->Grund == TGrund::Eintrag ? s->Eintrag : -1;
        if (eintrag >= 0 && OnEintrag)
            OnEintrag(eintrag);
    });
}

bool TWochenBild::event(QEvent* e)
{
    if (e->type() == QEvent::FontChange)
        Raender();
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
