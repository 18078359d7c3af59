/*
 * Checks the main window from its start to its close: loading a prepared or faulty settings file,
 * showing the plan, editing it, switching by the clock and writing everything back. The window
 * loads its settings while it is constructed, so a test writes the file before that and installs
 * its message handling too, as the start may already show boxes. close() writes the placement and
 * the plan, then empties the plan and stops the timer. Tests that look at the file after a close
 * put the window in an inner scope.
 */
#include "app/MainForm.h"
#include "components/EasyINI/EasyINI.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Timer.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Gitter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"
#include "support/WhenModal.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class TstMainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    std::unique_ptr<TModalWatchdog> m_watchdog;

    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    QString Ini() const { return m_ordner->Ini(); }
    void SchreibeIni(const QString& text) { QVERIFY(SchreibeDatei(Ini(), text.toUtf8())); }
    QString Wert(const QString& section, const QString& key)
    {
        return IniWert(Ini(), section, key);
    }
    // Entry 0 covers Monday to Friday from 08:00 to 17:59, entry 1 the weekend all day. The digits
    // of a Tag value start with Sunday, so "1000001" is Sunday and Saturday.
    QString Werktag() const
    {
        return QStringLiteral(
                   "[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                   "[Werktag]\nLines=2\n"
                   "Tag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\nAnsage0=\"%2\"\n"
                   "Tag1=\"1000001\"\nStart1=\"00:00\"\nEnde1=\"23:59\"\nAnsage1=\"%3\"\n")
            .arg(Pfad("ziel.wav"), Pfad("buero.wav"), Pfad("wochenende.wav"));
    }
    // The cells of a row in the order day, time and file. An empty plan still has one row, with
    // three empty texts.
    static QStringList Zeile(QTableView* g, int r)
    {
        QStringList z;
        for (int c = 0; c < 3; ++c)
            z << Zelle(g, r, c);
        return z;
    }

