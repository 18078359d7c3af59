/*
 * Runs an in-process HTTP/HTTPS server and checks what the calendar subscription reports for good,
 * changed, broken, stalled and missing answers. The server hands every request path to a callback,
 * which the tests point at a shared map of calendars with fixed fault paths as fallback. Server
 * sockets live in the test's own thread, so a request is only answered while the event loop runs;
 * that is why results are awaited with QTRY macros or qWait. The map and the server certificate
 * are changed by the tests and put back before each test function and data row. The last test
 * drives the whole main window and searches its output for the secret part of the address.
 */
#include "app/KalenderAbo.h"
#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QLabel>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtTest>

// The subscribed calendar fetched over http and https from servers of the
// test on 127.0.0.1, which serve it, change it, break it and withhold it.
namespace {

// A complete calendar with one all-day event. The name serves as both UID and summary, so a name
// of 5000 bytes gives a body of more than 10000 bytes.
QByteArray Ics(const QByteArray& name, const QByteArray& tag = "20270301")
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//DE\r\nBEGIN:VEVENT\r\nUID:" + name +
           "\r\nSUMMARY:" + name + "\r\nDTSTART;VALUE=DATE:" + tag +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Builds a full response whose Content-Length is counted from the body, so the two always agree.
// Extra header lines in kopf must each end in CRLF, because the Connection line follows directly.
QByteArray Antwort(int status, const QByteArray& inhalt, const QByteArray& kopf = QByteArray())
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/calendar\r\n" +
           "Content-Length: " + QByteArray::number(inhalt.size()) + "\r\n" + kopf +
           "Connection: close\r\n\r\n" + inhalt;
}

// What the server does with a request for a path: the bytes to send (the
// connection closes after them), or Stocken to send them and then nothing.
struct TAntwort
{
    QByteArray Bytes;
    bool Stocken = false;
};

// A small HTTP server, with TLS when it has a certificate.
class TServer : public QTcpServer
{
public:
    std::function<TAntwort(const QByteArray& pfad)> Antworte;
    // Read anew for every incoming connection, so a test can swap certificate and key while the
    // server keeps listening. Null means plain HTTP.
    QSslCertificate Zertifikat;
    QSslKey Schluessel;
    QList<QByteArray> Pfade; // every path asked for

protected:
    // Takes the raw descriptor itself instead of queueing a pending connection. Certificate and
    // key have to be set before startServerEncryption, as the handshake uses them; after that both
    // kinds of socket are read and written as plain text through the same code.
    void incomingConnection(qintptr handle) override
    {
        QTcpSocket* s = nullptr;
        if (!Zertifikat.isNull()) {
            auto* ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(handle);
            ssl->setLocalCertificate(Zertifikat);
            ssl->setPrivateKey(Schluessel);
            ssl->startServerEncryption();
            s = ssl;
        } else {
            s = new QTcpSocket(this);
            s->setSocketDescriptor(handle);
        }
        // The request may arrive in several pieces, so it is collected per socket. The buffer is
        // freed with its socket, and the socket deletes itself once disconnected.
        auto* anfrage = new QByteArray;
        connect(s, &QObject::destroyed, [anfrage] { delete anfrage; });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s, anfrage] {
            *anfrage += s->readAll();
            // Nothing is answered until the blank line that ends the request headers has come in.
            if (!anfrage->contains("\r\n\r\n") || anfrage->isNull())
                return;
            // The second word of the request line: "GET /k.ics HTTP/1.1" gives "/k.ics". A request
            // without a space gives an empty path.
            const QByteArray pfad = anfrage->split(' ').value(1);
            *anfrage = QByteArray(); // null: answered
            Pfade << pfad;
            const TAntwort a = Antworte(pfad);
            // disconnectFromHost still sends what is buffered before it closes. With Stocken the
            // socket stays open, so the client has to end the wait by its own time limit.
            s->write(a.Bytes);
            if (!a.Stocken)
                s->disconnectFromHost();
        });
    }
};

