/*
 * Drives a calendar subscription at three levels: the reader object alone, the main window that
 * merges each reading into its exceptions and settings file, and the dialogs that edit both. Ics()
 * builds a calendar, a plain write or Umbenannt() puts it on disk, and polling checks wait until
 * the reading arrives by callback or shows in the window. init() gives each test a fresh folder
 * and a fixed clock before a window exists, and cleanup() undoes both after the test's local
 * windows are gone. Modal dialogs are scripted, so drv.Actions must be filled before the call that
 * opens the dialog, which returns only once it is closed.
 */
#include "app/KalenderAbo.h"
#include "app/MainForm.h"
#include "app/TraySymbol.h"
#include "dialogs/AboForm.h"
#include "dialogs/AusnahmenForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// The subscribed calendar as a local file: followed through edits in
// place, saves by rename and removal; its events replace only their own
// exceptions in the main window, and a failed read keeps them.
namespace {

// All-day events of 2027 (the clock below is in January 2027).
QByteArray Ics(const QList<QPair<QByteArray, QByteArray>>& termine)
{
    // The UID comes from the position in the list: the first event is u0, the second u1. An event
    // keeps its identity between two calendars only if it keeps its place, so tests that rely on a
    // UID append new events at the end.
    QByteArray t = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//DE\r\n";
    int n = 0;
    for (const auto& [name, tag] : termine) {
        // The date is parsed only to get the following day: DTEND is exclusive in iCalendar, so a
        // one-day event on 20270301 has to end on 20270302.
        const QDate d = QDate::fromString(QString::fromLatin1(tag), QStringLiteral("yyyyMMdd"));
        t += "BEGIN:VEVENT\r\nUID:u" + QByteArray::number(n++) + "\r\nSUMMARY:" + name +
             "\r\nDTSTART;VALUE=DATE:" + tag + "\r\nDTEND;VALUE=DATE:" +
             d.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\nEND:VEVENT\r\n";
    }
    return t + "END:VCALENDAR\r\n";
}

// The plus sign puts the origin into the name, so one comparison checks the order, the names and
// which exceptions belong to the subscription.
QStringList Namen(const TAusnahmeListe& l)
{
    QStringList n;
    for (const TAusnahme& a : l)
        n << (a.Abo ? QStringLiteral("+") : QString()) + a.Name;
    return n;
}

// The events of a single reading, before the window merges them. All of them come from the
// calendar, so no plus sign is added.
QStringList Namen(const TAboLesung& l)
{
    QStringList n;
    for (const TKalenderTermin& t : l.Termine)
        n << t.Ausnahme.Name;
    return n;
}

// Replaces the file as editors and sync clients do: a new file renamed
// over the old one.
bool Umbenannt(const QString& pfad, const QByteArray& inhalt)
{
    // The new file lies next to the old one, so the rename stays within one file system and
    // replaces the target in one step. std::rename is used because QFile::rename refuses to
    // overwrite an existing file. If the write fails, the old file stays.
    const QString neu = pfad + QStringLiteral(".neu");
    return SchreibeDatei(neu, inhalt) && std::rename(QFile::encodeName(neu).constData(),
                                                     QFile::encodeName(pfad).constData()) == 0;
}

// Sunday 3 January 2027, 10:00.
TClockSample Uhr()
{
    // The time stands still, so a failure noted during a test carries exactly 03.01.2027 10:00,
    // and the events used below, from March on, lie in the future.
    return SampleOf(QDateTime(QDate(2027, 1, 3), QTime(10, 0)));
}

} // namespace