private slots:
    void initTestCase()
    {
        // Message boxes use this as their title, which the range error test compares.
        SetApplicationTitle(QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
        // The tests still expect "08:00" in the grid and in the file, so times shown or stored
        // there must not follow this separator.
        FormatSettings().TimeSeparator = u'.';
        FormatSettings().DecimalSeparator = u',';
    }
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        m_watchdog = std::make_unique<TModalWatchdog>();
    }
    void cleanup()
    {
        // Torn down in the reverse order of init().
        m_watchdog.reset();
        m_ordner.reset();
    }

    void ersterStart()
    {
        // No settings file is written here, and its absence is what makes this a first start.
        TScriptedMessages msgs;
        msgs.Answers = {mrNo}; // the tour's welcome question
        TMainForm f;
        QVERIFY(f.AktProfil.isEmpty());
        QVERIFY(f.Ziel.isEmpty());
        // The model keeps one blank row for an empty plan, so rowCount() is not the number of
        // entries.
        QCOMPARE(f.Grid()->model()->rowCount(), 1);
        QCOMPARE(Zeile(f.Grid(), 0), QStringList({"", "", ""}));
        QVERIFY(!f.Timer->Enabled());
        // Building the window asks nothing; the welcome question waits for the first show.
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: "));
        // Called directly, so the window need not appear. It writes First=1 and then asks the
        // welcome question.
        f.FormShow();
        QCOMPARE(Wert("System", "First"), QStringLiteral("1"));
        QCOMPARE(msgs.Shown.size(), 1);
        QVERIFY(msgs.Shown[0].Text.startsWith("Willkommen zum Sagotron-Bedienungs-Experten!"));
        QVERIFY(!f.Timer->Enabled());
        // Later shows start nothing.
        f.FormShow();
        QCOMPARE(msgs.Shown.size(), 1);
    }

    void vorbereiteteDatei()
    {
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        TMainForm f;
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: Werktag"));
        QCOMPARE(f.Ziel, Pfad("ziel.wav"));
        QCOMPARE(f.Grid()->model()->rowCount(), 2);
        QCOMPARE(f.Grid()->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Uhrzeit"));
        QCOMPARE(Zeile(f.Grid(), 0), QStringList({"Mo-Fr", "08:00-17:59", Pfad("buero.wav")}));
        QCOMPARE(Zeile(f.Grid(), 1),
                 QStringList({"Sa, So", "00:00-23:59", Pfad("wochenende.wav")}));
        QVERIFY(f.Timer->Enabled());
        // In milliseconds, so the plan is looked at once a minute.
        QCOMPARE(f.Timer->Interval(), 60000);
        // The last column takes what the first two leave over, so the sum is exact.
        QCOMPARE(f.Grid()->columnWidth(0) + f.Grid()->columnWidth(1) + f.Grid()->columnWidth(2),
                 f.Grid()->width());
    }

    void keinProfilNachErstemStart()
    {
        // First=1 marks the start as a later one, so there is no welcome but a box about the
        // missing plan.
        SchreibeIni("[System]\nFirst=1\n");
        TScriptedMessages msgs;
        TMainForm f;
        QCOMPARE(msgs.Texts(), QStringList({"Keine Einträge im Profil <>"}));
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Information);
        // The start goes on after the box: an empty plan that does not switch.
        QVERIFY(f.Eintraege.empty());
        QCOMPARE(Zeile(f.Grid(), 0), QStringList({"", "", ""}));
        QVERIFY(!f.Timer->Enabled());
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: "));
    }

    // The window shows what the load found: the first bad value, then one
    // count of the rest; the plan is whole while the boxes are up (a tick
    // may run in them), and bad settings of the switch-now come first.
    void fehlerhaftesProfil()
    {
        // Bad values: SofortSeit, then 25:00 and x as times and "24.12." without a year as a date.
        // The first one in the profile, 25:00, gets its own box; what remains is one time (x) and
        // one date, the "1" and "1" of the second box.
        SchreibeIni(QStringLiteral("[System]\nFirst=1\nAktProfil=P\nZiel=%1\n"
                                   "SofortAnsage=/u.wav\nSofortSeit=gestern\n\n"
                                   "[P]\nLines=2\nTag0=0100000\nStart0=07:00\nEnde0=08:00\n"
                                   "Ansage0=/a.wav\nTag1=0010000\nStart1=25:00\nEnde1=x\n"
                                   "Ansage1=/b.wav\nAusnahmen=1\nAVon0=24.12.\n"
                                   "ABis0=24.12.2026\nAAnsage0=/c.wav\nAName0=C\n")
                        .arg(Pfad("ziel.wav")));
        TScriptedMessages msgs;
        TMainForm f;
        const QStringList profil = {"Fehler im Zeitformat: 25:00",
                                    "Außerdem im Profil <P>: 1 Zeitformat- und 1 Datumsfehler"};
        // The message for SofortSeit stands before those of the profile, although both come from
        // the same start.
        QCOMPARE(msgs.Texts(), QStringList{"Fehler im Datumsformat: gestern"} + profil);
        for (const TMessageBox& b : msgs.Shown)
            QCOMPARE(b.Kind, TMessageBox::Error);
        // An entry with bad times is kept and not dropped: both of them became 00:00, while day
        // and file are as written.
        QCOMPARE(Zeile(f.Grid(), 1), QStringList({"Di", "00:00-00:00", "/b.wav"}));
        QStringList gesehen;
        // Replaces the scripted replies. It notes the sizes of plan and exceptions while each box
        // is open, which shows whether loading had finished by then.
        SetMessageResponder([&](const TMessageBox& box) {
            gesehen
                << box.Text +
                       QStringLiteral(" | %1 %2").arg(f.Eintraege.size()).arg(f.Ausnahmen.size());
            return int(mrOk);
        });
        // Loading the profile again repeats the two profile messages but not the one for
        // SofortSeit, which is outside the profile.
        f.LadeProfil(QStringLiteral("P"));
        QCOMPARE(gesehen, QStringList({profil[0] + " | 2 1", profil[1] + " | 2 1"}));
    }

    // Qt's "no current row" acts as the first row, never as entry -1.
    void loeschen()
    {
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        TMainForm f;
        // -1 is Qt's value for no current row. Used as an index it would reach outside the plan,
        // so it has to count as row 0; the entry for buero.wav is the one deleted.
        SetzeZeile(f.Grid(), -1);
        f.Loeschen1Click();
        QCOMPARE(f.Eintraege.size(), size_t(1));
        QCOMPARE(f.Eintraege[0]->Ansage, Pfad("wochenende.wav"));
        SetzeZeile(f.Grid(), 0);
        f.Loeschen1Click();
        QVERIFY(f.Eintraege.empty());
        QCOMPARE(f.Grid()->model()->rowCount(), 1);
        QCOMPARE(Zeile(f.Grid(), 0), QStringList({"", "", ""}));
        // Deleting the last entry does not stop the timer, unlike a start with an empty plan,
        // which leaves it off.
        QVERIFY(f.Timer->Enabled());
        // On the empty plan, deleting and editing do nothing (no dialog).
        f.Loeschen1Click();
        f.Bearbeiten1Click();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(msgs.Shown.isEmpty());
    }

    // Edits of a named profile reach the file without a close, a burst of
    // them in one replacement when it is over; a plan without a name waits
    // for the close, which asks for one.
    void aenderungenOhneSchliessen_data()
    {
        QTest::addColumn<bool>("benannt");
        QTest::newRow("named profile") << true;
        QTest::newRow("no name") << false;
    }
    void aenderungenOhneSchliessen()
    {
        QFETCH(bool, benannt);
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        TMainForm f;
        // The name is taken away after loading, so the same plan with the same edits is tested
        // without a profile to save to.
        if (!benannt)
            f.AktProfil.clear();
        // Static so that the lambda below can reach it without a capture. It keeps its value from
        // one data row to the next and has to be set to zero.
        static int ersetzt;
        ersetzt = 0;
        SetProfileReplaceHook([](TReplaceStep s) { ersetzt += s == TReplaceStep::Replaced; });
        SetzeZeile(f.Grid(), 0);
        // Two deletions in a row form the burst and empty the plan of two entries.
        f.Loeschen1Click();
        f.Loeschen1Click();
        if (benannt)
            QTRY_COMPARE(Wert("Werktag", "Lines"), QStringLiteral("0"));
        // Waits half a second longer than the write delay. A second replacement, or a first one
        // for the plan without a name, would have happened by then.
        QTest::qWait(TMainForm::PlanSchreibVerzug + 500);
        // Taken out before the window goes, so that later writes are not counted.
        SetProfileReplaceHook(nullptr);
        // Two edits but one replacement with a name, and none without; the file then holds "0" or
        // still the loaded "2".
        QCOMPARE(ersetzt, benannt ? 1 : 0);
        QCOMPARE(Wert("Werktag", "Lines"), QString::fromLatin1(benannt ? "0" : "2"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A bad value that the load reported is saved by the close (as loaded,
    // 00:00), so its box does not greet every start; a plan loaded without
    // one is not written.
    void schliessenNachFehlerhaftemWert()
    {
        // The text loads with one bad time, which counts as 00:00 in the plan.
        SchreibeIni(QString(Werktag()).replace("Start0=\"08:00\"", "Start0=\"25:00\""));
        TScriptedMessages msgs;
        {
            TMainForm f;
            QCOMPARE(msgs.Texts(), QStringList{"Fehler im Zeitformat: 25:00"});
            // No edit was made. The bad value found by the load is reason enough to write the
            // plan.
            f.close();
        }
        QCOMPARE(Wert("Werktag", "Start0"), QStringLiteral("00:00"));
        msgs.Shown.clear();
        QFileInfo vorher(Ini());
        // Read now, because QFileInfo may keep its first answer. The check at the end asks a new
        // object for the same reason.
        const QDateTime geaendert = vorher.lastModified();
        {
            // The file is good by now, so this run must neither show a box nor touch the file.
            TMainForm f;
            f.close();
        }
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(QFileInfo(Ini()).lastModified(), geaendert);
    }

    // The last column fills the width beside the vertical scroll bar, also
    // after a column was dragged, so keys never scroll sideways.
    void spalteFuellt_data()
    {
        QTest::addColumn<int>("eintraege");
        QTest::newRow("ohne Leiste") << 2;
        QTest::newRow("mit Leiste") << 40;
    }
    void spalteFuellt()
    {
        QFETCH(int, eintraege);
        QString text =
            QStringLiteral("[System]\nFirst=1\nAktProfil=P\n[P]\nLines=%1\n").arg(eintraege);
        for (int i = 0; i < eintraege; ++i)
            text += QStringLiteral("Tag%1=\"0100000\"\nAnsage%1=\"/ein/sehr/langer/Pfad/zu/"
                                   "den/Ansagen/des/Anrufbeantworters/montag%1.wav\"\n")
                        .arg(i);
        SchreibeIni(text);
        TScriptedMessages msgs;
        TMainForm f;
        QTableView* g = f.Grid();
        // Compares with the viewport and not with the grid's width, since a vertical scroll bar
        // takes its space from the viewport.
        const auto gefuellt = [g] {
            return g->columnWidth(0) + g->columnWidth(1) + g->columnWidth(2) ==
                   g->viewport()->width();
        };
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Two entries fit into the window and 40 do not, so the two data rows really test with and
        // without the bar.
        QCOMPARE(g->verticalScrollBar()->isVisible(), eintraege > 10);
        // Polled because the layout, and with it the scroll bar, settles some time after the
        // window is active.
        QTRY_VERIFY(gefuellt());
        g->setColumnWidth(0, 150);
        // The width was set by code in place of a drag, and the release stands for its end. The
        // columns must fill the width again when this call returns.
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(gefuellt());
        g->setFocus();
        SetzeZeile(g, eintraege - 1);
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End})
            QTest::keyClick(g, k);
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        // An offset of 0 means that none of the keys has moved the columns sideways.
        QCOMPARE(g->horizontalHeader()->offset(), 0);
        // The path is cut in the middle; its tooltip holds it whole, and
        // its marks after it.
        const QModelIndex pfad = g->model()->index(0, 2);
        // The tooltip may have more lines; its first one must be the uncut path.
        QVERIFY(pfad.data(Qt::ToolTipRole).toString().section(u'\n', 0, 0).endsWith("montag0.wav"));
    }

    void schliessenSchreibt()
    {
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        int breite1 = 0;
        {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.Grid()->setColumnWidth(0, 100);
            breite1 = f.Grid()->columnWidth(1);
            // Taken out directly and not by a command, so the shorter plan has to reach the file
            // through the close.
            f.Eintraege.pop_back();
            f.close();
            // The close empties the plan in memory after saving it, and stops the timer.
            QVERIFY(f.Eintraege.empty());
            QVERIFY(!f.Timer->Enabled());
        }
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(Wert("System", "Width0"), QStringLiteral("100"));
        QCOMPARE(Wert("System", "Width1"), QString::number(breite1));
        // The placement is written too; its value depends on the screen, so only its presence is
        // checked.
        QVERIFY(Wert("System", "PlaceNormPosR") != "<fehlt>");
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("1"));
        QCOMPARE(Wert("System", "AktProfil"), QStringLiteral("Werktag"));
        QCOMPARE(Wert("System", "Ziel"), Pfad("ziel.wav"));
    }

    // A close that finds the plan as loaded skips writing it, but never
    // when another program has written or removed the file meanwhile.
    void schliessenNachFremdemSchreiben_data()
    {
        QTest::addColumn<bool>("geloescht");
        QTest::newRow("überschrieben") << false;
        QTest::newRow("gelöscht") << true;
    }
    void schliessenNachFremdemSchreiben()
    {
        QFETCH(bool, geloescht);
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        {
            TMainForm f;
            if (geloescht)
                QVERIFY(QFile::remove(Ini()));
            else
                SchreibeIni(QString(Werktag()).replace("Lines=2", "Lines=1"));
            f.close();
        }
        // The window's plan wins: both entries are back, whether the file was changed or gone.
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("2"));
        QCOMPARE(Wert("Werktag", "Ansage1"), Pfad("wochenende.wav"));
    }

    // Without stored widths "Tag" and "Uhrzeit" are as wide as their longest
    // text needs; stored widths apply unchanged, and Width2 is stored as
    // computed, negative included.
    void spaltenBreiten_data()
    {
        QTest::addColumn<QString>("w0");
        QTest::addColumn<QString>("w1");
        QTest::newRow("keine gespeichert") << ""
                                           << "";
        QTest::newRow("gespeichert") << "40"
                                     << "30";
        QTest::newRow("breiter als das Gitter") << "300"
                                                << "200";
    }
    void spaltenBreiten()
    {
        QFETCH(QString, w0);
        QFETCH(QString, w1);
        QString breiten;
        if (!w0.isEmpty())
            breiten = QStringLiteral("Width0=%1\nWidth1=%2\n").arg(w0, w1);
        // The longest texts the two columns can hold.
        SchreibeIni(QStringLiteral("[System]\nFirst=1\nAktProfil=P\n") + breiten +
                    QStringLiteral("[P]\nLines=1\nTag0=\"1101010\"\nStart0=\"00:00\"\n"
                                   "Ende0=\"00:00\"\nAnsage0=\"x.wav\"\n"));
        TScriptedMessages msgs;
        int gitter = 0;
        {
            TMainForm f;
            QTableView* g = f.Grid();
            // Kept because the window is gone when Width2 is checked.
            gitter = g->width();
            QCOMPARE(Zeile(g, 0).mid(0, 2), QStringList({"Mo, Mi, Fr, So", "00:00-00:00"}));
            if (w0.isEmpty()) {
                // What Qt itself makes of the columns to fit their contents.
                const int b0 = g->columnWidth(0), b1 = g->columnWidth(1);
                g->resizeColumnToContents(0);
                g->resizeColumnToContents(1);
                QCOMPARE(b0, g->columnWidth(0));
                QCOMPARE(b1, g->columnWidth(1));
                // Puts the program's own widths back, so that the close stores them.
                g->setColumnWidth(0, b0);
                g->setColumnWidth(1, b1);
            } else {
                QCOMPARE(g->columnWidth(0), w0.toInt());
                QCOMPARE(g->columnWidth(1), w1.toInt());
            }
            // From here on w0 and w1 hold the widths in use, whether they came from the file or
            // were computed.
            w0 = QString::number(g->columnWidth(0));
            w1 = QString::number(g->columnWidth(1));
            f.close();
        }
        // What is left of the grid's width. With widths 300 and 200 in a grid 400 wide, for
        // example, -100 would be stored; the negative value must not be raised to 0.
        QCOMPARE(Wert("System", "Width2").toInt(), gitter - w0.toInt() - w1.toInt());
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A double-click anywhere in the grid edits the selected entry.
    void doppelklick_data()
    {
        QTest::addColumn<QString>("wo");
        QTest::newRow("Zelle") << "Zelle";
        QTest::newRow("leerer Teil") << "leer";
        QTest::newRow("Kopfzeile") << "Kopf";
    }
    void doppelklick()
    {
        QFETCH(QString, wo);
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTableView* g = f.Grid();
        // Entry 1 is selected, and its file has to appear in the dialog wherever the click lands.
        SetzeZeile(g, 1);
        QWidget* ziel = g->viewport();
        // The case "Zelle" uses this point in the selected row; the other two move it.
        QPoint p = g->visualRect(g->model()->index(1, 2)).center();
        // Five pixels above the lower edge is below the two rows, in the empty part. The header
        // has a viewport of its own, so that case changes the target widget as well.
        if (wo == QStringLiteral("leer"))
            p = QPoint(20, g->viewport()->height() - 5);
        else if (wo == QStringLiteral("Kopf"))
            ziel = g->horizontalHeader()->viewport(), p = QPoint(20, 5);
        TModalDriver drv;
        QString gezeigt;
        drv.Actions = {[&](QWidget* w) {
            gezeigt = Child<QLineEdit>(w, "EAnsage")->text();
            Child<QPushButton>(w, "BitBtn4")->click();
        }};
        QTest::mouseDClick(ziel, Qt::LeftButton, {}, p);
        // The dialog has this title for editing too.
        QCOMPARE(drv.Titles, QStringList({"Sagotron - Neuer Eintrag"}));
        QCOMPARE(gezeigt, Pfad("wochenende.wav"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // At the end of the session the close sequence asks nothing (a plan
    // without a profile name stays unsaved) and runs once only.
    void sitzungsende()
    {
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        TModalDriver drv;
        {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // A plan with entries and no name is the case in which an ordinary close would ask.
            f.AktProfil.clear();
            f.Sitzungsende();
            QVERIFY(f.Eintraege.empty());
            QVERIFY(!f.Timer->Enabled());
            // The settings are saved nevertheless, and the empty profile name removes its key.
            QCOMPARE(Wert("System", "Ziel"), Pfad("ziel.wav"));
            QCOMPARE(Wert("System", "AktProfil"), QStringLiteral("<fehlt>"));
            QVERIFY(Wert("System", "Width2") != "<fehlt>");
            // Empties the file after the first pass, so anything that a second pass of the close
            // sequence wrote would be seen.
            SchreibeIni(QStringLiteral("[System]\n"));
            f.close();
        }
        QVERIFY(drv.Titles.isEmpty());
        QVERIFY(msgs.Shown.isEmpty());
        // The widths were not written again, so close() found the sequence done.
        QCOMPARE(IniWert(Ini(), "System", "Width0"), QStringLiteral("<fehlt>"));
    }

    void schliessenOhneProfil()
    {
        SchreibeIni(Werktag());
        TScriptedMessages msgs;
        {
            TMainForm f;
            // Name, target and plan are emptied, so there is nothing left to ask about.
            f.AktProfil.clear();
            f.Ziel.clear();
            f.Eintraege.clear();
            f.close();
        }
        QVERIFY(msgs.Shown.isEmpty());
        // An empty value deletes its key instead of leaving an empty one.
        QCOMPARE(Wert("System", "AktProfil"), QStringLiteral("<fehlt>"));
        QCOMPARE(Wert("System", "Ziel"), QStringLiteral("<fehlt>"));
        // Saving a plan without a name would have made a section with an empty name.
        QVERIFY(!LiesDatei(Ini()).contains("[]"));
        // The profile in the file is not the window's plan any more and has to stay whole.
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("2"));
    }

    // The close sequence's writes replace the file step by step, each step
    // at once; when the file cannot be replaced it stays as it was, the
    // placement's write error is shown once, and no box or dialog of the
    // sequence runs inside a write batch.
    void schliessenOhneSchreibrecht()
    {
        QString text = Werktag();
        // 4000 characters make the file larger than the 2048 bytes allowed below, so a complete
        // replacement cannot be written.
        text += QStringLiteral("[Rest]\nx=%1\n").arg(QString(4000, u'x'));
        SchreibeIni(text);
        const QByteArray vorher = LiesDatei(Ini());
        TScriptedMessages msgs;
        QList<bool> offen;
        // Notes for each box whether a write batch is open, besides collecting the texts.
        SetMessageResponder([&](const TMessageBox& box) {
            msgs.Shown.append(box);
            offen << TProfileBatch::Open();
            return int(mrOk);
        });
        struct rlimit alt;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &alt) == 0);
        // Exceeding the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // leaves the write to fail with an error that the program can report.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // Gives the close a changed width to write.
            f.Grid()->setColumnWidth(0, 100);
            struct rlimit klein = alt;
            // Only the soft limit is lowered, so it can be raised again without special rights.
            klein.rlim_cur = 2048;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &klein) == 0);
            f.close();
            // Lifted right after the close, because the limit holds for every file this process
            // writes, not just the settings.
            setrlimit(RLIMIT_FSIZE, &alt);
        }
        std::signal(SIGXFSZ, handler);
        QCOMPARE(msgs.Texts(),
                 QStringList{QStringLiteral("Kann nicht nach %1 schreiben").arg(Ini())});
        // One box in the whole sequence, shown while no batch was open.
        QCOMPARE(offen, QList<bool>{false});
        // Compared byte for byte: the failed replacement must not leave a shortened file.
        QCOMPARE(LiesDatei(Ini()), vorher);
    }

    // A plan without a name asks first; "Ja" leads to the profile dialog
    // (outside any batch, the plan and its index entry saved together),
    // "Nein" closes without saving it, "Abbruch" in the box or in the
    // dialog keeps the window and the plan.
    void schliessenFragtNachNamen_data()
    {
        QTest::addColumn<int>("antwort");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("zu");
        QTest::newRow("Ja, Name") << int(mrYes) << "Neu" << true;
        QTest::newRow("Ja, Abbruch im Dialog") << int(mrYes) << "" << false;
        QTest::newRow("Nein") << int(mrNo) << "" << true;
        QTest::newRow("Abbruch") << int(mrCancel) << "" << false;
    }
    void schliessenFragtNachNamen()
    {
        QFETCH(int, antwort);
        QFETCH(QString, name);
        QFETCH(bool, zu);
        SchreibeIni(QStringLiteral("[System]\nFirst=1\n"));
        const QByteArray vorher = LiesDatei(Ini());
        TScriptedMessages msgs;
        TModalDriver drv;
        // Starts as true, so that a dialog that never ran makes the "Ja" rows fail.
        bool offen = true;
        {
            TMainForm f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // The start without a profile has shown its own box, which does not belong to the
            // close.
            msgs.Shown.clear();
            msgs.Answers = {antwort};
            f.Eintraege.push_back(std::make_unique<TEintrag>());
            drv.Actions = {[&](QWidget* w) {
                offen = TProfileBatch::Open();
                // An empty name in the data row stands for cancelling the dialog.
                if (name.isEmpty()) {
                    Child<QPushButton>(w, "BitBtn2")->click();
                    return;
                }
                Child<QLineEdit>(w, "ENeu")->setText(name);
                Child<QPushButton>(w, "BitBtn1")->click();
            }};
            f.close();
            QCOMPARE(msgs.Texts(), QStringList{"Der Plan hat noch keinen Namen. Unter einem "
                                               "Profilnamen speichern?"});
            // Ja, Nein and Abbruch.
            QCOMPARE(msgs.Shown[0].Buttons.size(), 3);
            QCOMPARE(drv.Titles.size(), antwort == mrYes ? 1 : 0);
            QCOMPARE(f.isVisible(), !zu);
            // A window that closes empties its plan; one that stays must still have the entry.
            QCOMPARE(f.Eintraege.size(), zu ? size_t(0) : size_t(1));
            // A cancelled close has written nothing, not even the placement.
            if (!zu)
                QCOMPARE(LiesDatei(Ini()), vorher);
        }
        // The dialog runs for "Ja" alone; for the other answers offen keeps its first value and
        // says nothing.
        QVERIFY(!offen || antwort != mrYes);
        QCOMPARE(Wert("System", "AktProfil"), name.isEmpty() ? "<fehlt>" : name);
        if (!name.isEmpty()) {
            QCOMPARE(Wert(name, "Lines"), QStringLiteral("1"));
            // The index entry and the section belong together: without Profil1 the saved plan
            // would not be listed.
            QCOMPARE(Wert("System", "Profil1"), name);
        }
    }

    // A bad value in one step is shown and the start sequence goes on.
    void bereichsfehler_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Width1") << "Width1";
        QTest::newRow("Lines") << "Lines";
    }
    void bereichsfehler()
    {
        QFETCH(QString, key);
        QString text = Werktag();
        // Width1 is not in the text and is added, while Lines is there and gets the bad number in
        // place of 2.
        if (key == "Width1")
            text.replace("[System]\n", "[System]\nWidth1=40000\n");
        else
            text.replace("Lines=2", "Lines=40000");
        SchreibeIni(text);
        TScriptedMessages msgs;
        TMainForm f;
        // Exactly one box: the bad value stops its own step, and title, target and headers are
        // still set up.
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::StandardError);
        QCOMPARE(msgs.Shown[0].Title, QStringLiteral("Sagotron - Anrufbeantworter-Extension"));
        QCOMPARE(msgs.Shown[0].Text, QStringLiteral("Bereichsüberschreitung"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: Werktag"));
        QCOMPARE(f.Ziel, Pfad("ziel.wav"));
        QCOMPARE(f.Grid()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Tag"));
        // A bad Lines loads no entries at all, while a bad width leaves both in place.
        QCOMPARE(f.Eintraege.size(), key == "Lines" ? size_t(0) : size_t(2));
    }

    void timerTimerSchaltet()
    {
        SchreibeIni(Werktag());
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        TScriptedMessages msgs;
        TMainForm f;
        // Half of the day on weekday 4, counted from Sunday as 1, lies within entry 0, Monday to
        // Friday from 08:00 to 17:59.
        SetClock([] { return TClockSample{0.5, 4}; }); // Wednesday 12:00
        f.TimerTimer();
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("BUERO"));
        // The window also remembers which file it copied, and the timer goes on for the next
        // switch.
        QCOMPARE(f.AktAnsage, Pfad("buero.wav"));
        QVERIFY(f.Timer->Enabled());
    }
};

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