// False when the program cannot be started, runs longer than 30 seconds, crashes or returns a code
// other than 0.
bool Openssl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Keeps the order and any duplicates, so a comparison with a one-element list also proves that
// there is no second event.
QStringList Namen(const TAboLesung& l)
{
    QStringList n;
    for (const TKalenderTermin& t : l.Termine)
        n << t.Ausnahme.Name;
    return n;
}

// Searched for as a whole. The event served under this path is named "Geheim", which is only a
// part of it, so showing the event's name does not count as a leak.
const QByteArray Token = "t0k3n-Geheim";

// Everything Qt and the program write to the error output.
QStringList s_ausgaben;
// A message handler is a plain function without captures, hence the list at file scope.
void Mitschreiben(QtMsgType, const QMessageLogContext&, const QString& text)
{
    s_ausgaben << text;
}

} // namespace

class TstKalenderAbruf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // m_zert is both what the https server presents and the authority that Lies adds; m_fremd is
    // never added to a trust list.
    QSslCertificate m_zert, m_fremd;
    QSslKey m_schluessel, m_fremdSchluessel;
    std::unique_ptr<TServer> m_http, m_https;
    QMap<QByteArray, QByteArray> m_kalender; // path: what is served
    std::unique_ptr<TAppOrdner> m_ordner;

    QString Adresse(TServer& s, const QByteArray& pfad, const char* schema = nullptr) const
    {
        const QString sch = QString::fromLatin1(schema                ? schema
                                                : &s == m_https.get() ? "https"
                                                                      : "http");
        return QStringLiteral("%1://127.0.0.1:%2%3")
            .arg(sch)
            .arg(s.serverPort())
            .arg(QString::fromLatin1(pfad));
    }

    // The standard answers: the calendars of m_kalender, and the faults.
    TAntwort Standard(const QByteArray& pfad)
    {
        // The map comes first, so removing an entry turns a served calendar into the 404 at the
        // end.
        if (m_kalender.contains(pfad))
            return {Antwort(200, m_kalender.value(pfad)), false};
        if (pfad == "/kaputt.ics")
            return {Antwort(200, "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\n"), false};
        if (pfad == "/html")
            return {Antwort(200, "<html><body>Bitte anmelden</body></html>"), false};
        if (pfad == "/gross.ics")
            return {Antwort(200, Ics(QByteArray(5000, 'x'))), false};
        // Without a Content-Length the size shows only as the bytes arrive, which makes the client
        // count them rather than trust a header.
        if (pfad == "/gross-ohne-laenge.ics")
            return {"HTTP/1.1 200 OK\r\nContent-Type: text/calendar\r\nConnection: close\r\n\r\n" +
                        Ics(QByteArray(5000, 'x')),
                    false};
        if (pfad == "/kreis")
            return {Antwort(302, "", "Location: /kreis2\r\n"), false};
        if (pfad == "/kreis2")
            return {Antwort(302, "", "Location: /kreis\r\n"), false};
        // A relative target keeps scheme and port, so this redirect works on both servers; the one
        // below names the http server in full to leave TLS.
        if (pfad == "/weiter")
            return {Antwort(301, "", "Location: /k.ics\r\n"), false};
        if (pfad == "/unverschluesselt")
            return {Antwort(302, "", "Location: " + Adresse(*m_http, "/k.ics").toLatin1() + "\r\n"),
                    false};
        if (pfad == "/stockt")
            return {QByteArray(), true};
        // Announces 1000 bytes but sends 17 of the body, so the client is left waiting in the
        // middle of a transfer.
        if (pfad == "/stockt-mitten")
            return {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nBEGIN:VCALENDAR\r\n", true};
        if (pfad == "/zu")
            return {QByteArray(), false};
        return {Antwort(404, "nicht da"), false};
    }

    // One read of the address with small limits.
    TAboLesung Lies(const QString& adresse, bool vertraut = true)
    {
        TKalenderAbo abo;
        // The limits lie well below the 10 seconds waited further down, so a stalled server ends
        // in the subscription's own error and not in a timeout of the test. 2000 bytes leave room
        // for the small calendars and are exceeded by the large ones.
        abo.ZeitlimitMs = 400;
        abo.GesamtlimitMs = 3000;
        abo.MaxGroesse = 2000;
        abo.Heute = [] { return QDate(2027, 1, 3); };
        if (vertraut) {
            // Extends the default configuration by the test's certificate for this one
            // subscription, leaving the process-wide default untouched.
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.addCaCertificate(m_zert);
            abo.Ssl = c;
        }
        QList<TAboLesung> l;
        abo.OnGelesen = [&](const TAboLesung& x) { l << x; };
        abo.Folge(adresse);
        // On failure the macro executes a bare return, which a function with a result cannot
        // contain; the lambda gives it a void one. If no reading arrives, value(0) below hands
        // back a default-constructed one.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(l.size(), 1, 10000); }();
        return l.value(0);
    }

private slots:
    void initTestCase()
    {
        // The expected status text in geheimeAdresse contains "10:00", so the separator must not
        // depend on the machine's locale.
        FormatSettings().TimeSeparator = u':';
        // A skip in initTestCase skips every test of the class, the plain http ones included.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QVERIFY(m_tmp.isValid());
        // The server's certificate for 127.0.0.1, and one of the same
        // name that nobody trusts.
        for (const char* name : {"server", "fremd"}) {
            const QString n = QString::fromLatin1(name);
            // Both certificates are self-signed for the same address and marked as authorities.
            // They differ in their keys, so a refusal of the second cannot come from a wrong host
            // name.
            if (!Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                          "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-addext",
                          "basicConstraints=critical,CA:TRUE", "-keyout",
                          m_tmp.filePath(n + ".key"), "-out", m_tmp.filePath(n + ".pem")}))
                QSKIP("openssl cannot make a certificate");
        }
        m_zert = QSslCertificate::fromPath(m_tmp.filePath("server.pem")).value(0);
        m_fremd = QSslCertificate::fromPath(m_tmp.filePath("fremd.pem")).value(0);
        QFile k(m_tmp.filePath("server.key")), f(m_tmp.filePath("fremd.key"));
        QVERIFY(k.open(QIODevice::ReadOnly) && f.open(QIODevice::ReadOnly));
        m_schluessel = QSslKey(k.readAll(), QSsl::Rsa);
        m_fremdSchluessel = QSslKey(f.readAll(), QSsl::Rsa);
        QVERIFY(!m_zert.isNull() && !m_schluessel.isNull());

        m_http = std::make_unique<TServer>();
        m_https = std::make_unique<TServer>();
        m_https->Zertifikat = m_zert;
        m_https->Schluessel = m_schluessel;
        for (TServer* s : {m_http.get(), m_https.get()}) {
            // Both servers answer from the same map. Listening without a port lets the system pick
            // a free one.
            s->Antworte = [this](const QByteArray& p) { return Standard(p); };
            QVERIFY(s->listen(QHostAddress::LocalHost));
        }
    }
    // Runs before each test function and each data row, undoing removed calendars and a swapped
    // certificate even if the previous test stopped halfway.
    void init()
    {
        m_kalender.clear();
        m_kalender["/k.ics"] = Ics("Messe");
        m_kalender["/privat/" + Token + "/basic.ics"] = Ics("Geheim");
        m_https->Zertifikat = m_zert;
        m_https->Schluessel = m_schluessel;
    }

    void abruf_data()
    {
        QTest::addColumn<bool>("https");
        QTest::addColumn<QByteArray>("pfad");
        QTest::addColumn<QString>("fehler"); // empty: read, with event Messe
        // Every case runs over both schemes, 11 rows each; the https-to-http redirect exists only
        // once, since coming from http it would not be a downgrade.
        for (const bool s : {false, true}) {
            const char* p = s ? "https " : "http ";
            // Opens a row and fills its first column. Paths are wrapped in QByteArray because a
            // bare literal would be stored as a QString and not match the column's type.
            auto row = [&](const char* name) {
                return &(QTest::newRow((QByteArray(p) + name).constData()) << s);
            };
            *row("served") << QByteArray("/k.ics") << "";
            *row("redirected") << QByteArray("/weiter") << "";
            *row("404") << QByteArray("/fehlt.ics") << "HTTP-Status 404";
            *row("broken") << QByteArray("/kaputt.ics") << "Die Kalenderdatei ist fehlerhaft";
            *row("a page, not a calendar")
                << QByteArray("/html") << "Die Kalenderdatei ist fehlerhaft";
            *row("oversized") << QByteArray("/gross.ics") << "Kalender größer als";
            *row("oversized, no length")
                << QByteArray("/gross-ohne-laenge.ics") << "Kalender größer als";
            *row("redirect loop") << QByteArray("/kreis") << "zu viele Weiterleitungen";
            *row("no answer") << QByteArray("/stockt") << "Zeitüberschreitung";
            *row("stalls midway") << QByteArray("/stockt-mitten") << "Zeitüberschreitung";
            *row("closed") << QByteArray("/zu") << "keine Verbindung";
        }
        QTest::newRow("https to http") << true << QByteArray("/unverschluesselt")
                                       << "Weiterleitung auf eine unverschlüsselte Adresse";
    }
    void abruf()
    {
        QFETCH(bool, https);
        QFETCH(QByteArray, pfad);
        QFETCH(QString, fehler);
        const TAboLesung l = Lies(Adresse(https ? *m_https : *m_http, pfad));
        QCOMPARE(l.Ok, fehler.isEmpty());
        if (l.Ok)
            QCOMPARE(Namen(l), QStringList({"Messe"}));
        else
            QVERIFY2(l.Fehler.startsWith(fehler), qPrintable(l.Fehler));
    }

    // Certificates: the test's own authority is trusted through the seam;
    // without it, or with a certificate nobody vouches for, the read fails.
    void zertifikate()
    {
        QVERIFY(Lies(Adresse(*m_https, "/k.ics")).Ok);
        const TAboLesung ohne = Lies(Adresse(*m_https, "/k.ics"), false);
        QVERIFY(!ohne.Ok);
        QCOMPARE(ohne.Fehler, QStringLiteral("Zertifikat der Gegenstelle nicht vertrauenswürdig"));
        m_https->Zertifikat = m_fremd;
        m_https->Schluessel = m_fremdSchluessel;
        // The client still trusts m_zert here, but the server now presents the other certificate,
        // and the message must be the same as with no added trust.
        QCOMPARE(Lies(Adresse(*m_https, "/k.ics")).Fehler, ohne.Fehler);
        // webcal:// is https.
        m_https->Zertifikat = m_zert;
        m_https->Schluessel = m_schluessel;
        QCOMPARE(Namen(Lies(Adresse(*m_https, "/k.ics", "webcal"))), QStringList({"Messe"}));
    }

    void keinServer()
    {
        // Listening briefly yields a port number that was free; after close nothing answers there
        // and the connection is refused.
        QTcpServer frei;
        QVERIFY(frei.listen(QHostAddress::LocalHost));
        const quint16 port = frei.serverPort();
        frei.close();
        const TAboLesung l = Lies(QStringLiteral("http://127.0.0.1:%1/k.ics").arg(port));
        QVERIFY(!l.Ok);
        QCOMPARE(l.Fehler, QStringLiteral("keine Verbindung"));
    }

    // Read again at every interval: a changed calendar is taken, a
    // withheld one is a failure, and it comes back.
    void immerWieder()
    {
        TKalenderAbo abo;
        // Short enough that each change to the map below shows up in a later reading well within
        // the default QTRY wait.
        abo.IntervallMs = 150;
        abo.Heute = [] { return QDate(2027, 1, 3); };
        QList<TAboLesung> l;
        abo.OnGelesen = [&](const TAboLesung& x) { l << x; };
        abo.Folge(Adresse(*m_http, "/k.ics"));
        // Needed before any l.last(), which must not be called on an empty list.
        QTRY_VERIFY(!l.isEmpty());
        QCOMPARE(Namen(l.last()), QStringList({"Messe"}));
        m_kalender["/k.ics"] = Ics("Umzug");
        QTRY_COMPARE(Namen(l.last()), QStringList({"Umzug"}));
        m_kalender.remove("/k.ics");
        QTRY_VERIFY(!l.last().Ok);
        QCOMPARE(l.last().Fehler, QStringLiteral("HTTP-Status 404"));
        m_kalender["/k.ics"] = Ics("Zurueck");
        QTRY_COMPARE(Namen(l.last()), QStringList({"Zurueck"}));
        // Ended: no more requests.
        abo.Folge(QString());
        const qsizetype n = m_http->Pfade.size();
        // 400 ms cover more than two intervals of 150 ms, so a timer still running would have
        // added a path.
        QTest::qWait(400);
        QCOMPARE(m_http->Pfade.size(), n);
    }

    // In the main window: the address with its token is used, but no text
    // of the program (status line, what D-Bus tells, settings other than
    // the address, error output) shows more of it than the host.
    void geheimeAdresse()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        // Fixes the time of the failure, which the status text below repeats as "seit 03.01.2027
        // 10:00".
        SetClock([] { return SampleOf(QDateTime(QDate(2027, 1, 3), QTime(10, 0))); });
        const QString adresse = Adresse(*m_http, "/privat/" + Token + "/basic.ics");
        QVERIFY(SchreibeDatei(m_ordner->Ini(),
                              QStringLiteral("[System]\nFirst=1\nAktProfil=P\nZiel=%1\nAbo=\"%2\"\n"
                                             "AboAnsage=\"/zu.wav\"\n[P]\nLines=0\n")
                                  .arg(m_ordner->Pfad("ziel.wav"), adresse)
                                  .toUtf8()));
        TScriptedMessages msgs;
        s_ausgaben.clear();
        // Installed before the window exists and taken out after its destruction, so messages from
        // start-up and shutdown are searched as well.
        const QtMessageHandler alt = qInstallMessageHandler(Mitschreiben);
        {
            TMainForm f;
            QTRY_COMPARE(f.Ausnahmen.size(), size_t(1));
            QCOMPARE(f.Ausnahmen[0].Name, QStringLiteral("Geheim"));
            QVERIFY(f.Ausnahmen[0].Abo);
            // Withheld: the last good event stays.
            m_kalender.clear();
            // Asks for a reading at once instead of waiting for the next interval; the emptied map
            // makes it a 404.
            f.KalenderAbo()->LiesJetzt();
            QTRY_VERIFY(f.AboStand().Fehlerhaft());
            QCOMPARE(f.Ausnahmen.size(), size_t(1));
            const QString status = f.findChild<QLabel*>("StatusText")->text();
            QVERIFY2(status.contains(QStringLiteral("Kalender (127.0.0.1) seit 03.01.2027 10:00 "
                                                    "nicht lesbar: HTTP-Status 404")),
                     qPrintable(status));
            const QStringList texte = {status, f.findChild<QLabel*>("StatusText")->toolTip(),
                                       f.Aussenstand().Probleme.join(u'\n'),
                                       f.Aussenstand().Status};
            for (const QString& t : texte)
                QVERIFY2(!t.contains(QString::fromLatin1(Token)), qPrintable(t));
            f.close();
        }
        qInstallMessageHandler(alt);
        for (const QString& t : s_ausgaben)
            QVERIFY2(!t.contains(QString::fromLatin1(Token)), qPrintable(t));
        // Read only after the window is closed and destroyed, so anything it saves on the way out
        // is included. The token was written once with the address; a count of 2 would mean it was
        // also stored elsewhere.
        QByteArray ini = LiesDatei(m_ordner->Ini());
        QCOMPARE(ini.count(Token), 1); // the address itself
        QVERIFY(ini.contains("AboFehler=\"HTTP-Status 404\""));
        SetClock({});
        m_ordner.reset();
    }
};

QTEST_MAIN(TstKalenderAbruf)
#include "tst_kalenderabruf.moc"
