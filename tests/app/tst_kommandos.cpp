/*
 * Runs the main window's commands through their dialogs and then checks the plan, the grid, the
 * settings file and the target file. A test writes the settings file first, because the window
 * loads its plan from it while it is being constructed. Dialog actions, file answers and message
 * replies are queued before the command is called, since the call returns after its dialog has
 * closed. To test switching, a test sets the clock and then calls the timer handler itself or
 * shortens the timer's interval. The folder behind Pfad() is made anew for each test.
 */
#include "app/MainForm.h"
#include "components/EasyINI/EasyINI.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Timer.h"
#include "platform/widgets/MaskEdit.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Gitter.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"
#include "support/WhenModal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <cstring>

// The main window's commands with their real dialogs.
class TstKommandos : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;

    // Usable between init() and cleanup(), while m_ordner is set. It only builds a path; a test
    // that needs the file must write it.
    QString Pfad(const QString& name) const { return m_ordner->Pfad(name); }
    void SchreibeIni(const QString& text)
    {
        QVERIFY(SchreibeDatei(Pfad("Sagotron.INI"), text.toUtf8()));
    }
    // Reads the file and not the window's state, so a check with it proves what was saved. A key
    // that is not there comes back as "<fehlt>".
    QString Wert(const QString& section, const QString& key)
    {
        return IniWert(Pfad("Sagotron.INI"), section, key);
    }
    // Two profiles with one entry each. The digits of a Tag value start with Sunday, so "0111110"
    // is Monday to Friday and "1111111" the whole week. The three paths go in with one arg() call,
    // which does not search an inserted path for further place markers. The sound files are not
    // created here.
    QString Basis() const
    {
        return QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n"
                              "Profil1=Werktag\nProfil2=Urlaub\n\n"
                              "[Werktag]\nLines=1\nTag0=\"0111110\"\nStart0=\"08:00\"\n"
                              "Ende0=\"17:59\"\nAnsage0=\"%2\"\n\n"
                              "[Urlaub]\nLines=1\nTag0=\"1111111\"\nStart0=\"00:00\"\n"
                              "Ende0=\"23:59\"\nAnsage0=\"%3\"\n")
            .arg(Pfad("ziel.wav"), Pfad("buero.wav"), Pfad("urlaub.wav"));
    }

