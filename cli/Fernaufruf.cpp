#include "cli/Fernaufruf.h"

#include "cli/Ferndienst.h"
#include "platform/core/Linie.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QTextStream>
#include <QVariantList>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A conversion runs in the program before it answers.
constexpr int Wartezeit = 10 * 60 * 1000;

int Rufe(const QString& methode, const QVariantList& argumente, QTextStream& fehler)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString dienst = LinienDienst(AktuelleLinie());
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(dienst).value()) {
        fehler << QStringLiteral("Sagotron läuft nicht") << '\n';
        return 3;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(
        dienst, QString::fromLatin1(FernPfad), QString::fromLatin1(FernSchnittstelle), methode);
    m.setArguments(argumente);
    // Not started by the bus: only a program that runs may answer.
    m.setAutoStartService(false);
    const QDBusMessage r = bus.call(m, QDBus::Block, Wartezeit);
    if (r.type() == QDBusMessage::ReplyMessage)
        return 0;
    if (r.errorName() == QLatin1String(FernAbgelehnt)) {
        fehler << r.errorMessage() << '\n';
        return 1;
    }
    // Gone between the look and the call, or not answering.
    const QString name = r.errorName();
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")) {
        fehler << QStringLiteral("Sagotron läuft nicht") << '\n';
        return 3;
    }
    fehler << r.errorMessage() << '\n';
    return 1;
}

} // namespace

int FernSofort(const QString& datei, const QString& bis, bool umwandeln, QTextStream& fehler)
{
    // The program's working folder is not the caller's.
    const QString pfad = datei.isEmpty() ? datei : QFileInfo(datei).absoluteFilePath();
    return Rufe(QStringLiteral("Sofort"), {pfad, bis, umwandeln}, fehler);
}

int FernPlanmaessig(QTextStream& fehler)
{
    return Rufe(QStringLiteral("Planmaessig"), {}, fehler);
}

namespace {

// A check asks the session bus only where one is known: without an address
// the bus library would start a bus of its own for the display.
bool BusBekannt()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray laufzeit = qgetenv("XDG_RUNTIME_DIR");
    struct stat s;
    return !laufzeit.isEmpty() && ::stat((laufzeit + "/bus").constData(), &s) == 0 &&
           S_ISSOCK(s.st_mode) && s.st_uid == ::getuid();
}

} // namespace

QStringList FernProbleme(qint64 pid)
{
    if (pid <= 0 || !BusBekannt())
        return {};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return {};
    // Three questions at once, one wait: the name's owner, its process and
    // the property. The answer counts when it came from that owner and the
    // owner is the process that holds the lock.
    const QString dienst = LinienDienst(AktuelleLinie());
    const auto anBus = [](const char* methode) {
        return QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(methode));
    };
    QDBusMessage besitzer = anBus("GetNameOwner");
    besitzer << dienst;
    QDBusMessage prozess = anBus("GetConnectionUnixProcessID");
    prozess << dienst;
    QDBusMessage probleme = QDBusMessage::createMethodCall(
        dienst, QString::fromLatin1(FernPfad), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    probleme << QString::fromLatin1(FernSchnittstelle) << QStringLiteral("Probleme");
    probleme.setAutoStartService(false);
    constexpr int Antwortzeit = 2000;
    QDBusPendingCall b = bus.asyncCall(besitzer, Antwortzeit);
    QDBusPendingCall p = bus.asyncCall(prozess, Antwortzeit);
    QDBusPendingCall r = bus.asyncCall(probleme, Antwortzeit);
    b.waitForFinished();
    p.waitForFinished();
    r.waitForFinished();
    const QDBusPendingReply<QString> name = b;
    const QDBusPendingReply<uint> nummer = p;
    const QDBusPendingReply<QDBusVariant> wert = r;
    if (name.isError() || nummer.isError() || wert.isError() || qint64(nummer.value()) != pid ||
        wert.reply().service() != name.value())
        return {};
    return wert.value().variant().toStringList();
}