class TstKalenderAbo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    // Valid only between init() and cleanup(), as m_ordner is empty outside them.
    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    // Reads from the file on disk, not from the window, so it shows what was really saved. A key
    // that is not there comes back as "<fehlt>", which the tests use to check that a key was
    // removed or not written.
    QString Wert(const QString& section, const QString& key)
    {
        return IniWert(m_ordner->Ini(), section, key);
    }
    // The hand-made exceptions take the indices 0 and 1, so the first subscribed one is saved
    // under index 2, for example as AAbo2. The parameter goes in at the end of the [System]
    // section and must hold lines of that section only.
    QString Basis(const QString& system) const
    {
        return QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n%2\n"
                              "[Werktag]\nLines=1\nTag0=\"1111111\"\nStart0=\"00:00\"\n"
                              "Ende0=\"23:59\"\nAnsage0=\"%3\"\nAusnahmen=2\n"
                              "AVon0=01.05.2027\nABis0=01.05.2027\nAAnsage0=\"/feiertag.wav\"\n"
                              "AName0=\"Tag der Arbeit\"\nAVon1=12.06.2027\nABis1=12.06.2027\n"
                              "AAnsage1=\"/hand.wav\"\nAName1=\"Hand\"\nAVonZeit1=09:00\n")
            .arg(Pfad("ziel.wav"), system, Pfad("buero.wav"));
    }

    // The calendar file and a settings file that subscribes to it.
    bool Abonniert(const QString& pfad, const QByteArray& ics)
    {
        // Call this before creating the main window, which takes the subscription from the
        // settings file when it starts. The calendar is written first, so it is there once the
        // settings name it.
        return SchreibeDatei(pfad, ics) &&
               SchreibeDatei(
                   m_ordner->Ini(),
                   Basis(QStringLiteral("Abo=\"%1\"\nAboAnsage=\"/zu.wav\"\n").arg(pfad)).toUtf8());
    }