private slots:
    void initTestCase()
    {
        // Set once before the first test and not changed again, so the tests of this class share
        // these separators.
        FormatSettings().TimeSeparator = u':';
        FormatSettings().DecimalSeparator = u',';
    }
    void init() { m_ordner = std::make_unique<TAppOrdner>(); }
    void cleanup() { m_ordner.reset(); }

    void neuOhneZiel()
    {
        // The settings have no Ziel line, and that is what makes the command ask for a target
        // instead of opening the entry dialog.
        SchreibeIni("[System]\nFirst=1\nAktProfil=Leer\n");
        TScriptedMessages msgs;
        TMainForm f;
        // Drops what the start with an empty profile may have shown, so that the comparison below
        // sees the command's own message.
        msgs.Shown.clear();
        TModalDriver drv;
        // Button names have a meaning per dialog: in the settings dialog BitBtn3 is "Abbruch",
        // while in the entry dialog BitBtn3 accepts and BitBtn4 cancels.
        drv.Actions = {Klick("BitBtn3")};
        f.Neu1Click();
        QCOMPARE(msgs.Texts(),
                 QStringList{"Bitte wählen Sie zuerst die zu wechselnde Ansagedatei!"});
        QCOMPARE(drv.Titles, QStringList{"Sagotron - Einstellungen"});
        QVERIFY(f.Eintraege.empty());
    }

    // A plan that starts empty switches from its first entry on, without a
    // new start.
    void ersterEintragSchaltet()
    {
        SchreibeIni(
            QStringLiteral("[System]\nFirst=1\nAktProfil=Leer\nZiel=%1\n").arg(Pfad("ziel.wav")));
        QVERIFY(SchreibeDatei(Pfad("abend.wav"), "ABEND"));
        TScriptedMessages msgs;
        TScriptedFiles files;
        TMainForm f;
        // The timer has to be off here, or the check after the command would not show that the
        // first entry switched it on.
        QVERIFY(!f.Timer->Enabled());
        TModalDriver drv;
        // The path that the file dialog returns when the action clicks BitBtn1.
        files.Answers = {Pfad("abend.wav")};
        drv.Actions = {[](QWidget* w) {
            Child<QCheckBox>(w, "CBDienstag")->setChecked(true);
            Child<TMaskEdit>(w, "MEEnde")->SetText("23:59");
            Child<QPushButton>(w, "BitBtn1")->click();
            Child<QPushButton>(w, "BitBtn3")->click();
        }};
        f.Neu1Click();
        QCOMPARE(f.Eintraege.size(), size_t(1));
        QVERIFY(f.Timer->Enabled());
        // The first value is the part of the day gone by, the second the weekday counted from
        // Sunday as 1. Noon on day 3 matches the ticked Tuesday and lies before the entry's end at
        // 23:59.
        SetClock([] { return TClockSample{0.5, 3}; }); // Tuesday 12:00
        // The normal interval is a minute; 10 ms lets the real timer tick while the check below
        // polls the target file.
        f.Timer->SetInterval(10);
        QTRY_COMPARE_WITH_TIMEOUT(LiesDatei(Pfad("ziel.wav")), QByteArray("ABEND"), 20000);
    }

    void neuUndBearbeiten()
    {
        SchreibeIni(Basis());
        TScriptedMessages msgs;
        TScriptedFiles files;
        TMainForm f;
        TModalDriver drv;
        files.Answers = {Pfad("abend.wav")};
        drv.Actions = {[&](QWidget* w) {
            Child<QCheckBox>(w, "CBFreitag")->setChecked(true);
            Child<TMaskEdit>(w, "MEStart")->SetText("18:00");
            Child<TMaskEdit>(w, "MEEnde")->SetText("23:59");
            Child<QPushButton>(w, "BitBtn1")->click();
            Child<QPushButton>(w, "BitBtn3")->click();
        }};
        f.Neu1Click();
        // Basis() brings one entry, so the new one is the second and appears in grid row 1.
        QCOMPARE(f.Eintraege.size(), size_t(2));
        QCOMPARE(Zelle(f.Grid(), 1, 0), QStringLiteral("Fr"));
        QCOMPARE(Zelle(f.Grid(), 1, 1), QStringLiteral("18:00-23:59"));
        QCOMPARE(Zelle(f.Grid(), 1, 2), Pfad("abend.wav"));
        QCOMPARE(f.LetzteDatei, Pfad("abend.wav"));

        // Editing shows the entry and copies back into the same entry.
        TEintrag* zweiter = f.Eintraege[1].get();
        // The edit command works on the grid's current row, so the row has to be set before it.
        SetzeZeile(f.Grid(), 1);
        QString gezeigt;
        drv.Actions = {[&](QWidget* w) {
            // Read while the dialog is open and before anything is changed, so it holds what the
            // entry handed to the dialog.
            gezeigt = Child<TMaskEdit>(w, "MEStart")->Text() + " " +
                      Child<QLineEdit>(w, "EAnsage")->text();
            Child<QCheckBox>(w, "CBSamstag")->setChecked(true);
            Child<QPushButton>(w, "BitBtn3")->click();
        }};
        f.Bearbeiten1Click();
        QCOMPARE(gezeigt, "18:00 " + Pfad("abend.wav"));
        QCOMPARE(f.Eintraege[1].get(), zweiter);
        // Saturday joined the Friday that was already there, and neighbouring days are shown as a
        // range.
        QCOMPARE(Zelle(f.Grid(), 1, 0), QStringLiteral("Fr-Sa"));

        // "Abbruch" changes nothing.
        drv.Actions = {[&](QWidget* w) {
            // The tick is set in the dialog before it is cancelled. If the dialog wrote straight
            // into the entry, the cell would no longer read "Fr-Sa".
            Child<QCheckBox>(w, "CBMontag")->setChecked(true);
            Child<QPushButton>(w, "BitBtn4")->click();
        }};
        f.Bearbeiten1Click();
        QCOMPARE(Zelle(f.Grid(), 1, 0), QStringLiteral("Fr-Sa"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A confirmed target gets the applicable announcement at once; the
    // original is kept beside it.
    void zielWechseln()
    {
        SchreibeIni(Basis());
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        QVERIFY(SchreibeDatei(Pfad("neu.wav"), "EIGENE"));
        TScriptedMessages msgs;
        TScriptedFiles files;
        TMainForm f;
        SetClock([] { return TClockSample{0.5, 3}; }); // Tuesday 12:00
        // Called directly, so the first switch is done when the call returns. Tuesday noon falls
        // into the entry from 08:00 to 17:59, hence "BUERO" in the old target.
        f.TimerTimer();
        QCOMPARE(LiesDatei(Pfad("ziel.wav")), QByteArray("BUERO"));

        TModalDriver drv;
        files.Answers = {Pfad("neu.wav")};
        // BitBtn1 chooses the file and BitBtn2 accepts the dialog, in this order.
        drv.Actions = {Klick("BitBtn1", "BitBtn2")};
        f.Einstellungen1Click();
        QCOMPARE(f.Ziel, Pfad("neu.wav"));
        // neu.wav held "EIGENE" before. It has to be kept as neu.wav.Original before the
        // announcement is copied over it, or its content would be lost.
        QCOMPARE(LiesDatei(Pfad("neu.wav.Original")), QByteArray("EIGENE"));
        QCOMPARE(LiesDatei(Pfad("neu.wav")), QByteArray("BUERO"));

        // "Abbruch" changes nothing.
        drv.Actions = {Klick("BitBtn3")};
        f.Einstellungen1Click();
        QCOMPARE(f.Ziel, Pfad("neu.wav"));
        QCOMPARE(LiesDatei(Pfad("neu.wav")), QByteArray("BUERO"));
    }

    void profilLaden()
    {
        SchreibeIni(Basis());
        TScriptedMessages msgs;
        TMainForm f;
        TModalDriver drv;
        // OK without a selection loads nothing.
        drv.Actions = {Klick("BitBtn1")};
        // Werktag, the profile loaded at the start, has to stay.
        f.Profilladen1Click();
        QCOMPARE(f.AktProfil, QStringLiteral("Werktag"));
        // A double-click loads at once.
        drv.Actions = {[](QWidget* w) {
            QListWidget* lb = Child<QListWidget>(w, "LBProfile");
            // Item 1 is Urlaub, as the list follows Profil1, Profil2. The rectangle is in viewport
            // coordinates, so the mouse events go to the viewport and not to the list itself.
            const QPoint p = lb->visualItemRect(lb->item(1)).center();
            QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lb->viewport(), Qt::LeftButton, {}, p);
        }};
        f.Profilladen1Click();
        QCOMPARE(f.AktProfil, QStringLiteral("Urlaub"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: Urlaub"));
        // Title and plan must change together; row 0 now shows the entry of Urlaub.
        QCOMPARE(Zelle(f.Grid(), 0, 2), Pfad("urlaub.wav"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    void profilSpeichernUnter()
    {
        SchreibeIni(Basis());
        TScriptedMessages msgs;
        TMainForm f;
        TModalDriver drv;
        drv.Actions = {[](QWidget* w) {
            Child<QLineEdit>(w, "ENeu")->setText("Abend");
            Child<QPushButton>(w, "BitBtn1")->click();
        }};
        f.Profilspeichernunter1Click();
        // Profil1 and Profil2 are taken, so the new name gets the next number.
        QCOMPARE(Wert("System", "Profil3"), QStringLiteral("Abend"));
        // The plan on screen, the one entry of Werktag, is what was saved under the new name.
        QCOMPARE(Wert("Abend", "Lines"), QStringLiteral("1"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron  -  Profil: Abend"));
        // A listed name, clicked, is added to the index once more.
        drv.Actions = {[](QWidget* w) {
            QListWidget* lb = Child<QListWidget>(w, "LBProfile");
            lb->setCurrentRow(0);
            Child<QPushButton>(w, "BitBtn1")->click();
        }};
        f.Profilspeichernunter1Click();
        QCOMPARE(Wert("System", "Profil4"), QStringLiteral("Werktag"));
        // "Abbruch" touches nothing.
        drv.Actions = {[](QWidget* w) {
            Child<QLineEdit>(w, "ENeu")->setText("Nie");
            Child<QPushButton>(w, "BitBtn2")->click();
        }};
        f.Profilspeichernunter1Click();
        // The cancelled dialog must not use up an index number either.
        QCOMPARE(Wert("System", "Profil5"), QStringLiteral("<fehlt>"));
        // Werktag comes from the second save here, not from the start: the name went from Werktag
        // to Abend and back.
        QCOMPARE(f.AktProfil, QStringLiteral("Werktag"));
    }

    // Without a profile name a plan is not lost without a word.
    void ohneProfilNamen()
    {
        SchreibeIni(QStringLiteral("[System]\nFirst=1\nZiel=%1\n").arg(Pfad("ziel.wav")));
        TScriptedMessages msgs;
        TModalDriver drv;
        {
            TMainForm f;
            // Put into the plan directly, without the entry dialog; one entry is enough for a plan
            // worth saving.
            f.Eintraege.push_back(std::make_unique<TEintrag>());
            drv.Actions = {[](QWidget* w) {
                Child<QLineEdit>(w, "ENeu")->setText("Erster");
                Child<QPushButton>(w, "BitBtn1")->click();
            }};
            // With no profile name the plain save command has to open the name dialog first and
            // then save under the name typed there.
            f.Profilspeichern1Click();
            QCOMPARE(f.AktProfil, QStringLiteral("Erster"));
            QCOMPARE(Wert("Erster", "Lines"), QStringLiteral("1"));
        }
        // Written after the first window is gone, so that the second one starts again without a
        // name or a profile index.
        SchreibeIni(QStringLiteral("[System]\nFirst=1\n"));
        {
            TMainForm f;
            f.Eintraege.push_back(std::make_unique<TEintrag>());
            // The driver outlives both windows and would still list the title of the first dialog.
            drv.Titles.clear();
            drv.Actions = {Klick("BitBtn2")};
            f.close();
            QCOMPARE(drv.Titles, QStringList{"Sagotron - Ansage-Profile"});
        }
        QCOMPARE(Wert("System", "Profil1"), QStringLiteral("<fehlt>"));
    }

    // The office hours become entries after the plan's own, or replace it
    // after a confirmation; the plan reaches the file and switches as after
    // any edit.
    void oeffnungszeiten()
    {
        SchreibeIni(Basis());
        // pause.wav gets another tone than the other two files, so the comparison at the end can
        // tell it from them.
        for (const char* name : {"offen.wav", "pause.wav", "zu.wav"})
            QVERIFY(SchreibeTon(Pfad(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0,
                                std::strcmp(name, "pause.wav") == 0 ? 440.0 : 697.0, {0.1}));
        TScriptedMessages msgs;
        TMainForm f;
        msgs.Shown.clear();
        TModalDriver drv;
        // Builds the dialog action for a given state of the replace box. The inner lambda copies
        // ersetzen, because it runs after this call has returned.
        auto ausfuellen = [this](bool ersetzen) {
            return [this, ersetzen](QWidget* w) {
                Child<QLineEdit>(w, "EGeoeffnet")->setText(Pfad("offen.wav"));
                Child<QLineEdit>(w, "EPause")->setText(Pfad("pause.wav"));
                Child<QLineEdit>(w, "EGeschlossen")->setText(Pfad("zu.wav"));
                Child<QCheckBox>(w, "CBErsetzen")->setChecked(ersetzen);
                Child<QPushButton>(w, "BitBtn3")->click();
            };
        };
        drv.Actions = {ausfuellen(false)};
        f.Oeffnungszeiten1Click();
        QCOMPARE(drv.Titles, QStringList{"Sagotron - Öffnungszeiten eintragen"});
        QVERIFY(msgs.Shown.isEmpty());
        // The one entry of Basis() stays in row 0 and six new ones follow it.
        QCOMPARE(f.Eintraege.size(), size_t(7));
        QCOMPARE(Zelle(f.Grid(), 0, 2), Pfad("buero.wav"));
        QCOMPARE(Zelle(f.Grid(), 1, 0), QStringLiteral("Mo-Fr"));
        QCOMPARE(Zelle(f.Grid(), 1, 1), QStringLiteral("00:00-07:59"));
        QCOMPARE(Zelle(f.Grid(), 6, 0), QStringLiteral("Sa, So"));
        // The first of the added entries becomes the current row.
        QCOMPARE(f.Grid()->currentIndex().row(), 1);
        // Edits are written after a delay, so the file is polled and not read once.
        QTRY_COMPARE_WITH_TIMEOUT(Wert("Werktag", "Lines"), QStringLiteral("7"), 20000);

        // Nein leaves the plan as it is.
        msgs.Answers = {mrNo};
        drv.Actions = {ausfuellen(true)};
        f.Oeffnungszeiten1Click();
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Confirmation);
        // 7 is the size of the plan at this moment, 6 the number of entries that would take its
        // place.
        QCOMPARE(msgs.Shown[0].Text,
                 QStringLiteral("Sollen die bisherigen 7 Einträge durch die 6 Einträge der "
                                "Öffnungszeiten ersetzt werden?"));
        QCOMPARE(f.Eintraege.size(), size_t(7));

        // No reply is queued for this box, and the replacement is expected to go through.
        drv.Actions = {ausfuellen(true)};
        f.Oeffnungszeiten1Click();
        QCOMPARE(f.Eintraege.size(), size_t(6));
        QCOMPARE(Zelle(f.Grid(), 0, 1), QStringLiteral("00:00-07:59"));
        QTRY_COMPARE_WITH_TIMEOUT(Wert("Werktag", "Lines"), QStringLiteral("6"), 20000);
        // Keys count from 0, so this is the third entry, the midday break.
        QCOMPARE(Wert("Werktag", "Start2"), QStringLiteral("12:00"));
        QCOMPARE(Wert("Werktag", "Ende2"), QStringLiteral("12:59"));

        // 12.5 / 24 is about 0.521 of the day, which is 12:30 and inside the break from 12:00 to
        // 12:59; pause.wav has to become the target's content.
        SetClock([] { return TClockSample{12.5 / 24.0, 3}; }); // Tuesday 12:30
        f.Timer->SetInterval(10);
        QTRY_COMPARE_WITH_TIMEOUT(LiesDatei(Pfad("ziel.wav")), LiesDatei(Pfad("pause.wav")), 20000);
    }

    // A new entry at the end of a long plan is the selection and in view.
    void neuerEintragSichtbar()
    {
        QString text = QStringLiteral("[System]\nFirst=1\nAktProfil=Lang\nZiel=%1\n\n"
                                      "[Lang]\nLines=40\n")
                           .arg(Pfad("ziel.wav"));
        // arg(i) fills each %1 of the piece, so one number serves the four keys of an entry. The
        // entries get the numbers 0 to 39.
        for (int i = 0; i < 40; ++i)
            text += QStringLiteral("Tag%1=\"0100000\"\nStart%1=\"08:00\"\nEnde%1=\"08:59\"\n"
                                   "Ansage%1=\"/a.wav\"\n")
                        .arg(i);
        SchreibeIni(text);
        TScriptedMessages msgs;
        TScriptedFiles files;
        TMainForm f;
        // Without a shown window the viewport has no settled size, and the visibility check below
        // would mean nothing.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        files.Answers = {Pfad("abend.wav")};
        TModalDriver drv;
        drv.Actions = {[](QWidget* w) {
            Child<QCheckBox>(w, "CBFreitag")->setChecked(true);
            Child<QPushButton>(w, "BitBtn1")->click();
            Child<QPushButton>(w, "BitBtn3")->click();
        }};
        f.Neu1Click();
        auto* g = f.Grid();
        // The 40 old entries take rows 0 to 39.
        QCOMPARE(g->currentIndex().row(), 40);
        const QModelIndexList zeilen = g->selectionModel()->selectedRows();
        QCOMPARE(zeilen.size(), 1);
        QCOMPARE(zeilen[0].row(), 40);
        // contains() asks for the whole cell, so a row cut off at the edge would fail.
        QVERIFY(g->viewport()->rect().contains(g->visualRect(g->model()->index(40, 0))));
    }

    // Keys besides the menus, pressed in the grid: Enter edits, Entf
    // deletes, Strg+S saves, F1 explains.
    void tasten()
    {
        // The section header is part of the searched text, so the Lines=1 of Urlaub is left alone.
        // Tag1 now stands before Tag0, but the keys decide the order of the entries.
        SchreibeIni(Basis().replace("[Werktag]\nLines=1\n",
                                    "[Werktag]\nLines=2\nTag1=\"1000001\"\nStart1=\"00:00\"\n"
                                    "Ende1=\"23:59\"\nAnsage1=\"/w.wav\"\n"));
        TScriptedMessages msgs;
        TMainForm f;
        f.show();
        // Key presses reach the grid's handlers and shortcuts reliably when the window is active
        // and the grid has the focus.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* g = f.Grid();
        g->setFocus();
        SetzeZeile(g, 1);
        TModalDriver drv;
        QString gezeigt;
        drv.Actions = {[&](QWidget* w) {
            gezeigt = Child<QLineEdit>(w, "EAnsage")->text();
            Child<QPushButton>(w, "BitBtn4")->click();
        }};
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(gezeigt, QStringLiteral("/w.wav"));
        // The dialog took the activation, so the window has to get it back before the next key.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(g, Qt::Key_Delete);
        QCOMPARE(f.Eintraege.size(), size_t(1));
        // The deletion is not yet in the file because edits are written after a delay. This makes
        // the next check prove that Strg+S writes at once.
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("2"));
        QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Wert("Werktag", "Lines"), QStringLiteral("1"));
        msgs.Shown.clear();
        QTest::keyClick(g, Qt::Key_F1);
        QCOMPARE(msgs.Shown.size(), 4);
        QVERIFY(msgs.Shown[0].Text.startsWith("Wozu Sagotron?"));
    }

    // The real message box's loop serves the timer: a tick switches while
    // it is open.
    void tickWaehrendMeldung()
    {
        SchreibeIni(Basis());
        QVERIFY(SchreibeDatei(Pfad("buero.wav"), "BUERO"));
        // This test has no scripted messages, so a box shown here would be a real one and wait for
        // a click. The plan of Basis() loads without one.
        TMainForm f;
        SetClock([] { return TClockSample{0.5, 3}; });
        f.Timer->SetInterval(20);
        bool geschaltet = false;
        // Has to be registered before MessageDlg(), which blocks until its box is closed.
        WhenModal([&] {
            QWidget* w = QApplication::activeModalWidget();
            // qWaitFor() runs events while it waits, which lets the timer tick under the open box.
            // The result is kept and checked later, so the box is closed even if no switch
            // happens.
            geschaltet =
                QTest::qWaitFor([&] { return LiesDatei(Pfad("ziel.wav")) == "BUERO"; }, 20000);
            // This click ends the box and lets MessageDlg() return; the & in the text marks the
            // button's shortcut key.
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == "&OK")
                    b->click();
        });
        MessageDlg("Eine Meldung", TMsgDlgType::Information);
        QVERIFY(geschaltet);
    }
};

// The test class is declared in this .cpp, so the moc output has to be included here after it.
QTEST_MAIN(TstKommandos)
#include "tst_kommandos.moc"
