#include "cli/Fernaufruf.h"

#include "cli/Ferndienst.h"
#include "platform/core/Linie.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTextStream>
#include <QVariantList>

namespace {

// A conversion runs in the program before it answers.
constexpr int Wartezeit = 10 * 60 * 1000;

int Rufe(const QString& methode, const QVariantList& argumente, QTextStream& fehler)
{
    // Qt's table of registered types is made before the bus's thread, so
    // that it is taken down after it: a message the thread still reads at
    // the end then finds its types (else Qt warns onto the error output).
    QMetaType::fromType<QDBusMessage>().id();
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
