#include "app/TraySymbol.h"

#include "platform/core/HandlerGuard.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// Drawn on a grid of 16 units, scaled to the size asked for.
QPixmap Zeichne(TTrayZustand z, int groesse)
{
    QPixmap p(groesse, groesse);
    // A new pixmap has undefined content; without this, the area around the shapes would show
    // garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates and pen widths count in grid units: at size 32 the factor is 2, and
    // a pen of width 2 draws 4 pixels.
    g.scale(groesse / 16.0, groesse / 16.0);
    const QPen rand(QColor(40, 40, 40), 1.0);
    QPen zeichen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    g.setPen(rand);
    switch (z) {
    case TTrayZustand::Ohne:
        // A hollow ring: nothing in place.
        g.setBrush(Qt::NoBrush);
        // Half the pen lies outside the circle, so the ring reaches from 1 to 15 and is not cut
        // off at the edge.
        g.setPen(QPen(QColor(110, 110, 110), 2.0));
        g.drawEllipse(QRectF(2, 2, 12, 12));
        break;
    case TTrayZustand::Bereit:
        // A green disc with a check mark.
        g.setBrush(QColor(30, 140, 60));
        // The inset of 0.5 leaves room for half of the outline, so disc and outline fill the 16
        // units exactly.
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        g.setPen(zeichen);
        g.drawPolyline(QPolygonF({{4.0, 8.5}, {7.0, 11.5}, {12.0, 4.5}}));
        break;
    case TTrayZustand::Fehler: {
        // A red triangle with an exclamation mark.
        g.setBrush(QColor(200, 30, 30));
        g.drawPolygon(QPolygonF({{8.0, 0.5}, {15.5, 15.0}, {0.5, 15.0}}));
        g.setPen(zeichen);
        g.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
        // The round cap turns the single point into a dot 2 units across.
        g.drawPoint(QPointF(8, 12.5));
        break;
    }
    case TTrayZustand::Format: {
        // An amber diamond with a wave: the sound does not fit.
        g.setBrush(QColor(230, 150, 0));
        g.drawPolygon(QPolygonF({{8.0, 0.3}, {15.7, 8.0}, {8.0, 15.7}, {0.3, 8.0}}));
        // Two curves meet at (8, 8). Their control points lie 1.5 across and 3.5 up or down from
        // it, in one line, so the wave has no kink there.
        QPainterPath welle(QPointF(4, 8));
        welle.cubicTo(QPointF(5.5, 4.5), QPointF(6.5, 4.5), QPointF(8, 8));
        welle.cubicTo(QPointF(9.5, 11.5), QPointF(10.5, 11.5), QPointF(12, 8));
        g.setPen(zeichen);
        g.setBrush(Qt::NoBrush);
        g.drawPath(welle);
        break;
    }
    case TTrayZustand::Sofort:
        // A blue square with a hand-made arrow: switched by hand.
        g.setBrush(QColor(30, 80, 190));
        g.drawRect(QRectF(1, 1, 14, 14));
        g.setPen(zeichen);
        g.drawLine(QPointF(4, 8), QPointF(12, 8));
        g.drawPolyline(QPolygonF({{9.0, 5.0}, {12.0, 8.0}, {9.0, 11.0}}));
        break;
    }
    return p;
}

} // namespace

QIcon TraySymbolBild(TTrayZustand zustand)
{
    QIcon i;
    // Each size is drawn anew instead of scaled from one bitmap, which keeps the strokes sharp.
    for (int s : {16, 22, 24, 32, 48, 64})
        i.addPixmap(Zeichne(zustand, s));
    return i;
}

TTraySymbol::TTraySymbol(QObject* owner, TBefehle befehle)
    : QObject(owner), m_befehle(std::move(befehle))
{
    // No tray now: the program looks as it does without one.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_symbol = new QSystemTrayIcon(this);
    m_symbol->setObjectName(QStringLiteral("TraySymbol"));
    m_menue = new QMenu;
    m_menue->setObjectName(QStringLiteral("TrayMenue"));
    auto eintrag = [this](const QString& text, const char* name, std::function<void()>* befehl) {
        QAction* a = m_menue->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [befehl] {
            if (*befehl)
                Guarded(*befehl);
        });
        return a;
    };
    eintrag(QStringLiteral("Fenster &zeigen"), "TrayZeigen", &m_befehle.Zeigen);
    m_menue->addSeparator();
    // The main menu's texts and letters.
    eintrag(QStringLiteral("Ansage sofort &wechseln..."), "TraySofortwechseln",
            &m_befehle.Sofortwechseln);
    m_sofortBeenden = eintrag(QStringLiteral("S&ofortansage beenden"), "TraySofortbeenden",
                              &m_befehle.Sofortbeenden);
    m_sofortBeenden->setEnabled(false);
    m_menue->addSeparator();
    eintrag(QStringLiteral("&Beenden"), "TrayBeenden", &m_befehle.Beenden);
    m_symbol->setContextMenu(m_menue);
    connect(m_symbol, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if ((r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) &&
                    m_befehle.Zeigen)
                    Guarded(m_befehle.Zeigen);
            });
    m_symbol->setIcon(TraySymbolBild(m_zustand));
    m_symbol->show();
}

TTraySymbol::~TTraySymbol()
{
    delete m_symbol;
    // The menu's entries on the bus are freed only when their commands
    // leave the menu, not with the menu itself.
    if (m_menue)
        m_menue->clear();
    delete m_menue;
}

void TTraySymbol::Zeige(const QString& text, TTrayZustand zustand, bool sofortAktiv)
{
    // The state is kept without a tray too: what asks for it gets the same
    // answer either way.
    const bool neu = zustand != m_zustand;
    m_zustand = zustand;
    m_text = text;
    if (!m_symbol)
        return;
    if (m_symbol->toolTip() != text)
        m_symbol->setToolTip(text);
    // A new picture goes over the bus: only when the state changed.
    if (neu)
        m_symbol->setIcon(TraySymbolBild(zustand));
    m_sofortBeenden->setEnabled(sofortAktiv);
}
