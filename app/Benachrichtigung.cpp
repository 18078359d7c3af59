/*
 * Turns causes and step reports into desktop notifications sent over the session bus. NachDemTick
 * compares the state before and after a step, chooses cause and text, and hands them to Melde.
 * Melde asks BenachrichtigungFaellig whether the cause is due, builds the message and sends it.
 * The two share m_zuletzt, which keeps the time of the last send per cause and is written only
 * after a send succeeded.
 */
#include "app/Benachrichtigung.h"

#include "platform/core/Linie.h"
#include "schedule/Statustext.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

namespace {

// A path ending in a slash has an empty file name, so the whole path stands in: "/a/b.wav" gives
// "b.wav", "/a/" stays "/a/".
QString Name(const QString& pfad)
{
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

} // namespace

bool BenachrichtigungFaellig(const QDateTime& zuletzt, const QDateTime& jetzt)
{
    if (!zuletzt.isValid() || !jetzt.isValid())
        return true;
    const qint64 s = zuletzt.secsTo(jetzt);
    // Sent at 10:00:00, the cause is held at 10:59:59 (3599 s) and due at 11:00:00 (3600 s). A
    // clock put back to 09:59:00 gives -60 and is due too; otherwise the cause would stay silent
    // until the clock had caught up.
    return s >= 3600 || s < 0;
}

TBenachrichtigung::TBenachrichtigung(QObject* owner) : QObject(owner) {}

bool TBenachrichtigung::Melde(TAnlass anlass, const QString& text, const QDateTime& jetzt)
{
    const int art = int(anlass);
    // A cause not yet in the hash yields an invalid time, which counts as due.
    if (!BenachrichtigungFaellig(m_zuletzt.value(art), jetzt))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hinweise;
    hinweise.insert(QStringLiteral("desktop-entry"), QStringLiteral("de.lumeno.Sagotron"));
    // Urgency "normal" for good news, "critical" stays on screen.
    const bool schlecht = anlass == TAnlass::KopieFehlgeschlagen ||
                          anlass == TAnlass::FormatAbweichend || anlass == TAnlass::AnsageStill ||
                          anlass == TAnlass::KalenderNichtLesbar;
    // The urgency hint has to travel as a D-Bus byte, which uchar becomes; a plain int would go
    // out as another type.
    hinweise.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(schlecht ? 2 : 1)));
    // Order and types must match the signature of Notify, hence 0u and not 0. The 0u replaces no
    // earlier notification, and -1 leaves the display time to the service.
    m << QStringLiteral("Sagotron") << 0u << QStringLiteral("de.lumeno.Sagotron")
      << MitLinienName(m_linie, QStringLiteral("Sagotron")) << text << QStringList() << hinweise
      << -1;
    // No reply is awaited: a slow or missing service cannot hold the tick.
    if (!bus.send(m))
        return false;
    // Noted only here, so an attempt that failed above leaves the cause due for the next occasion.
    m_zuletzt.insert(art, jetzt);
    return true;
}

// The results of Melde are not looked at: a change held back by the hour is not made up for by a
// later step.
void TBenachrichtigung::NachDemTick(const TSchrittBericht& t, const QDateTime& jetzt)
{
    if (!t.SofortBeendet.isEmpty())
        Melde(TAnlass::SofortansageBeendet,
              QStringLiteral("Sofortansage %1 beendet – der Plan schaltet wieder")
                  .arg(Name(t.SofortBeendet)),
              jetzt);
    // Only the step from no failure to a failure is news. While FehlVorher is filled, a failure
    // that goes on, or moves to another file, sends nothing.
    if (!t.FehlJetzt.isEmpty() && t.FehlVorher.isEmpty())
        Melde(TAnlass::KopieFehlgeschlagen,
              QStringLiteral("Kopie von %1 fehlgeschlagen%2 – neuer Versuch jede Minute")
                  .arg(Name(t.FehlJetzt), FehlgrundText(t.FehlGrund)),
              jetzt);
    else if (t.FehlJetzt.isEmpty() && !t.FehlVorher.isEmpty() && !t.Haelt.isEmpty())
        Melde(TAnlass::KopieGehtWieder,
              QStringLiteral("Kopie von %1 wieder gelungen").arg(Name(t.Haelt)), jetzt);
    // Only a copy made in this tick: an announcement left in place was told of when it came.
    if (!t.Haelt.isEmpty() && t.Haelt != t.HaeltVorher && !t.FormatGrund.isEmpty())
        Melde(TAnlass::FormatAbweichend,
              QStringLiteral("%1 passt nicht zum Anrufbeantworter: %2")
                  .arg(Name(t.Haelt), t.FormatGrund),
              jetzt);
    // A cause of its own with an hour of its own: a copy with both a wrong format and a silent
    // sound sends two notifications.
    if (!t.Haelt.isEmpty() && t.Haelt != t.HaeltVorher && !t.StillGrund.isEmpty())
        Melde(TAnlass::AnsageStill,
              QStringLiteral("%1: %2 Anrufer hören nichts.").arg(Name(t.Haelt), t.StillGrund),
              jetzt);
}
