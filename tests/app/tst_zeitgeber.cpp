#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Timer.h"
#include "platform/widgets/MaskEdit.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Whether the minute timer runs, as the main window decides it from the
// plan, the exceptions and the switch-now, and that a step in progress
// holds it off.
class TstZeitgeber : public QObject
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
    // Section System, then the profiles; P is the current one.
    QString Ini(const QString& system, const QString& p, const QString& q = QString()) const
    {
        return QStringLiteral("[System]\nFirst=1\nAktProfil=P\nZiel=%1\nProfil1=P\nProfil2=Q\n%2\n"
                              "[P]\n%3\n[Q]\n%4\n")
            .arg(Pfad("ziel.wav"), system, p, q);
    }
    QString Eintrag() const
    {
        return QStringLiteral("Lines=1\nTag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\n"
                              "Ansage0=\"%1\"\n")
            .arg(Pfad("buero.wav"));
    }
    // A profile section by its row name.
    QString Profil(const QString& art) const
    {
        if (art == "Eintrag")
            return Eintrag();
        if (art == "Ausnahme")
            return QStringLiteral("Lines=0\nAusnahmen=1\nAVon0=24.12.2098\nABis0=26.12.2098\n"
                                  "AAnsage0=\"/w.wav\"\nAName0=\"W\"\n");
        if (art == "zu lang")
            return QStringLiteral("Lines=40000\n");
        return QStringLiteral("Lines=0\n");
    }
    static QString Sofort()
    {
        return QStringLiteral("SofortAnsage=\"/u.wav\"\nSofortSeit=01.01.2001 08:00\n"
                              "SofortBis=01.01.2099 08:00\n");
    }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        // A Sunday noon: no entry applies, the switch-now and the exception
        // lie around it.
        SetClock([] { return SampleOf(QDateTime(QDate(2026, 12, 6), QTime(12, 0))); });
    }
    void cleanup()
    {
        SetClock({});
        m_ordner.reset();
    }

    // "Profil laden..." decides anew, whatever the timer did before; a load
    // that fails leaves it as it was.
    void laden_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("vorher");
        QTest::addColumn<QString>("nachher");
        QTest::addColumn<bool>("vorherAn");
        QTest::addColumn<bool>("laeuft");
        QTest::newRow("Eintrag, dann leer") << QString() << "Eintrag"
                                            << "leer" << true << false;
        QTest::newRow("leer, dann Eintrag") << QString() << "leer"
                                            << "Eintrag" << false << true;
        QTest::newRow("leer, dann nur Ausnahme") << QString() << "leer"
                                                 << "Ausnahme" << false << true;
        QTest::newRow("Eintrag, dann leer, Sofortansage läuft") << Sofort() << "Eintrag"
                                                                << "leer" << true << true;
        QTest::newRow("Lines außerhalb 16 Bit") << QString() << "Eintrag"
                                                << "zu lang" << true << true;
    }
    void laden()
    {
        QFETCH(QString, system);
        QFETCH(QString, vorher);
        QFETCH(QString, nachher);
        QFETCH(bool, vorherAn);
        QFETCH(bool, laeuft);
        SchreibeIni(Ini(system, Profil(vorher), Profil(nachher)));
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(f.Timer->Enabled(), vorherAn);
        TModalDriver drv;
        drv.Actions = {[](QWidget* w) {
            QListWidget* lb = Child<QListWidget>(w, "LBProfile");
            const QPoint p = lb->visualItemRect(lb->item(1)).center();
            QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, p);
        }};
        f.findChild<QAction*>("Profilladen1")->trigger();
        QCOMPARE(f.AktProfil, QStringLiteral("Q"));
        QCOMPARE(f.Timer->Enabled(), laeuft);
    }

    // The timer is off while a step runs, also inside the clock it reads;
    // afterwards a tick leaves it on (also on an empty plan and when the
    // step throws), a step done at once as it was.
    void schritt_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("eintraege");
        QTest::addColumn<bool>("wirft");
        for (bool tick : {true, false})
            for (bool eintraege : {true, false})
                for (bool wirft : {false, true})
                    QTest::addRow("%s, %s%s", tick ? "Tick" : "WechselnJetzt",
                                  eintraege ? "Einträge" : "leer", wirft ? ", Uhr wirft" : "")
                        << tick << eintraege << wirft;
    }
    void schritt()
    {
        QFETCH(bool, tick);
        QFETCH(bool, eintraege);
        QFETCH(bool, wirft);
        SchreibeIni(Ini(QString(), eintraege ? Eintrag() : QStringLiteral("Lines=-1\n")));
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(f.Timer->Enabled(), eintraege);
        QList<bool> waehrend;
        SetClock([&] {
            waehrend << f.Timer->Enabled();
            if (wirft)
                throw ERangeError();
            return SampleOf(QDateTime(QDate(2026, 12, 9), QTime(12, 0)));
        });
        bool geworfen = false;
        try {
            if (tick)
                f.TimerTimer();
            else
                f.WechselnJetzt();
        } catch (const ERangeError&) {
            geworfen = true;
        }
        SetClock({});
        QCOMPARE(geworfen, wirft);
        QVERIFY(!waehrend.isEmpty());
        QVERIFY(!waehrend.contains(true));
        QCOMPARE(f.Timer->Enabled(), tick || eintraege);
    }

    // A step started from a modal loop inside a tick does not let the timer
    // run before the tick is over.
    void schrittImTick()
    {
        SchreibeIni(Ini(QString(), Eintrag()));
        TScriptedMessages msgs;
        TMainForm f;
        bool innen = false;
        QList<bool> waehrend;
        SetClock([&] {
            if (!innen) {
                innen = true;
                f.WechselnJetzt();
            }
            waehrend << f.Timer->Enabled();
            return SampleOf(QDateTime(QDate(2026, 12, 9), QTime(12, 0)));
        });
        f.TimerTimer();
        SetClock({});
        QVERIFY(innen);
        QVERIFY(!waehrend.contains(true));
        QVERIFY(f.Timer->Enabled());
    }

    // A switch-now whose end has come hands the target back to the plan in
    // the same step, with the timer held off throughout and running after.
    void sofortEndetImSchritt_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("Tick") << true;
        QTest::newRow("WechselnJetzt") << false;
    }
    void sofortEndetImSchritt()
    {
        QFETCH(bool, tick);
        QVERIFY(SchreibeDatei(Pfad("ziel.wav"), "ORIGINAL"));
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        QVERIFY(SchreibeDatei(Pfad("urlaub.wav"), "URLAUB"));
        // The exception far ahead makes the switch-now's end a change that
        // needs the tick.
        SchreibeIni(Ini(QStringLiteral("SofortAnsage=\"%1\"\nSofortSeit=07.12.2026 09:00\n"
                                       "SofortBis=07.12.2026 12:00\n")
                            .arg(Pfad("urlaub.wav")),
                        Eintrag() + QStringLiteral("Ausnahmen=1\nAVon0=24.12.2098\n"
                                                   "ABis0=26.12.2098\nAAnsage0=\"/w.wav\"\n"
                                                   "AName0=\"W\"\n")));
        QDateTime jetzt(QDate(2026, 12, 7), QTime(10, 0)); // a Monday
        TMainForm* form = nullptr;                         // the start reads the clock too
        QList<bool> waehrend;
        SetClock([&] {
            if (form)
                waehrend << form->Timer->Enabled();
            return SampleOf(jetzt);
        });
        TScriptedMessages msgs;
        TMainForm f;
        QVERIFY(f.Sofort.Aktiv());
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("URLAUB"));
        jetzt = QDateTime(QDate(2026, 12, 7), QTime(12, 30));
        form = &f;
        if (tick)
            f.TimerTimer();
        else
            f.WechselnJetzt();
        form = nullptr;
        QVERIFY(!f.Sofort.Aktiv());
        QCOMPARE(Wert("System", "SofortAnsage"), QStringLiteral("<fehlt>"));
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("BUERO"));
        QVERIFY(!waehrend.isEmpty());
        QVERIFY(!waehrend.contains(true));
        QVERIFY(f.Timer->Enabled());
    }

    // The tour pauses the timer at its first box; what happens in it (an
    // entry, a switch-now from the tray) lets it run again; at its end, also
    // one by a failing command, it runs if it ran before or is needed now.
    void tour_data()
    {
        QTest::addColumn<bool>("vorherAn");
        QTest::addColumn<QString>("tun");       // what happens during the tour
        QTest::addColumn<QString>("zustaende"); // the timer at each box
        QTest::addColumn<bool>("danach");
        QTest::newRow("nichts") << false << QString() << "FFFFFFFF" << false;
        QTest::newRow("lief vorher") << true << QString() << "FFFFFFFF" << true;
        QTest::newRow("Eintrag") << false << "Eintrag"
                                 << "FFFFFTTT" << true;
        QTest::newRow("Sofortansage") << false << "Sofort"
                                      << "FFFFFFTT" << true;
        QTest::newRow("Abbruch") << true << "Abbruch"
                                 << "FFFFFFF" << true;
    }
    void tour()
    {
        QFETCH(bool, vorherAn);
        QFETCH(QString, tun);
        QFETCH(QString, zustaende);
        QFETCH(bool, danach);
        QVERIFY(SchreibeDatei(Pfad("tag.wav"), "TAG"));
        QVERIFY(SchreibeDatei(Pfad("urlaub.wav"), "URLAUB"));
        SchreibeIni(Ini(QString(), vorherAn ? Eintrag() : QStringLiteral("Lines=-1\n")));
        TScriptedFiles files;
        files.Answers = {Pfad("tag.wav")};
        TModalDriver drv;
        drv.Actions << Klick("BitBtn3"); // target dialog: Abbruch
        if (tun == "Eintrag")
            drv.Actions << [](QWidget* w) {
                Child<QCheckBox>(w, "CBMontag")->setChecked(true);
                Child<TMaskEdit>(w, "MEStart")->SetText("08:00");
                Child<TMaskEdit>(w, "MEEnde")->SetText("17:59");
                Child<QPushButton>(w, "BitBtn1")->click();
                Child<QPushButton>(w, "BitBtn3")->click();
            };
        else
            drv.Actions << Klick("BitBtn4");
        if (tun == "Sofort")
            drv.Actions << [this](QWidget* w) {
                Child<QLineEdit>(w, "EAnsage")->setText(Pfad("urlaub.wav"));
                Child<QRadioButton>(w, "RBWechsel")->setChecked(true);
                Child<QPushButton>(w, "BitBtn3")->click();
            };
        drv.Actions << Klick("BitBtn2"); // profile dialog: Abbruch
        auto start = std::make_unique<TScriptedMessages>();
        TMainForm f;
        start.reset();
        QCOMPARE(f.Timer->Enabled(), vorherAn);
        const QString mehr = QStringLiteral("Wollen Sie noch mehr Zeiträume definieren?");
        QString gesehen;
        SetMessageResponder([&](const TMessageBox& box) {
            gesehen += f.Timer->Enabled() ? u'T' : u'F';
            if (box.Text == mehr) {
                if (tun == "Sofort")
                    f.Sofortwechseln1Click();
                return int(mrNo);
            }
            if (tun == "Abbruch" && box.Text.startsWith("Speichern Sie jetzt"))
                throw EAbort();
            return box.Kind == TMessageBox::Confirmation ? int(mrYes) : int(mrOk);
        });
        bool abgebrochen = false;
        try {
            f.Experte1Click();
        } catch (const EAbort&) {
            abgebrochen = true;
        }
        SetMessageResponder({});
        QCOMPARE(abgebrochen, tun == "Abbruch");
        QCOMPARE(gesehen, zustaende);
        QCOMPARE(f.Timer->Enabled(), danach);
        QCOMPARE(f.Sofort.Aktiv(), tun == "Sofort");
        QCOMPARE(f.Eintraege.size(), size_t(vorherAn || tun == "Eintrag" ? 1 : 0));
    }
};

QTEST_MAIN(TstZeitgeber)
#include "tst_zeitgeber.moc"