private slots:
    // The expected texts write times with a colon, as in 10:00. The setting is global and holds
    // for all tests here.
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        SetClock(Uhr);
    }
    void cleanup()
    {
        // Done here and not at the end of each test, because a failed check leaves the test
        // function early while cleanup() still runs.
        SetClock({});
        m_ordner.reset();
    }

    void dateiFolgen()
    {
        const QString pfad = Pfad("team.ics");
        QVERIFY(SchreibeDatei(pfad, Ics({{"A", "20270301"}})));
        TKalenderAbo abo;
        // Kept far below the fixed waits of 200 and 300 ms in these tests, so that a reading that
        // should not come would have had time to show up.
        abo.RuheMs = 20;
        abo.Heute = [] { return QDate(2027, 1, 3); };
        QList<TAboLesung> lesungen;
        // Set before Folge(), so the first reading cannot be missed. Each result is kept: the
        // number tells whether a read took place, the last entry what it found.
        abo.OnGelesen = [&](const TAboLesung& l) { lesungen << l; };
        abo.Folge(pfad);
        QTRY_COMPARE(lesungen.size(), 1);
        QVERIFY(lesungen[0].Ok);
        QCOMPARE(Namen(lesungen[0]), QStringList({"A"}));

        // Written in place.
        QVERIFY(SchreibeDatei(pfad, Ics({{"B", "20270302"}})));
        // The count is awaited first, so that last() is the new reading and not the one with A.
        // The later steps wait for the content instead and leave open how many readings a change
        // takes.
        QTRY_COMPARE(lesungen.size(), 2);
        QCOMPARE(Namen(lesungen.last()), QStringList({"B"}));
        // Saved by rename, twice: the watch follows the new file each time.
        QVERIFY(Umbenannt(pfad, Ics({{"C", "20270303"}})));
        QTRY_COMPARE(Namen(lesungen.last()), QStringList({"C"}));
        QVERIFY(Umbenannt(pfad, Ics({{"D", "20270304"}})));
        QTRY_COMPARE(Namen(lesungen.last()), QStringList({"D"}));
        // Gone, and back.
        QVERIFY(QFile::remove(pfad));
        // A missing file is reported as a reading of its own with Ok false. The watch has to
        // outlive it, as the file written next under the same name must be found without another
        // Folge().
        QTRY_VERIFY(!lesungen.last().Ok);
        QCOMPARE(lesungen.last().Fehler, QStringLiteral("Datei nicht vorhanden"));
        QVERIFY(SchreibeDatei(pfad, Ics({{"E", "20270305"}})));
        QTRY_COMPARE(Namen(lesungen.last()), QStringList({"E"}));
        // Another file of the folder is no reason to read.
        const qsizetype n = lesungen.size();
        QVERIFY(SchreibeDatei(Pfad("anderes.txt"), "x"));
        // That nothing happens cannot be polled for, so the test gives a wrong reading a fixed
        // time to arrive before it compares the count.
        QTest::qWait(200);
        QCOMPARE(lesungen.size(), n);
        // Nothing new to read: the hourly look at the file spares it.
        abo.LiesJetzt();
        // LiesJetzt() delivers a reading even though the file is unchanged since E: the count goes
        // from n to n + 1.
        QTRY_COMPARE(lesungen.size(), n + 1);
    }

    void dateiFehler_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("broken") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\n")
                                << "Die Kalenderdatei ist fehlerhaft";
        QTest::newRow("not a calendar")
            << QByteArray("<html>Anmeldung</html>") << "Die Kalenderdatei ist fehlerhaft";
        // The name alone has 3000 bytes and so exceeds the limit of 2000 set in the test, which
        // avoids writing a file of a megabyte. The message names 1 MiB all the same.
        QTest::newRow("oversized")
            << Ics({{QByteArray(3000, 'x'), "20270301"}}) << "Kalender größer als 1 MiB";
    }
    void dateiFehler()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QString, fehler);
        const QString pfad = Pfad("team.ics");
        QVERIFY(SchreibeDatei(pfad, inhalt));
        TKalenderAbo abo;
        // The limit must be set before Folge(), which starts the first read.
        abo.MaxGroesse = 2000;
        QList<TAboLesung> lesungen;
        abo.OnGelesen = [&](const TAboLesung& l) { lesungen << l; };
        abo.Folge(pfad);
        QTRY_COMPARE(lesungen.size(), 1);
        QVERIFY(!lesungen[0].Ok);
        // Only the start is compared, as a detail may follow. The whole text must stay on one
        // line.
        QVERIFY2(lesungen[0].Fehler.startsWith(fehler), qPrintable(lesungen[0].Fehler));
        QVERIFY(!lesungen[0].Fehler.contains(u'\n'));
    }

    // Each read replaces the subscription's exceptions, never the
    // hand-made ones or holidays; a failed read keeps the last good ones
    // and is told in the status line and the settings file until a read
    // works again.
    void imHauptfenster()
    {
        const QString pfad = Pfad("team.ics");
        QVERIFY(Abonniert(pfad, Ics({{"Ausflug", "20270612"}, {"Messe", "20270301"}})));
        TScriptedMessages msgs;
        auto f = std::make_unique<TMainForm>();
        f->KalenderAbo()->RuheMs = 20;
        // Taken before the event loop has run. The entries 0 and 1 serve later to show that the
        // hand-made exceptions pass through a reading unchanged.
        const TAusnahmeListe vorher = f->Ausnahmen;
        // The subscribed exceptions follow the hand-made ones in the order of the calendar, not by
        // date: Ausflug in June stands before Messe in March.
        QTRY_COMPARE(Namen(f->Ausnahmen),
                     QStringList({"Tag der Arbeit", "Hand", "+Ausflug", "+Messe"}));
        QCOMPARE(f->Ausnahmen[2].Ansage, QStringLiteral("/zu.wav"));
        // Only subscribed exceptions get the mark. Index 1 is the hand-made one, and its key is
        // left out rather than written as 0.
        QCOMPARE(Wert("Werktag", "AAbo2"), QStringLiteral("1"));
        QCOMPARE(Wert("Werktag", "AAbo1"), QStringLiteral("<fehlt>"));

        QVERIFY(Umbenannt(pfad, Ics({{"Messe", "20270302"}})));
        QTRY_COMPARE(Namen(f->Ausnahmen), QStringList({"Tag der Arbeit", "Hand", "+Messe"}));
        QCOMPARE(f->Ausnahmen[0], vorher[0]);
        QCOMPARE(f->Ausnahmen[1], vorher[1]);
        QCOMPARE(f->Ausnahmen[2].Von, QDate(2027, 3, 2));
        // Two hand-made and one subscribed: the earlier two subscribed entries were replaced, not
        // added to.
        QCOMPARE(Wert("Werktag", "Ausnahmen"), QStringLiteral("3"));

        const TAusnahmeListe gut = f->Ausnahmen;
        QVERIFY(Umbenannt(pfad, "BEGIN:VCALENDAR\r\nkaputt"));
        QTRY_VERIFY(f->AboStand().Fehlerhaft());
        QCOMPARE(f->Ausnahmen, gut);
        QLabel* status = f->findChild<QLabel*>("StatusText");
        QVERIFY2(status->text().contains(
                     QStringLiteral("Kalender (team.ics) seit 03.01.2027 10:00 nicht lesbar: ")),
                 qPrintable(status->text()));
        // The window is never shown in this test, so isVisible() would be false in any case.
        // isVisibleTo() asks whether the symbol would appear if the window did.
        QVERIFY(f->findChild<QLabel*>("StatusSymbol")->isVisibleTo(f.get()));
        QVERIFY(f->Tray()->Text().contains(QStringLiteral("Kalender (team.ics) seit ")));
        QCOMPARE(Wert("System", "AboFehlerSeit"), QStringLiteral("03.01.2027 10:00"));
        QVERIFY(f->Aussenstand().Probleme.join(u' ').contains(QStringLiteral("team.ics")));

        // A restart: the marks and the failure come from the file.
        f->close();
        // The first window must be gone before the second one is created, as both work on the same
        // settings file.
        f.reset();
        f = std::make_unique<TMainForm>();
        // Compared right after construction, before the event loop can deliver a reading, so the
        // list can only come from the settings file. The calendar on disk is still the broken one.
        QCOMPARE(f->Ausnahmen, gut);
        QVERIFY(f->AboStand().Fehlerhaft());
        QVERIFY(Umbenannt(pfad, Ics({{"Messe", "20270303"}})));
        // RuheMs was set on the first window only, so the new one is asked to read at once instead
        // of waiting for its watch.
        f->KalenderAbo()->LiesJetzt();
        QTRY_VERIFY(!f->AboStand().Fehlerhaft());
        QCOMPARE(f->Ausnahmen.back().Von, QDate(2027, 3, 3));
        QCOMPARE(Wert("System", "AboFehlerSeit"), QStringLiteral("<fehlt>"));
        QVERIFY(!f->findChild<QLabel*>("StatusText")->text().contains(QStringLiteral("Kalender")));
        f->close();
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A read that comes while the exceptions dialog is open waits for it,
    // so neither the read nor what the user confirms is lost.
    void leseWartetAufDenDialog()
    {
        const QString pfad = Pfad("team.ics");
        QVERIFY(Abonniert(pfad, Ics({{"Ausflug", "20270612"}})));
        TScriptedMessages msgs;
        TMainForm f;
        f.KalenderAbo()->RuheMs = 20;
        // The first reading must be in before the dialog opens, or the dialog would start without
        // Ausflug: two hand-made and one subscribed make 3.
        QTRY_COMPARE(Namen(f.Ausnahmen).size(), 3);
        TModalDriver drv;
        drv.Actions << [&](QWidget* w) {
            QVERIFY(Umbenannt(pfad, Ics({{"Messe", "20270301"}})));
            // The read has come and waits.
            QTest::qWait(300);
            auto* g = Child<QTableWidget>(w, "Grid");
            // The hand-made one of 01.05. is deleted in the dialog.
            g->selectRow(0);
            // This also shows that the reading waits. The grid sorts by date, so Messe of 01.03.
            // would stand in row 0 if it had been taken over already, ahead of 01.05.
            QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Tag der Arbeit"));
            Child<QPushButton>(w, "BLoeschen")->click();
            Child<QPushButton>(w, "BitBtn1")->click();
        };
        f.Ausnahmen1Click();
        // Compared without polling: the waiting reading is applied by the time the call returns.
        // The deletion holds, Hand stays, and Messe has replaced Ausflug.
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Hand", "+Messe"}));
        QCOMPARE(Wert("Werktag", "Ausnahmen"), QStringLiteral("2"));
        f.close();
    }

    // Deleting a subscribed exception and giving one an announcement of its
    // own in the exceptions dialog hold for the next reads and restarts.
    void wahlImFenster()
    {
        const QString pfad = Pfad("team.ics");
        // By their places in the list Messe is u0 and Ausflug u1, the UIDs looked for in the
        // settings file below.
        QVERIFY(Abonniert(pfad, Ics({{"Messe", "20270301"}, {"Ausflug", "20270612"}})));
        TScriptedMessages msgs;
        auto f = std::make_unique<TMainForm>();
        f->KalenderAbo()->RuheMs = 20;
        QTRY_COMPARE(Namen(f->Ausnahmen).size(), 4);
        TModalDriver drv;
        drv.Actions << [](QWidget* w) {
            auto* g = Child<QTableWidget>(w, "Grid");
            QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Messe (abonniert)"));
            g->selectRow(0);
            Child<QPushButton>(w, "BLoeschen")->click();
            // The grid showed Messe, Tag der Arbeit, Ausflug, Hand. With Messe deleted, Ausflug
            // moves up from row 2 to row 1.
            QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Ausflug (abonniert)"));
            g->selectRow(1);
            // The edit dialog's loop runs after this action.
            QTimer::singleShot(0, Child<QPushButton>(w, "BBearbeiten"), &QPushButton::click);
        };
        // The second action serves the edit dialog. Once that is closed, the third one confirms
        // the exceptions dialog, which is still open beneath it.
        drv.Actions << [](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/eigen.wav"));
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        drv.Actions << Klick("BitBtn1");
        f->Ausnahmen1Click();
        QCOMPARE(Namen(f->Ausnahmen), QStringList({"Tag der Arbeit", "Hand", "+Ausflug"}));
        QCOMPARE(f->Ausnahmen[2].Ansage, QStringLiteral("/eigen.wav"));
        // AboWeg is the number of deleted events, and the numbered keys name them: u0 is Messe.
        // The announcement of its own is kept under the UID u1, Ausflug.
        QCOMPARE(Wert("System", "AboWeg"), QStringLiteral("1"));
        QCOMPARE(Wert("System", "AboWegUid0"), QStringLiteral("u0"));
        QCOMPARE(Wert("System", "AboEigeneUid0"), QStringLiteral("u1"));

        // Messe is in the calendar again and must stay out. Umzug is added at the end so that the
        // other two keep u0 and u1, and it gets the subscription's general announcement.
        QVERIFY(Umbenannt(
            pfad, Ics({{"Messe", "20270301"}, {"Ausflug", "20270612"}, {"Umzug", "20270701"}})));
        QTRY_COMPARE(Namen(f->Ausnahmen),
                     QStringList({"Tag der Arbeit", "Hand", "+Ausflug", "+Umzug"}));
        QCOMPARE(f->Ausnahmen[2].Ansage, QStringLiteral("/eigen.wav"));
        QCOMPARE(f->Ausnahmen[3].Ansage, QStringLiteral("/zu.wav"));
        f->close();
        f.reset();
        f = std::make_unique<TMainForm>();
        // The choices are checked before a new reading can arrive, so they have come from the
        // settings file.
        QCOMPARE(f->Abo().Weg.size(), 1);
        QCOMPARE(f->Abo().Eigene.value(QStringLiteral("u1")), QStringLiteral("/eigen.wav"));
        QCOMPARE(f->Ausnahmen[2].Uid, QStringLiteral("u1"));
        f->close();
        QVERIFY(msgs.Shown.isEmpty());
    }

    // The dialog: a saved address is shown masked and stays unless
    // replaced; a wrong one is refused; "Abo beenden" asks what becomes of
    // the exceptions.
    void dialog()
    {
        const QString geheim = QStringLiteral("https://kal.example.org/privat/t0k3n/basic.ics");
        QString letzte;
        const TAbo bisher{geheim, QStringLiteral("/zu.wav"), true, {}, {}};
        TScriptedMessages msgs;
        {
            TAboForm dlg(nullptr, bisher, letzte);
            auto* e = dlg.findChild<QLineEdit*>("EQuelle");
            // The secret part of the path must not be readable, while the host stays visible so
            // that the user can tell which calendar it is.
            QVERIFY(!e->text().contains(QStringLiteral("t0k3n")));
            QVERIFY(e->text().contains(QStringLiteral("kal.example.org")));
            QVERIFY(dlg.findChild<QCheckBox*>("CBFrei")->isChecked());
            TModalDriver drv;
            drv.Actions << Klick("BitBtn3");
            QCOMPARE(dlg.ShowModal(), int(mrOk));
            // Confirming without a change returns the full address. The masked text in the field
            // must not be taken for a new one.
            QCOMPARE(dlg.Abo, bisher);
        }
        {
            TAboForm dlg(nullptr, bisher, letzte);
            TModalDriver drv;
            drv.Actions << [](QWidget* w) {
                Child<QLineEdit>(w, "EQuelle")->setText(QStringLiteral("ftp://x/k.ics"));
                Child<QPushButton>(w, "BitBtn3")->click();
                // A refused address leaves the dialog open after one message, so the same action
                // can go on and enter a valid one.
                QVERIFY(w->isVisible());
                Child<QLineEdit>(w, "EQuelle")->setText(QStringLiteral("webcal://y.example/k"));
                Child<QCheckBox>(w, "CBFrei")->setChecked(false);
                Child<QPushButton>(w, "BitBtn3")->click();
            };
            QCOMPARE(dlg.ShowModal(), int(mrOk));
            // The announcement was not touched and is carried over, while address and check box
            // take the new values.
            QCOMPARE(dlg.Abo, (TAbo{QStringLiteral("webcal://y.example/k"),
                                    QStringLiteral("/zu.wav"), false}));
            QCOMPARE(msgs.Shown.size(), 1);
            QVERIFY(msgs.Shown[0].Text.contains(QStringLiteral("webcal://")));
        }
        {
            TAboForm dlg(nullptr, TAbo(), letzte);
            // Keyboard: each mnemonic once; the address field has its label's.
            QList<QKeySequence> buchstaben;
            QStringList texte;
            for (const QLabel* l : dlg.findChildren<QLabel*>())
                texte << l->text();
            for (const QAbstractButton* b : dlg.findChildren<QAbstractButton*>())
                texte << b->text();
            // Labels and buttons, check boxes included, share one set of keyboard shortcuts. A
            // text without an ampersand gives an empty sequence and is skipped. The exact number
            // below also catches a mnemonic that was lost, not only a double one.
            for (const QString& t : texte)
                if (const QKeySequence b = QKeySequence::mnemonic(t); !b.isEmpty()) {
                    QVERIFY2(!buchstaben.contains(b), qPrintable(t));
                    buchstaben << b;
                }
            QCOMPARE(buchstaben.size(), 5);
            QCOMPARE(dlg.findChild<QLabel*>("LQuelle")->buddy(),
                     dlg.findChild<QLineEdit*>("EQuelle"));
            // With no subscription there is nothing to end and there are no single choices to
            // forget.
            QVERIFY(!dlg.findChild<QPushButton*>("BBeenden")->isEnabled());
            QVERIFY(!dlg.findChild<QPushButton*>("BEinzeln")->isEnabled());
        }
        // Choices for single events go with the source, and can be forgotten.
        TAbo mitWahl = bisher;
        mitWahl.Eigene.insert(QStringLiteral("u1"), QStringLiteral("/eigen.wav"));
        // An entry in Weg joins the UID and the day of the event, while Eigene maps a UID to its
        // announcement.
        mitWahl.Weg.insert(QStringLiteral("u0|01.03.2027"));
        {
            TAboForm dlg(nullptr, mitWahl, letzte);
            QCOMPARE(dlg.findChild<QLabel*>("LEinzeln")->text(),
                     QStringLiteral("1 Termin mit eigener Ansage, 1 Termin gelöscht."));
            TModalDriver drv;
            drv.Actions << Klick("BitBtn3");
            dlg.ShowModal();
            QCOMPARE(dlg.Abo, mitWahl);
        }
        // Two ways to lose the choices: the button that forgets them, and another address, since
        // UIDs belong to the calendar they came from. The name picks both the widget and what is
        // done with it.
        for (const char* knopf : {"BEinzeln", "EQuelle"}) {
            TAboForm dlg(nullptr, mitWahl, letzte);
            TModalDriver drv;
            drv.Actions << [knopf](QWidget* w) {
                if (QByteArray(knopf) == "BEinzeln")
                    Child<QPushButton>(w, knopf)->click();
                else
                    Child<QLineEdit>(w, knopf)->setText(QStringLiteral("https://anders.example/k"));
                Child<QPushButton>(w, "BitBtn3")->click();
            };
            dlg.ShowModal();
            QVERIFY(dlg.Abo.Eigene.isEmpty() && dlg.Abo.Weg.isEmpty());
        }
    }

    void abonnierenUndBeenden()
    {
        const QString pfad = Pfad("team.ics");
        QVERIFY(SchreibeDatei(pfad, Ics({{"Ausflug", "20270612"}, {"Frei", "20270613"}})));
        const QByteArray heute = Basis(QString()).toUtf8();
        QVERIFY(SchreibeDatei(m_ordner->Ini(), heute));
        TScriptedMessages msgs;
        TMainForm f;
        // No subscription: the file stays as it was.
        QTest::qWait(50);
        // Compared byte for byte after the event loop has run for a moment: merely starting must
        // not write to the file.
        QCOMPARE(LiesDatei(m_ordner->Ini()), heute);
        TModalDriver drv;
        drv.Actions << [&](QWidget* w) {
            Child<QLineEdit>(w, "EQuelle")->setText(pfad);
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/zu.wav"));
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        f.Abonnieren1Click();
        QCOMPARE(Wert("System", "Abo"), pfad);
        QCOMPARE(Wert("System", "AboAnsage"), QStringLiteral("/zu.wav"));
        // The check box was left off, and an option that is off is stored by leaving the key out.
        QCOMPARE(Wert("System", "AboFrei"), QStringLiteral("<fehlt>"));
        QTRY_COMPARE(Namen(f.Ausnahmen),
                     QStringList({"Tag der Arbeit", "Hand", "+Ausflug", "+Frei"}));

        // Ended, keeping its exceptions as hand-made ones.
        msgs.Answers << mrNo;
        // The answer mrNo must be queued before the dialog opens, as the question comes up while
        // the call below is still running.
        drv.Actions << Klick("BBeenden");
        f.Abonnieren1Click();
        QCOMPARE(msgs.Shown.size(), 1);
        // Only the subscribed ones are counted, 2 of the 4 in the list.
        QVERIFY(msgs.Shown[0].Text.contains(QStringLiteral("2 Ausnahmen")));
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Tag der Arbeit", "Hand", "Ausflug", "Frei"}));
        QCOMPARE(Wert("System", "Abo"), QStringLiteral("<fehlt>"));
        QCOMPARE(Wert("System", "AboAnsage"), QStringLiteral("<fehlt>"));
        // The marks must go too, or the kept exceptions would count as subscribed again after a
        // restart.
        QVERIFY(!LiesDatei(m_ordner->Ini()).contains("AAbo"));
        // Nothing follows the file any more.
        QVERIFY(Umbenannt(pfad, Ics({{"Neu", "20270614"}})));
        QTest::qWait(200);
        // A reading would have added Neu as a fifth entry, because the four are hand-made now and
        // no reading replaces them.
        QCOMPARE(Namen(f.Ausnahmen).size(), 4);
        f.close();
    }

    // The list marks the subscription's exceptions; they can be made
    // hand-made ones.
    void markeInDerListe()
    {
        // The dialog is tested without a main window. The dates ascend, so the grid rows match the
        // indices of the list.
        TAusnahmeListe l(2);
        l[0].Name = QStringLiteral("Hand");
        l[0].Von = l[0].Bis = QDate(2027, 3, 1);
        l[1].Name = QStringLiteral("Messe");
        l[1].Von = l[1].Bis = QDate(2027, 3, 2);
        l[1].Abo = true;
        l[1].Uid = QStringLiteral("u1");
        QString letzte;
        TAusnahmenForm dlg(nullptr, l, QDate(2027, 1, 3), letzte);
        dlg.SetAbo({QStringLiteral("https://kal.example.org/t0k3n"), QString(), false, {}, {}});
        auto* g = dlg.findChild<QTableWidget*>("Grid");
        auto* eigene = dlg.findChild<QPushButton*>("BEigene");
        QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Hand"));
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Messe (abonniert)"));
        QVERIFY(g->item(1, 0)->toolTip().contains(QStringLiteral("kal.example.org")));
        dlg.WaehleAusnahme(0);
        // The button needs at least one subscribed exception in the selection. Row 0 alone is
        // hand-made; selecting both rows enables it although one of them is already hand-made.
        QVERIFY(!eigene->isEnabled());
        g->selectAll();
        QVERIFY(eigene->isEnabled());
        eigene->click();
        // Mark and UID are cleared together, so nothing ties the exception to the calendar any
        // longer.
        QVERIFY(!dlg.Ausnahmen[1].Abo && dlg.Ausnahmen[1].Uid.isEmpty());
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Messe"));
        // The selection outlasts the change of the grid, and the button goes off because no
        // subscribed exception is left in it.
        QCOMPARE(dlg.Ausgewaehlt(), std::vector<int>({0, 1}));
        QVERIFY(!eigene->isEnabled());
    }
};

// The class is declared in a source file, so the moc output has to be included after it for its
// slots to be found and run.
QTEST_MAIN(TstKalenderAbo)
#include "tst_kalenderabo.moc"
