#include "app/Benachrichtigung.h"
#include "app/KalenderAbo.h"
#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "schedule/Fensterstand.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

// What reaches the desktop's notification service, on a private session bus
// (dbus-daemon --session) with a stand-in for the service on it.
class TNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList Texte, Titel;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int)
    {
        Texte << body;
        Titel << summary;
        return uint(Texte.size());
    }
};

class TstBenachrichtigung : public QObject
{
    Q_OBJECT

    QProcess m_bus;
    TNotificationService m_dienst;

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon fehlt");
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 30000);
        const QByteArray adresse = m_bus.readLine().trimmed();
        // Set before the first use: the program's own connection is the
        // session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", adresse);
        QDBusConnection dienst =
            QDBusConnection::connectToBus(QString::fromLatin1(adresse), QStringLiteral("dienst"));
        QVERIFY(dienst.isConnected());
        QVERIFY(dienst.registerService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(dienst.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_dienst,
                                      QDBusConnection::ExportAllSlots));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("dienst"));
        m_bus.kill();
        m_bus.waitForFinished();
    }

    // A copy that fails, works again and fails once more within the hour is
    // told of once, with its reason; the good news once; an hour after the
    // first failure a new one is told again.
    void einmalInDerStunde()
    {
        TBenachrichtigung b;
        const QDateTime t(QDate(2026, 12, 23), QTime(12, 0));
        const QString a = QStringLiteral("/ansagen/a.wav");
        auto tick = [&](const QString& fehlVorher, const QString& fehlJetzt, int minute) {
            const bool warDa = !(fehlJetzt.isEmpty() && !fehlVorher.isEmpty());
            TSchrittBericht k(fehlVorher, warDa ? a : QString(), QString());
            k.Nachher(fehlJetzt, fehlJetzt.isEmpty() ? a : QString(), false, TTonformat(),
                      QStringLiteral("keine Schreibberechtigung"));
            b.NachDemTick(k, t.addSecs(60 * minute));
        };
        tick({}, a, 0);  // fails
        tick(a, a, 1);   // fails on
        tick(a, {}, 5);  // works again
        tick({}, a, 10); // fails again
        tick(a, {}, 20); // works again
        tick({}, a, 61); // fails, an hour after the first notice
        // The bus keeps one sender's order: once the last has come, every
        // earlier one has.
        b.Melde(TAnlass::SofortansageBeendet, QStringLiteral("Ende"), t);
        QTRY_VERIFY(m_dienst.Texte.contains(QStringLiteral("Ende")));
        const QString fehl =
            QStringLiteral("Kopie von a.wav fehlgeschlagen (keine Schreibberechtigung) – neuer "
                           "Versuch jede Minute");
        QCOMPARE(m_dienst.Texte,
                 QStringList({fehl, QStringLiteral("Kopie von a.wav wieder gelungen"), fehl,
                              QStringLiteral("Ende")}));
    }

    // A subscribed calendar that cannot be read is told once a day, by its
    // host only; each hourly read that fails again is not.
    void kalenderEinmalAmTag()
    {
        TAppOrdner ordner;
        QDateTime jetzt(QDate(2027, 1, 4), QTime(9, 0));
        SetClock([&] { return SampleOf(jetzt); });
        QTcpServer frei;
        QVERIFY(frei.listen(QHostAddress::LocalHost));
        const quint16 port = frei.serverPort();
        frei.close();
        QVERIFY(SchreibeDatei(ordner.Ini(),
                              QStringLiteral("[System]\nFirst=1\nZiel=%1\n"
                                             "Abo=\"http://127.0.0.1:%2/p/t0k3n/k.ics\"\n")
                                  .arg(ordner.Pfad("ziel.wav"))
                                  .arg(port)
                                  .toUtf8()));
        TScriptedMessages msgs;
        m_dienst.Texte.clear();
        TMainForm f;
        QTRY_VERIFY(f.AboStand().Fehlerhaft());
        QTRY_COMPARE(m_dienst.Texte.size(), 1);
        QVERIFY2(m_dienst.Texte[0].startsWith(QStringLiteral(
                     "Kalender (127.0.0.1) seit 04.01.2027 09:00 nicht lesbar: keine Verbindung")),
                 qPrintable(m_dienst.Texte[0]));
        jetzt = jetzt.addSecs(3600);
        f.KalenderAbo()->LiesJetzt();
        QTRY_VERIFY(!f.KalenderAbo()->Liest());
        jetzt = jetzt.addSecs(3 * 3600);
        f.KalenderAbo()->LiesJetzt();
        QTRY_VERIFY(!f.KalenderAbo()->Liest());
        QTest::qWait(200);
        QCOMPARE(m_dienst.Texte.size(), 1);
        // The next day, and still since the first failure.
        jetzt = QDateTime(QDate(2027, 1, 5), QTime(8, 0));
        f.KalenderAbo()->LiesJetzt();
        QTRY_COMPARE(m_dienst.Texte.size(), 2);
        QVERIFY(m_dienst.Texte[1].contains(QStringLiteral("seit 04.01.2027 09:00")));
        for (const QString& t : m_dienst.Texte)
            QVERIFY(!t.contains(QStringLiteral("t0k3n")));
        f.close();
        SetClock({});
    }

    // With two lines on one desktop, each notification says whose it is;
    // the default line's title stays the program's name.
    void nenntDieLinie()
    {
        const QDateTime t(QDate(2026, 12, 24), QTime(12, 0));
        m_dienst.Texte.clear();
        m_dienst.Titel.clear();
        TBenachrichtigung standard, linie;
        linie.NenneLinie(QStringLiteral("Empfang"));
        standard.Melde(TAnlass::SofortansageBeendet, QStringLiteral("S"), t);
        linie.Melde(TAnlass::SofortansageBeendet, QStringLiteral("L"), t);
        QTRY_VERIFY(m_dienst.Texte.contains(QStringLiteral("L")));
        QCOMPARE(m_dienst.Titel.at(m_dienst.Texte.indexOf(QStringLiteral("S"))),
                 QStringLiteral("Sagotron"));
        QCOMPARE(m_dienst.Titel.at(m_dienst.Texte.indexOf(QStringLiteral("L"))),
                 QStringLiteral("Empfang – Sagotron"));
    }
};

QTEST_MAIN(TstBenachrichtigung)
#include "tst_benachrichtigung.moc"
