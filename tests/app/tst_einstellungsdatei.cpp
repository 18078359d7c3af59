#include "app/MainForm.h"
#include "platform/core/Application.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/PrivateProfile.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"
#include "support/WhenModal.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Counts the times a file is replaced (renamed onto) in its folder. The
// events of the temporary files in between keep inotify from folding two
// replacements into one event.
class TErsetzungen
{
public:
    explicit TErsetzungen(const QString& datei)
        : m_name(QFileInfo(datei).fileName().toUtf8()), m_fd(inotify_init1(IN_NONBLOCK))
    {
        inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(datei).path()).constData(),
                          IN_MOVED_TO | IN_CREATE);
    }
    ~TErsetzungen() { ::close(m_fd); }
    bool Gueltig() const { return m_fd >= 0; }
    int Anzahl()
    {
        alignas(inotify_event) char buf[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return m_anzahl;
            for (ssize_t i = 0; i < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + i);
                if ((ev->mask & IN_MOVED_TO) && ev->len > 0 && m_name == ev->name)
                    ++m_anzahl;
                i += ssize_t(sizeof(inotify_event) + ev->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd;
    int m_anzahl = 0;
};

} // namespace

class TstEinstellungsdatei : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    std::unique_ptr<TModalWatchdog> m_watchdog;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    QString Ini() const { return m_ordner->Ini(); }
    static QByteArray Werktag()
    {
        return "[System]\r\nFirst=1\r\nAktProfil=Werktag\r\nProfil1=Werktag\r\n\r\n"
               "[Werktag]\r\nLines=1\r\n"
               "Tag0=\"0111110\"\r\nStart0=\"08:00\"\r\nEnde0=\"17:59\"\r\n"
               "Ansage0=\"/ansagen/buero.wav\"\r\n";
    }

private slots:
    void initTestCase()
    {
        SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
        FormatSettings().TimeSeparator = u'.';
        FormatSettings().DecimalSeparator = u',';
    }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        m_watchdog = std::make_unique<TModalWatchdog>();
        FlushPrivateProfileCache();
    }
    void cleanup()
    {
        m_watchdog.reset();
        m_ordner.reset();
    }

    // A settings file under another case of its name is the settings file,
    // read and written under its own name; with two such names neither is
    // taken, as no choice between them would be safe.
    void nameOhneGrossKlein_data()
    {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QString>("benutzt");
        QTest::newRow("upper case") << QStringList{"SAGOTRON.INI"} << "SAGOTRON.INI";
        QTest::newRow("lower case") << QStringList{"sagotron.ini"} << "sagotron.ini";
        QTest::newRow("exact name first")
            << QStringList{"sagotron.ini", "Sagotron.INI"} << "Sagotron.INI";
        QTest::newRow("two candidates") << QStringList{"sagotron.ini", "SAGOTRON.INI"} << "";
        QTest::newRow("a folder is no candidate") << QStringList{"SAGOTRON.INI/"} << "";
    }
    void nameOhneGrossKlein()
    {
        QFETCH(QStringList, dateien);
        QFETCH(QString, benutzt);
        for (const QString& d : dateien) {
            if (d.endsWith(u'/'))
                QVERIFY(QDir().mkdir(Pfad(d)));
            else
                QVERIFY(SchreibeDatei(Pfad(d), Werktag()));
        }
        TScriptedMessages msgs;
        msgs.Answers = {mrNo}; // the tour's first question, on a first start
        {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.AktProfil, benutzt.isEmpty() ? QString() : QStringLiteral("Werktag"));
            QCOMPARE(f.Eintraege.size(), benutzt.isEmpty() ? size_t(0) : size_t(1));
            f.close();
        }
        // The file used got the close's keys; every other one is untouched,
        // and no further file appeared.
        const QString neu = benutzt.isEmpty() ? QStringLiteral("Sagotron.INI") : benutzt;
        QVERIFY(IniWert(Pfad(neu), "System", "Width0") != "<fehlt>");
        QStringList erwartet{neu};
        for (const QString& d : dateien)
            if (d != neu && !d.endsWith(u'/')) {
                QCOMPARE(LiesDatei(Pfad(d)), Werktag());
                erwartet << d;
            }
        erwartet.sort();
        QCOMPARE(QDir(Pfad(".")).entryList(QDir::Files, QDir::Name), erwartet);
    }

    // Another program deleted the file while the window was open: the next
    // save writes the first start and the profile's index entry again, so
    // the next start neither runs the tour nor loses the profile from the
    // list.
    void dateiGeloescht()
    {
        QVERIFY(SchreibeDatei(Ini(), Werktag()));
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(QFile::remove(Ini()));
        f.Profilspeichern1Click();
        QCOMPARE(IniWert(Ini(), "System", "First"), QStringLiteral("1"));
        QCOMPARE(IniWert(Ini(), "System", "Profil1"), QStringLiteral("Werktag"));
        QCOMPARE(IniWert(Ini(), "System", "Profil2"), QStringLiteral("<fehlt>"));
        QCOMPARE(IniWert(Ini(), "Werktag", "Lines"), QStringLiteral("1"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // "Profil speichern unter" writes the plan and its index entry in one
    // replacement of the file: a kill cannot leave one without the other.
    void speichernUnterErsetztEinmal()
    {
        QVERIFY(SchreibeDatei(Ini(), Werktag()));
        TScriptedMessages msgs;
        TModalDriver drv;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        TErsetzungen ersetzt(Ini());
        QVERIFY(ersetzt.Gueltig());
        drv.Actions = {[&](QWidget* w) {
            Child<QLineEdit>(w, "ENeu")->setText("Abend");
            Child<QPushButton>(w, "BitBtn1")->click();
        }};
        f.Profilspeichernunter1Click();
        QCOMPARE(drv.Titles.size(), 1);
        QCOMPARE(ersetzt.Anzahl(), 1);
        QCOMPARE(IniWert(Ini(), "System", "Profil2"), QStringLiteral("Abend"));
        QCOMPARE(IniWert(Ini(), "Abend", "Lines"), QStringLiteral("1"));
    }
};

QTEST_MAIN(TstEinstellungsdatei)
#include "tst_einstellungsdatei.moc"
