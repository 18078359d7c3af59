#pragma once
// Notifications of the desktop (org.freedesktop.Notifications on the session
// bus) for what goes wrong or right again while nobody looks at the window.
// Without a session bus or a notification service nothing is shown, and
// never a message box.
#include "schedule/Fensterstand.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

enum class TAnlass
{
    KopieFehlgeschlagen,
    KopieGehtWieder,
    SofortansageBeendet,
    FormatAbweichend,
    SperreUebernommen,
    AnsageStill,
    KalenderNichtLesbar
};

// Whether a cause sent at `zuletzt` (invalid: never) may be sent again at
// `jetzt`: an hour later, or at once when the clock went back.
bool BenachrichtigungFaellig(const QDateTime& zuletzt, const QDateTime& jetzt);

class TBenachrichtigung : public QObject
{
    Q_OBJECT
public:
    explicit TBenachrichtigung(QObject* owner = nullptr);

    // Sends text unless the same cause was sent less than an hour before
    // jetzt; true when it went out.
    bool Melde(TAnlass anlass, const QString& text, const QDateTime& jetzt);

    // Sends what of a step's changes is news.
    void NachDemTick(const TSchrittBericht& t, const QDateTime& jetzt);

    // The line's name (Linie.h) before the program's in the title; none:
    // the program's name alone.
    void NenneLinie(const QString& bezeichnung) { m_linie = bezeichnung; }

private:
    QHash<int, QDateTime> m_zuletzt;
    QString m_linie;
};
