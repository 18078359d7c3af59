#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Timer.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

// The main window's commands for exceptions and for switching by hand.
// Stored moments lie far from any test run, so the clock does not matter.
class TstAusnahmenKommandos : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    void SchreibeIni(const QString& text)
    {
        QVERIFY(SchreibeDatei(m_ordner->Ini(), text.toUtf8()));
    }
    QString Wert(const QString& section, const QString& key)
    {
        return IniWert(m_ordner->Ini(), section, key);
    }
    QString Basis(const QString& system = QString()) const
    {
        return QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n%2\n"
                              "[Werktag]\nLines=1\nTag0=\"0111110\"\nStart0=\"08:00\"\n"
                              "Ende0=\"17:59\"\nAnsage0=\"%3\"\nAusnahmen=2\n"
                              "AVon0=24.12.2001\nABis0=26.12.2001\nAAnsage0=\"/alt.wav\"\n"
                              "AName0=\"Alt\"\nAVon1=24.12.2098\nABis1=26.12.2098\n"
                              "AAnsage1=\"/w.wav\"\nAName1=\"Weihnachten\"\n")
            .arg(Pfad("ziel.wav"), system, Pfad("buero.wav"));
    }
    static QStringList Eintraege(const QMenu* m)
    {
        QStringList t;
        for (const QAction* a : m->actions())
            t << (a->isSeparator() ? a->objectName() : a->text());
        return t;
    }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    void init() { m_ordner = std::make_unique<TAppOrdner>(); }
    void cleanup()
    {
        SetClock({});
        m_ordner.reset();
    }

    void menues()
    {
        SchreibeIni(Basis());
        TScriptedMessages msgs;
        TMainForm f;
        const QList<QMenu*> menus = f.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
        QMap<QString, QStringList> inhalt;
        for (const QMenu* m : menus)
            inhalt[m->objectName()] = Eintraege(m);
        QCOMPARE(inhalt["Datei1"],
                 QStringList({"Profil &speichern", "Profil speichern &unter...", "Profil &laden...",
                              "N4", "&Einstellungen...", "N1", "Ansage sofort &wechseln...",
                              "S&ofortansage beenden", "N5", "Beim &Anmelden starten", "N6",
                              "&Beenden"}));
        QCOMPARE(inhalt["Eintrge1"],
                 QStringList({"&Neu...", "&Bearbeiten...", "Ö&ffnungszeiten eintragen...", "N3",
                              "&Löschen", "N7", "&Wochenübersicht...", "&Ausnahmen...",
                              "&Kalender abonnieren..."}));
        QCOMPARE(inhalt["Hilfe1"].at(2), QStringLiteral("N2"));
        // Alt+menu letter, item letter reaches one item only.
        for (const QMenu* m : menus) {
            QList<QKeySequence> buchstaben;
            for (const QAction* a : m->actions())
                if (!a->isSeparator()) {
                    const QKeySequence b = QKeySequence::mnemonic(a->text());
                    QVERIFY2(!buchstaben.contains(b), qPrintable(a->text()));
                    buchstaben << b;
                }
        }
        QVERIFY(!f.findChild<QAction*>("Planmaessig1")->isEnabled());
    }

    // Loaded with the profile, edited in the dialog, saved with the profile.
    void ausnahmenMitDemProfil()
    {
        SchreibeIni(Basis());
        TScriptedMessages msgs;
        {
            TMainForm f;
            QCOMPARE(f.Ausnahmen.size(), size_t(2));
            QCOMPARE(f.Ausnahmen[1].Name, QStringLiteral("Weihnachten"));
            // An edit of the entries that is not saved yet.
            f.Loeschen1Click();
            TModalDriver drv;
            drv.Actions << [](QWidget* w) {
                auto* g = Child<QTableWidget>(w, "Grid");
                QCOMPARE(g->rowCount(), 2);
                Child<QPushButton>(w, "BAbgelaufen")->click();
                Child<QPushButton>(w, "BitBtn1")->click();
            };
            f.Ausnahmen1Click();
            QCOMPARE(f.Ausnahmen.size(), size_t(1));
            // OK keeps the exceptions at once, and only them.
            QCOMPARE(Wert("Werktag", "Ausnahmen"), QStringLiteral("1"));
            QCOMPARE(Wert("Werktag", "AName0"), QStringLiteral("Weihnachten"));
            QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("1"));
            // Abbruch keeps the list as it is.
            drv.Actions << [](QWidget* w) {
                Child<QPushButton>(w, "BLoeschen")->click();
                Child<QPushButton>(w, "BitBtn2")->click();
            };
            f.Ausnahmen1Click();
            QCOMPARE(f.Ausnahmen.size(), size_t(1));
            QCOMPARE(Wert("Werktag", "Ausnahmen"), QStringLiteral("1"));
            f.close();
        }
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(Wert("Werktag", "Ausnahmen"), QStringLiteral("1"));
        QCOMPARE(Wert("Werktag", "AName0"), QStringLiteral("Weihnachten"));
        QCOMPARE(Wert("Werktag", "AVon0"), QStringLiteral("24.12.2098"));
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("0"));
    }

    // Without a profile name, a plan of exceptions only still gets its
    // chance to be kept on close.
    void nurAusnahmenOhneProfil()
    {
        SchreibeIni(QStringLiteral("[System]\nFirst=1\n"));
        TScriptedMessages msgs;
        TModalDriver drv;
        drv.Actions << [](QWidget* w) {
            Child<QLineEdit>(w, "ENeu")->setText("Ferien");
            Child<QPushButton>(w, "BitBtn1")->click();
        };
        {
            TMainForm f;
            TAusnahme a;
            a.Name = QStringLiteral("Ferien");
            a.Von = a.Bis = QDate(2099, 7, 1);
            a.Ansage = QStringLiteral("/f.wav");
            f.Ausnahmen.push_back(a);
            f.close();
        }
        QCOMPARE(drv.Titles, QStringList({"Sagotron - Ansage-Profile"}));
        QCOMPARE(Wert("Ferien", "AVon0"), QStringLiteral("01.07.2099"));
    }

    void sofortAnsage_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("aktiv");
        QTest::newRow("end to come")
            << "SofortAnsage=\"/u.wav\"\nSofortSeit=01.01.2001 08:00\nSofortBis=01.01.2099 08:00\n"
            << true;
        // Kept for a tick with a later clock to decide (the clock at a start
        // may be far ahead).
        QTest::newRow("end passed at start")
            << "SofortAnsage=\"/u.wav\"\nSofortSeit=31.12.2000 08:00\nSofortBis=01.01.2001 07:00\n"
            << true;
        QTest::newRow("until the plan changes")
            << "SofortAnsage=\"/u.wav\"\nSofortSeit=01.01.2001 08:00\n"
            << true;
    }
    void sofortAnsage()
    {
        QFETCH(QString, system);
        QFETCH(bool, aktiv);
        SchreibeIni(Basis(system));
        // Half a minute after the switch (a Monday): the start's own step
        // finds the plan unchanged since.
        SetClock([] { return SampleOf(QDateTime(QDate(2001, 1, 1), QTime(8, 0, 30))); });
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(f.Sofort.Aktiv(), aktiv);
        QAction* planmaessig = f.findChild<QAction*>("Planmaessig1");
        QCOMPARE(planmaessig->isEnabled(), aktiv);
        QCOMPARE(Wert("System", "SofortAnsage") == "/u.wav", aktiv);
        if (aktiv) {
            planmaessig->trigger();
            QVERIFY(!f.Sofort.Aktiv() && !planmaessig->isEnabled());
            for (const char* key : {"SofortAnsage", "SofortSeit", "SofortBis"})
                QCOMPARE(Wert("System", key), QStringLiteral("<fehlt>"));
        }
        // Switching by hand is kept at once.
        TModalDriver drv;
        drv.Actions << [](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText("/neu.wav");
            Child<QRadioButton>(w, "RBBis")->setChecked(true);
            Child<QDateTimeEdit>(w, "DTEBis")
                ->setDateTime(QDateTime(QDate(2099, 1, 4), QTime(8, 0)));
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        f.Sofortwechseln1Click();
        QVERIFY(planmaessig->isEnabled());
        QCOMPARE(Wert("System", "SofortAnsage"), QStringLiteral("/neu.wav"));
        QCOMPARE(Wert("System", "SofortBis"), QStringLiteral("04.01.2099 08:00"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A fixed end that had passed by the clock at the start ends the
    // switch-now only when a later tick's clock says so as well.
    void endeBeimStartVorbei_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("spaeter"); // the clock of the ticks after the first
        QTest::addColumn<bool>("endet");
        const QDateTime vorEnde(QDate(2026, 12, 7), QTime(10, 0));
        const QDateTime weitVor(QDate(2027, 6, 1), QTime(10, 0));
        QTest::newRow("clock set right after the start") << weitVor << vorEnde << false;
        QTest::newRow("clock still ahead") << weitVor << weitVor.addSecs(60) << true;
    }
    void endeBeimStartVorbei()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, spaeter);
        QFETCH(bool, endet);
        SchreibeIni(Basis("SofortAnsage=\"" + Pfad("urlaub.wav") +
                          "\"\nSofortSeit=07.12.2026 09:00\nSofortBis=07.12.2026 12:00\n"));
        QVERIFY(SchreibeDatei(Pfad("ziel.wav"), "ORIGINAL"));
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        QVERIFY(SchreibeDatei(Pfad("urlaub.wav"), "URLAUB, LAENGER"));
        QDateTime jetzt = start;
        SetClock([&] { return SampleOf(jetzt); });
        TScriptedMessages msgs;
        TMainForm f; // its first step goes by the clock of the start
        QVERIFY(f.Sofort.Aktiv());
        QCOMPARE(Wert("System", "SofortBis"), QStringLiteral("07.12.2026 12:00"));
        jetzt = spaeter;
        f.TimerTimer();
        QCOMPARE(f.Sofort.Aktiv(), !endet);
        QCOMPARE(Wert("System", "SofortAnsage") == QStringLiteral("<fehlt>"), endet);
        if (!endet)
            QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("URLAUB, LAENGER"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // Switching by hand goes through the tick at once; its end, by the plan
    // or by hand, hands the target back to the plan.
    void sofortUeberDenTick()
    {
        SchreibeIni(Basis());
        QVERIFY(SchreibeDatei(Pfad("ziel.wav"), "ORIGINAL"));
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        QVERIFY(SchreibeDatei(Pfad("urlaub.wav"), "URLAUB, LAENGER"));
        QDateTime jetzt(QDate(2026, 12, 7), QTime(10, 0)); // a Monday
        SetClock([&] { return SampleOf(jetzt); });
        auto ziel = [&] { return LiesDatei(Pfad("ziel.wav")); };
        TScriptedMessages msgs;
        TMainForm f;
        QAction* planmaessig = f.findChild<QAction*>("Planmaessig1");
        f.TimerTimer();
        QCOMPARE(ziel(), QByteArray("BUERO"));
        TModalDriver drv;
        auto waehle = [&](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText(Pfad("urlaub.wav"));
            QVERIFY(Child<QRadioButton>(w, "RBWechsel")->isChecked());
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        drv.Actions << waehle;
        f.Sofortwechseln1Click();
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));
        QCOMPARE(Wert("System", "SofortSeit"), QStringLiteral("07.12.2026 10:00"));
        jetzt = jetzt.addSecs(7 * 3600 + 59 * 60); // 17:59, the plan still says buero
        f.TimerTimer();
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));
        QVERIFY(planmaessig->isEnabled());
        // 18:00: nothing of the plan applies, which keeps buero: no change.
        jetzt = jetzt.addSecs(60);
        f.TimerTimer();
        QVERIFY(f.Sofort.Aktiv() && planmaessig->isEnabled());
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));
        // Tuesday 08:00: buero as at the switch, still no change.
        jetzt = QDateTime(QDate(2026, 12, 8), QTime(8, 0));
        f.TimerTimer();
        QVERIFY(f.Sofort.Aktiv());
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));

        // Ended by hand: the plan takes over at once.
        planmaessig->trigger();
        QCOMPARE(Wert("System", "SofortAnsage"), QStringLiteral("<fehlt>"));
        QCOMPARE(ziel(), QByteArray("BUERO"));

        // Switched after the office hours: the plan's next word, Wednesday
        // 08:00, ends it and is forgotten.
        jetzt = QDateTime(QDate(2026, 12, 8), QTime(19, 0));
        drv.Actions << waehle;
        f.Sofortwechseln1Click();
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));
        jetzt = QDateTime(QDate(2026, 12, 9), QTime(7, 59));
        f.TimerTimer();
        QCOMPARE(ziel(), QByteArray("URLAUB, LAENGER"));
        jetzt = jetzt.addSecs(60);
        f.TimerTimer();
        QVERIFY(!f.Sofort.Aktiv() && !planmaessig->isEnabled());
        QCOMPARE(Wert("System", "SofortAnsage"), QStringLiteral("<fehlt>"));
        QCOMPARE(ziel(), QByteArray("BUERO"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // The tick runs for exceptions or a switch-now even without entries.
    void zeitgeberOhneEintraege_data()
    {
        QTest::addColumn<QString>("profil");
        QTest::addColumn<QString>("system");
        QTest::addColumn<bool>("laeuft");
        const QString ausnahme = QStringLiteral("Ausnahmen=1\nAVon0=24.12.2098\nABis0=26.12.2098\n"
                                                "AAnsage0=\"/w.wav\"\nAName0=\"W\"\n");
        const QString sofort =
            QStringLiteral("SofortAnsage=\"/u.wav\"\nSofortSeit=01.01.2001 08:00\n"
                           "SofortBis=01.01.2099 08:00\n");
        QTest::newRow("nichts") << QString() << QString() << false;
        QTest::newRow("eine ausnahme") << ausnahme << QString() << true;
        QTest::newRow("sofortansage") << QString() << sofort << true;
    }
    void zeitgeberOhneEintraege()
    {
        QFETCH(QString, profil);
        QFETCH(QString, system);
        QFETCH(bool, laeuft);
        SchreibeIni(QStringLiteral("[System]\nFirst=1\nAktProfil=Leer\n%1\n[Leer]\nLines=0\n%2")
                        .arg(system, profil));
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(f.Timer->Enabled(), laeuft);
    }
};

QTEST_MAIN(TstAusnahmenKommandos)
#include "tst_ausnahmenkommandos.moc"
