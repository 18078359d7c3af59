/*
 * Runs the main window's guided tour and its function description without a user, and checks which
 * boxes appear, in which order, and what is saved afterwards. The scripted messages and files hold
 * queues of answers, the modal driver a queue of dialog actions; all are filled before the call
 * that starts the tour, which then runs through in one go. The messages object also records what
 * was shown, and the tour tests compare that record whole with lists built from the constants
 * below. The folder is made anew for each test, and the form, a local of the test, is gone before
 * cleanup drops it.
 */
#include "app/MainForm.h"
#include "components/EasyINI/EasyINI.h"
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
#include <QPushButton>
#include <QtTest>

namespace {

// The expected texts are spelled out here instead of being taken from the program, so a changed
// word or line break there fails the tests until it is changed here too.
const QString Willkommen = QStringLiteral(
    "Willkommen zum Sagotron-Bedienungs-Experten!\n\nDieser Experte führt Sie in einem Rundgang "
    "durch die Bedienung von Sagotron.\nWollen Sie damit beginnen?\n\nSie können den "
    "Bedienungs-Experten jederzeit aus dem Hilfe-Menü heraus aufrufen.");
// Asked after each entry pass. No ends the entries; Yes and closing the box from the title bar
// both lead to one more pass.
const QString Mehr = QStringLiteral("Wollen Sie noch mehr Zeiträume definieren?");
// The boxes at indexes 0 to 4 come up whether the dialogs are used or cancelled, as long as the
// welcome is not answered with No. Each test copies the list and adds what differs in its run.
const QStringList Rundgang = {
    Willkommen,
    QStringLiteral("Sagotron erlaubt den zeitgesteuerten Wechsel zwischen verschiedenen "
                   "Ansagetexten.\nDazu muß Sagotron wissen, welche Datei normal vom "
                   "Anrufbeantworter abgespielt wird\nund welche Dateien statt dessen eingesetzt "
                   "werden sollen."),
    QStringLiteral("Der erste Schritt dazu besteht in der Wahl der Ansagedatei\ndie durch den "
                   "Anrufbeantworter normalerweise abgespielt wird.\n\nDazu wählen Sie in dem "
                   "folgenden Dialog diese Datei aus."),
    QStringLiteral("Im nächsten Schritt geben Sie im Ansageplaner die Tage und Zeiten\nan und die "
                   "während dieser Zeiträume zu spielende WAV-Datei."),
    QStringLiteral("Bedenken Sie bitte, daß ein Tag um 00:00 Uhr beginnt!\n\nWenn Sie einen Tag "
                   "mit zwei Ansagen (während und außerhalb der Geschäftszeiten)\nabdecken wollen, "
                   "dann müssen drei Zeiträume definieren:\nz.B. von 00:00-07:59, von 08:00-17:59 "
                   "und von 18:00-23:59."),
};
const QString Speichern =
    QStringLiteral("Speichern Sie jetzt Ihren Zeitplan unter einem eigenen Namen ab.");
const QString Fertig = QStringLiteral(
    "Glückwunsch! Sie sind fertig.\n\nSie sehen wie einfach und flexibel Sagotron Ihren "
    "ISDN-Anrufbeantworter\nzu einem noch besseren Werkzeug aufwertet.");
// Stands in for the entry dialog as long as no target is set.
const QString ZielZuerst = QStringLiteral("Bitte wählen Sie zuerst die zu wechselnde Ansagedatei!");

} // namespace

