#pragma once
// The program's symbol in the desktop's tray while it runs: the status line
// as its tooltip, the state as its picture, and a menu of the commands one
// needs without the window. Without a tray nothing of it shows.
#include "schedule/Fensterstand.h"

#include <QIcon>
#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The picture of a state: each state its own shape as well as its colour.
QIcon TraySymbolBild(TTrayZustand zustand);

class TTraySymbol : public QObject
{
    Q_OBJECT
public:
    struct TBefehle
    {
        std::function<void()> Zeigen, Sofortwechseln, Sofortbeenden, Beenden;
    };
    TTraySymbol(QObject* owner, TBefehle befehle);
    ~TTraySymbol() override;

    void Zeige(const QString& text, TTrayZustand zustand, bool sofortAktiv);
    TTrayZustand Zustand() const { return m_zustand; }
    // The tooltip's text, kept without a tray as well.
    const QString& Text() const { return m_text; }
    QSystemTrayIcon* Symbol() const { return m_symbol; }
    QMenu* Menue() const { return m_menue; }

private:
    TBefehle m_befehle;
    QSystemTrayIcon* m_symbol = nullptr;
    QMenu* m_menue = nullptr;
    QAction* m_sofortBeenden = nullptr;
    TTrayZustand m_zustand = TTrayZustand::Ohne;
    QString m_text;
};