class TstTour : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    QString Wert(const QString& section, const QString& key)
    {
        // Reads the file and not the form, so a value that was only changed in memory and never
        // saved does not pass.
        return IniWert(Pfad("Sagotron.INI"), section, key);
    }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u':'; }
    // Runs before each data row too, so no row finds an INI that an earlier one has saved.
    void init() { m_ordner = std::make_unique<TAppOrdner>(); }
    void cleanup() { m_ordner.reset(); }

    void funktion()
    {
        TScriptedMessages msgs;
        TMainForm f;
        // Drops whatever the construction may have shown, so that index 0 below is the first box
        // of the command itself.
        msgs.Shown.clear();
        f.Funktion1Click();
        QCOMPARE(msgs.Shown.size(), 4);
        QCOMPARE(msgs.Shown[0].Text,
                 QStringLiteral("Wozu Sagotron?\n\nHaben Sie sich nicht schon oft geärgert, daß "
                                "Sie eine wunderbare ISDN-Karte\nmit Anrufbeantworter-Software "
                                "haben, diese aber nur eine Ansage verwaltet?"));
        QCOMPARE(msgs.Shown[1].Text, QStringLiteral("Wäre es nicht schön die Ansage am "
                                                    "Wochenende\noder ab 18:00 Uhr wechseln zu "
                                                    "können?"));
        QCOMPARE(msgs.Shown[2].Text,
                 QStringLiteral("Sagotron macht genau das!\n\nNach Wochentag und Uhrzeit "
                                "gesteuert geben Sie die zugehörigen\nAnsagen vor und erweitern "
                                "damit Ihren Anrufbeantworter\num eine wesentliche Funktion."));
        for (const TMessageBox& b : msgs.Shown)
            QCOMPARE(b.Kind, TMessageBox::Information);
        // The fourth names the later commands as their menus do.
        for (const char* name : {"Ausnahmen1", "Wochenuebersicht1", "Sofortwechseln1",
                                 "Planmaessig1", "BeimAnmeldenstarten1"}) {
            QString text = f.findChild<QAction*>(QLatin1String(name))->text();
            // Menu texts mark their shortcut key with an ampersand, which the running text of the
            // box does not have.
            text.remove(u'&');
            QVERIFY2(msgs.Shown[3].Text.contains(text), qPrintable(text));
        }
        // ... and the exception dialog's holidays and calendar import, the
        // tray symbol, the format check and the conversion.
        for (const char* wort : {"Feiertage eintragen...", "Kalender importieren...", "Infobereich",
                                 "Formatprüfung", "umzuwandeln", "z. B."})
            QVERIFY2(msgs.Shown[3].Text.contains(QString::fromUtf8(wort)), wort);
    }

    void neinZumWillkommen_data()
    {
        QTest::addColumn<bool>("an");
        QTest::newRow("an") << true;
        QTest::newRow("aus") << false;
    }
    void neinZumWillkommen()
    {
        QFETCH(bool, an);
        TScriptedMessages msgs;
        TMainForm f;
        // A tick leaves the timer running, also on an empty plan.
        if (an)
            f.TimerTimer();
        // Checks the starting state first: without it the comparison at the end could pass
        // although the row never had the timer running.
        QCOMPARE(f.Timer->Enabled(), an);
        // One answer is enough, as No must end the tour at once. The comparison of the whole list
        // fails if another box follows.
        msgs.Answers = {mrNo};
        f.Experte1Click();
        QCOMPARE(msgs.Texts(), QStringList{Willkommen});
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Confirmation);
        QCOMPARE(f.Timer->Enabled(), an);
    }

    // A first start: the whole tour, with real dialogs.
    void ganzerRundgang()
    {
        // The target has to exist on disk, because the tour copies it to ansage.wav.Original and
        // shows the notice expected below.
        QVERIFY(SchreibeDatei(Pfad("ansage.wav"), "EIGEN"));
        TScriptedMessages msgs;
        TScriptedFiles files;
        // Welcome, three boxes, the rename notice, one box, then "more?" closed
        // from the title bar (one more entry) and No.
        msgs.Answers = {mrYes, mrOk, mrOk, mrOk, mrOk, mrOk, mrCancel, mrNo};
        // Taken in order: the settings dialog gets ansage.wav as the target, the first entry
        // tag.wav and the second nacht.wav.
        files.Answers = {Pfad("ansage.wav"), Pfad("tag.wav"), Pfad("nacht.wav")};
        TModalDriver drv;
        // Builds the action for one entry dialog. The inner function runs only when the dialog is
        // open, long after this call has returned, so it captures its arguments by value. BitBtn1
        // uses up the next scripted file, BitBtn3 accepts the entry.
        auto eintrag = [](const char* tag, const char* von, const char* bis) {
            return [=](QWidget* w) {
                Child<QCheckBox>(w, tag)->setChecked(true);
                Child<TMaskEdit>(w, "MEStart")->SetText(von);
                Child<TMaskEdit>(w, "MEEnde")->SetText(bis);
                Child<QPushButton>(w, "BitBtn1")->click();
                Child<QPushButton>(w, "BitBtn3")->click();
            };
        };
        drv.Actions = {
            [](QWidget* w) {
                // The file is chosen first and then accepted with BitBtn2; both clicks belong to
                // one action because they happen in the same dialog.
                Child<QPushButton>(w, "BitBtn1")->click();
                Child<QPushButton>(w, "BitBtn2")->click();
            },
            eintrag("CBMontag", "08:00", "17:59"),
            eintrag("CBSonntag", "00:00", "23:59"),
            [](QWidget* w) {
                Child<QLineEdit>(w, "ENeu")->setText("Mein Plan");
                Child<QPushButton>(w, "BitBtn1")->click();
            },
        };
        TMainForm f;
        QVERIFY(!f.Timer->Enabled());
        // Called directly, as the window is not shown here. On this first start it sets off the
        // tour by itself, without the menu command.
        f.FormShow();
        QStringList erwartet = Rundgang;
        erwartet << "Die Datei ansage.wav wird zur Sicherheit nach ansage.wav.Original kopiert!";
        // The notice was appended as index 5 and moves to index 3, so it stands after the box
        // about choosing the target and before the one about the planner.
        erwartet.move(erwartet.size() - 1, 3);
        erwartet << Mehr << Mehr << Speichern << Fertig;
        QCOMPARE(msgs.Texts(), erwartet);
        QCOMPARE(drv.Titles,
                 QStringList({"Sagotron - Einstellungen", "Sagotron - Neuer Eintrag",
                              "Sagotron - Neuer Eintrag", "Sagotron - Ansage-Profile"}));
        QCOMPARE(f.Eintraege.size(), size_t(2));
        QVERIFY(f.Timer->Enabled());
        QCOMPARE(Wert("System", "First"), QStringLiteral("1"));
        QCOMPARE(Wert("System", "Profil1"), QStringLiteral("Mein Plan"));
        QCOMPARE(Wert("Mein Plan", "Lines"), QStringLiteral("2"));
        // Entries are numbered from 0 in the INI, so Ansage1 belongs to the second entry and must
        // hold the third scripted file.
        QCOMPARE(Wert("Mein Plan", "Ansage1"), Pfad("nacht.wav"));
        QCOMPARE(f.Ziel, Pfad("ansage.wav"));
    }

    // Cancelling every dialog still shows every box in order; without a
    // target each entry pass asks for the target instead. Only No to the
    // welcome ends the tour; closing it from the title bar goes on.
    void allesAbgebrochen_data()
    {
        QTest::addColumn<int>("willkommen");
        QTest::newRow("Ja") << int(mrYes);
        QTest::newRow("Titelleiste") << int(mrCancel);
    }
    void allesAbgebrochen()
    {
        QFETCH(int, willkommen);
        TScriptedMessages msgs;
        // The answers in order: the welcome, OK for the other four boxes of the tour, OK for the
        // missing target, Yes to more entries, OK for the missing target again, and No.
        msgs.Answers = {willkommen, mrOk, mrOk, mrOk, mrOk, mrOk, mrYes, mrOk, mrNo};
        TModalDriver drv;
        // The settings are cancelled three times, once in the tour's own step and once in each of
        // the two entry passes, which open them for want of a target. The last click cancels the
        // profile dialog.
        drv.Actions = {Klick("BitBtn3"), Klick("BitBtn3"), Klick("BitBtn3"), Klick("BitBtn2")};
        TMainForm f;
        msgs.Shown.clear();
        f.Experte1Click();
        QStringList erwartet = Rundgang;
        erwartet << ZielZuerst << Mehr << ZielZuerst << Mehr << Speichern << Fertig;
        QCOMPARE(msgs.Texts(), erwartet);
        QCOMPARE(drv.Titles,
                 QStringList({"Sagotron - Einstellungen", "Sagotron - Einstellungen",
                              "Sagotron - Einstellungen", "Sagotron - Ansage-Profile"}));
        QVERIFY(f.Eintraege.empty());
        // Reaching the last box is not enough to start the timer; in the full tour above it runs,
        // with a target and two entries.
        QVERIFY(!f.Timer->Enabled());
    }
};

QTEST_MAIN(TstTour)
#include "tst_tour.moc"
