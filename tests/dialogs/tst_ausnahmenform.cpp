#include "components/EasyINI/EasyINI.h"
#include "dialogs/AusnahmeForm.h"
#include "dialogs/AusnahmenForm.h"
#include "dialogs/FeiertageForm.h"
#include "dialogs/KalenderForm.h"
#include "dialogs/NeuForm.h"
#include "dialogs/OptionsForm.h"
#include "dialogs/SofortForm.h"
#include "platform/core/Clock.h"
#include "schedule/AusnahmeStore.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "ui_AusnahmeForm.h"
#include "ui_AusnahmenForm.h"
#include "ui_FeiertageForm.h"
#include "ui_KalenderForm.h"
#include "ui_NeuForm.h"
#include "ui_OptionsForm.h"
#include "ui_SofortForm.h"

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <ctime>

// The proposed ends across clock changes are Berlin's, whatever the
// machine's zone; set before any time is read.
static const bool berlin = [] {
    // Initialisers in one source file run from top to bottom, so the zone is in place before Jetzt
    // below is built as local time. tzset makes the C library read TZ again.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

namespace {

// Most expected values hang on this day: 21.12. is over, 22.12. is still running, 24.12. is ahead,
// and a range into January crosses the year end. The years the dialogs propose, 2026 and 2027,
// follow from it too.
const QDate Heute(2026, 12, 22);
const QDateTime Jetzt(Heute, QTime(10, 0));

// Builds a whole-day exception whose path comes from its name: "Weihnachten" gets
// /ansagen/Weihnachten.wav. No such file is created, the path is only text here. Times and the
// yearly mark keep their defaults, and tests that need them set them afterwards.
TAusnahme A(const char* name, QDate von, QDate bis)
{
    TAusnahme a;
    a.Name = QString::fromUtf8(name);
    a.Von = von;
    a.Bis = bis;
    a.Ansage = QStringLiteral("/ansagen/") + a.Name + QStringLiteral(".wav");
    return a;
}

// Gives the names in stored order, which differs from the order of the rows: the table sorts by
// date. Tests compare this list to show that sorting the view or deleting rows does not rearrange
// the plan.
QStringList Namen(const TAusnahmeListe& l)
{
    QStringList n;
    for (const TAusnahme& a : l)
        n << a.Name;
    return n;
}

// Clicks OK in the form's own loop; tells whether the form stayed open and
// where the focus went, then leaves with Abbruch.
struct TOkErgebnis
{
    // What ShowModal returned. After a refused OK this is the result of the Abbruch click that
    // follows, so mrAbort stands for "refused" in the tests.
    int Result = -1;
    // Read right after the OK click and before Abbruch, which would set a modal result of its own.
    bool Offen = false;
    // Object name of the widget with the focus, empty if there is none.
    QString Fokus;
};
// The zero timer is queued before ShowModal and fires once its loop runs, so setup and the clicks
// meet a dialog that is really shown. If OK is refused, Abbruch has to be clicked, or ShowModal
// would not return. Capturing locals by reference works because ShowModal blocks until the timer's
// function has run.
template <class TF, class TSetup>
TOkErgebnis OkKlicken(TF& f, QPushButton* ok, QPushButton* abbruch, TSetup setup)
{
    TOkErgebnis e;
    QTimer::singleShot(0, &f, [&] {
        setup();
        ok->click();
        e.Offen = f.ModalResult() == mrNone;
        e.Fokus = f.focusWidget() ? f.focusWidget()->objectName() : QString();
        if (e.Offen)
            abbruch->click();
    });
    e.Result = f.ShowModal();
    return e;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the one of the
// same name. The dialogs get m_letzte and write the chosen path back into it, as dateiWaehlen
// checks. Qt Test uses one object for the whole run, so a test that needs a certain start path has
// to set it first.
class TstAusnahmenForm : public QObject
{
    Q_OBJECT

    QString m_letzte;

private slots:
    void initTestCase() { QVERIFY(berlin); }
    // Runs after every test row, failed ones included. The clock set in sofort reads a local
    // variable by reference and must not stay in place once that variable is gone.
    void cleanup() { SetClock({}); }

    // The day handed to the constructor fills both date fields, so a new exception starts as the
    // single day 22.12.2026. The time fields stay disabled as long as their check boxes are off,
    // and the announcement can only be chosen, not typed.
    void neueAusnahme()
    {
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        Ui::AusnahmeForm* ui = f.Controls();
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Ausnahme"));
        QCOMPARE(ui->DEVon->date(), Heute);
        QCOMPARE(ui->DEBis->date(), Heute);
        QVERIFY(ui->DEVon->calendarPopup() && ui->DEBis->calendarPopup());
        QCOMPARE(ui->DEVon->text(), QStringLiteral("22.12.2026"));
        QVERIFY(ui->EAnsage->text().isEmpty() && ui->EAnsage->isReadOnly());
        QCOMPARE(f.size(), QSize(361, 312));
        // Whole days, once, unless asked.
        QVERIFY(!ui->CBJaehrlich->isChecked() && !ui->CBVonZeit->isChecked() &&
                !ui->CBBisZeit->isChecked());
        QVERIFY(!ui->TEVon->isEnabled() && !ui->TEBis->isEnabled());
        QVERIFY(ui->CBJaehrlich->toolTip().contains(QStringLiteral("28. Februar")));
    }

    // A whole date typed at once into "von" or "bis" is taken as typed; "bis"
    // follows "von" once "von" has passed it, and only then.
    void datumTippen_data()
    {
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("getippt");
        // The value of "bis" before anything is typed; it decides whether "von" passes it.
        QTest::addColumn<QDate>("bisVorher");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        const QDate j(2027, 12, 24);
        // 24.12.2027 lies after the old end of 22.12.2026, so "bis" is taken along to the same
        // day.
        QTest::newRow("dots") << "DEVon"
                              << "24.12.2027" << Heute << j << j;
        QTest::newRow("one digit day and month")
            << "DEVon"
            << "5.1.2027" << Heute << QDate(2027, 1, 5) << QDate(2027, 1, 5);
        // Without dots the field itself has to split the digits into day, month and year.
        QTest::newRow("digits only") << "DEVon"
                                     << "24122027" << Heute << j << j;
        QTest::newRow("before bis: bis stays")
            << "DEVon"
            << "23.12.2026" << QDate(2026, 12, 31) << QDate(2026, 12, 23) << QDate(2026, 12, 31);
        // Only the finished date counts: whatever the field holds between two keys, 13.01.2027
        // ends up before 20.01.2027, so "bis" must still have its old value.
        QTest::newRow("past bis in passing only")
            << "DEVon"
            << "13.01.2027" << QDate(2027, 1, 20) << QDate(2027, 1, 13) << QDate(2027, 1, 20);
        QTest::newRow("bis") << "DEBis"
                             << "6.1.2027" << Heute << Heute << QDate(2027, 1, 6);
    }
    // Types into the field named by the row and compares both dates after the focus has left it.
    // "bis" is preset first, while "von" is still at its starting day.
    void datumTippen()
    {
        QFETCH(QString, feld);
        QFETCH(QString, getippt);
        QFETCH(QDate, bisVorher);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        Ui::AusnahmeForm* ui = f.Controls();
        ui->DEBis->setDate(bisVorher);
        f.show();
        f.activateWindow();
        // Alt with a letter reaches a label's buddy only in the active window. Without this wait
        // the key could come too early and the focus check below would fail.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto* de = f.findChild<QDateEdit*>(feld);
        // Into the field by its letter, as a user would.
        ui->EName->setFocus();
        QTest::keyClick(&f, feld == u"DEVon" ? Qt::Key_V : Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), de);
        QTest::keyClicks(de, getippt);
        // Leaving it settles it.
        ui->EName->setFocus();
        QCOMPARE(ui->DEVon->date(), von);
        QCOMPARE(ui->DEBis->date(), bis);
    }

    // Every control with a label has its own letter; "von" and "bis" lead
    // to their date fields.
    void buchstaben()
    {
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        Ui::AusnahmeForm* ui = f.Controls();
        QCOMPARE(ui->Label1->buddy(), ui->DEVon);
        QCOMPARE(ui->Label2->buddy(), ui->DEBis);
        QList<QKeySequence> buchstaben;
        QStringList texte;
        // Labels and all kinds of buttons are collected together because they share one set of Alt
        // letters within the window: a check box may not take the letter of a label either.
        for (QLabel* l : f.findChildren<QLabel*>())
            texte << l->text();
        for (QAbstractButton* b : f.findChildren<QAbstractButton*>())
            texte << b->text();
        // mnemonic() turns "&von" into Alt+V and gives an empty sequence for text without a marked
        // letter, which is skipped. A sequence seen before means two controls compete for one
        // letter, and the message names the second text.
        for (const QString& t : texte) {
            const QKeySequence b = QKeySequence::mnemonic(t);
            if (b.isEmpty())
                continue;
            QVERIFY2(!buchstaben.contains(b), qPrintable(t));
            buchstaben << b;
        }
        // Also shows that the loops above found the labels at all; with nothing collected, the
        // check for duplicates would pass without testing anything.
        QVERIFY(buchstaben.contains(QKeySequence::mnemonic(QStringLiteral("&von"))));
        QVERIFY(buchstaben.contains(QKeySequence::mnemonic(QStringLiteral("bi&s"))));
    }

    // OK through the real loop: refusals keep the dialog open, as the entry
    // dialog's do; all faults are told, the focus goes to the last.
    void okPruefungen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QString>("ansage");
        // Empty for input that is accepted. The test derives from this whether the dialog stays
        // open and which result it returns.
        QTest::addColumn<QStringList>("meldungen");
        // Compared only for refused rows; accepted ones leave it empty.
        QTest::addColumn<QString>("fokus");
        const QDate w(2026, 12, 24), s(2026, 12, 26);
        QTest::newRow("fine") << "Weihnachten" << w << s << "/w.wav" << QStringList() << "";
        // The first and the last day may be the same: an exception includes both ends.
        QTest::newRow("one day") << "Heiligabend" << w << w << "/w.wav" << QStringList() << "";
        QTest::newRow("over the year end") << "Neujahr" << QDate(2026, 12, 31) << QDate(2027, 1, 1)
                                           << "/n.wav" << QStringList() << "";
        QTest::newRow("end before start")
            << "Weihnachten" << s << w << "/w.wav"
            << QStringList{"Das Startdatum darf nicht nach dem Enddatum liegen!"} << "DEVon";
        QTest::newRow("no file") << "Weihnachten" << w << s << ""
                                 << QStringList{"Wählen Sie eine Datei zur Ansage aus!"}
                                 << "EAnsage";
        // Two spaces count as no name, so the check cannot be a mere test for an empty string.
        QTest::newRow("blank name")
            << "  " << w << s << "/w.wav" << QStringList{"Geben Sie der Ausnahme einen Namen!"}
            << "EName";
        // The messages come in the order name, file, dates. The last fault is the date, so the
        // focus ends in DEVon and not in the first wrong field.
        QTest::newRow("everything")
            << "" << s << w << ""
            << QStringList{"Geben Sie der Ausnahme einen Namen!",
                           "Wählen Sie eine Datei zur Ansage aus!",
                           "Das Startdatum darf nicht nach dem Enddatum liegen!"}
            << "DEVon";
    }
    // The row's values go in while the dialog runs. Afterwards the messages, the open state, the
    // modal result and either the focus or the stored exception have to agree with the row.
    void okPruefungen()
    {
        QFETCH(QString, name);
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(QString, ansage);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, fokus);
        TScriptedMessages msgs;
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        Ui::AusnahmeForm* ui = f.Controls();
        const TOkErgebnis e = OkKlicken(f, ui->BitBtn3, ui->BitBtn4, [&] {
            ui->EName->setText(name);
            ui->DEVon->setDate(von);
            // "bis" is set after "von" because it can follow a "von" that passes it. The other way
            // round, the faulty range 26.12. to 24.12. could be put right before OK and the
            // refusal would not be seen.
            ui->DEBis->setDate(bis);
            ui->EAnsage->setText(ansage);
        });
        QCOMPARE(msgs.Texts(), meldungen);
        for (const TMessageBox& b : msgs.Shown)
            QCOMPARE(b.Kind, TMessageBox::Error);
        QCOMPARE(e.Offen, !meldungen.isEmpty());
        QCOMPARE(e.Result, int(meldungen.isEmpty() ? mrOk : mrAbort));
        // For an accepted row the four stored values are joined into one text, so a failure shows
        // all of them side by side.
        if (e.Offen)
            QCOMPARE(e.Fokus, fokus);
        else
            QCOMPARE(DatumAlsText(f.Ausnahme.Von) + u'-' + DatumAlsText(f.Ausnahme.Bis) + u' ' +
                         f.Ausnahme.Name + u' ' + f.Ausnahme.Ansage,
                     DatumAlsText(von) + u'-' + DatumAlsText(bis) + u' ' + name + u' ' + ansage);
    }

    // The quotes the file adds leave room for 253 characters of a name: as
    // many can be typed and read back whole, and no more can be typed.
    void nameLaenge()
    {
        // 254 keys are sent and the field keeps 253: the last one is refused, not the whole input.
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        QLineEdit* name = f.Controls()->EName;
        QTest::keyClicks(name, QString(254, u'n'));
        QCOMPARE(name->text(), QString(253, u'n'));

        QTemporaryDir tmp;
        TIniEditor ini;
        // The file name carries its full path, so the test writes into the temporary folder and
        // not into the settings of the user who runs it.
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(tmp.filePath(QStringLiteral("Sagotron.INI")));
        TAusnahme a;
        a.Von = a.Bis = Heute;
        a.Name = name->text();
        a.Ansage = QStringLiteral("/a.wav");
        // Saving and loading through the real store shows that the limit of the input field
        // matches what the file can give back; a name cut by even one character would fail the
        // comparison.
        SpeichereAusnahmen({a}, ini, QStringLiteral("P"));
        TAusnahmeListe gelesen;
        LadeAusnahmen(gelesen, ini, QStringLiteral("P"));
        QCOMPARE(gelesen.size(), size_t(1));
        QCOMPARE(gelesen[0].Name, a.Name);
    }

    // The entry dialog's chooser; the quotes the file adds leave room for
    // two characters less.
    // Times of the first and last day and the yearly mark, through OK in
    // the form's own loop, and shown again when edited.
    void teiltagsUndJaehrlich_data()
    {
        QTest::addColumn<QDate>("bis");
        // Text in the form hh:mm, which also serves as the expected display when the exception is
        // opened again.
        QTest::addColumn<QString>("ab"); // empty: not ticked
        QTest::addColumn<QString>("bisZeit");
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<QString>("meldung");
        const QDate w(2026, 12, 24);
        QTest::newRow("christmas eve from noon") << w << "12:00"
                                                 << "" << true << "";
        QTest::newRow("one day 12:00-14:00") << w << "12:00"
                                             << "14:00" << false << "";
        // Equal times on one day are refused too: the end has to be later than the start, not just
        // no earlier.
        QTest::newRow("end not after start")
            << w << "14:00"
            << "14:00" << false << "Die Endzeit muss nach der Startzeit liegen!";
        // From 14:00 on the 24th to 10:00 on the 25th. The clock times may only be compared with
        // each other when both fall on the same day.
        QTest::newRow("two days, end earlier in the day") << w.addDays(1) << "14:00"
                                                          << "10:00" << false << "";
        // 24.12.2026 to 24.12.2027 is exactly one year, so the last day would also be the first
        // day of the next occurrence. The limit is therefore "shorter than a year".
        QTest::newRow("yearly over a year")
            << w.addYears(1) << ""
            << "" << true << "Eine jährliche Ausnahme muss kürzer als ein Jahr sein!";
    }
    // Enters the row through the loop, checks what OK stored, then gives the stored exception to a
    // second dialog to see that editing shows the same state.
    void teiltagsUndJaehrlich()
    {
        QFETCH(QDate, bis);
        QFETCH(QString, ab);
        QFETCH(QString, bisZeit);
        QFETCH(bool, jaehrlich);
        QFETCH(QString, meldung);
        TScriptedMessages msgs;
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        Ui::AusnahmeForm* ui = f.Controls();
        const TOkErgebnis e = OkKlicken(f, ui->BitBtn3, ui->BitBtn4, [&] {
            ui->EName->setText(QStringLiteral("Heiligabend"));
            ui->EAnsage->setText(QStringLiteral("/h.wav"));
            ui->DEVon->setDate(QDate(2026, 12, 24));
            ui->DEBis->setDate(bis);
            ui->CBVonZeit->setChecked(!ab.isEmpty());
            // An empty text gives an invalid QTime, which a time field ignores. Such a row leaves
            // the field at its old value, and the check box alone says that no time is meant.
            ui->TEVon->setTime(QTime::fromString(ab, QStringLiteral("hh:mm")));
            ui->CBBisZeit->setChecked(!bisZeit.isEmpty());
            ui->TEBis->setTime(QTime::fromString(bisZeit, QStringLiteral("hh:mm")));
            ui->CBJaehrlich->setChecked(jaehrlich);
        });
        QCOMPARE(msgs.Texts(), meldung.isEmpty() ? QStringList() : QStringList{meldung});
        // A refused row ends here: its message has been compared, and there is no accepted
        // exception to look at.
        if (e.Offen)
            return;
        QCOMPARE(e.Result, int(mrOk));
        // For an empty text the expected value is an invalid QTime: that is how "whole day" is
        // stored, so 00:00 remains usable as a real time.
        QCOMPARE(f.Ausnahme.VonZeit, QTime::fromString(ab, QStringLiteral("hh:mm")));
        QCOMPARE(f.Ausnahme.BisZeit, QTime::fromString(bisZeit, QStringLiteral("hh:mm")));
        QCOMPARE(f.Ausnahme.Jaehrlich, jaehrlich);
        // A fresh dialog, so nothing left in the first one's controls can hide a value that is not
        // shown. The exception has to be assigned before ZeigeAusnahme, which fills the controls
        // from it.
        TAusnahmeForm g(nullptr, Heute, m_letzte);
        g.Ausnahme = f.Ausnahme;
        g.ZeigeAusnahme();
        QCOMPARE(g.Controls()->CBVonZeit->isChecked(), !ab.isEmpty());
        QCOMPARE(g.Controls()->TEVon->isEnabled(), !ab.isEmpty());
        if (!ab.isEmpty())
            QCOMPARE(g.Controls()->TEVon->text(), ab);
        QCOMPARE(g.Controls()->CBJaehrlich->isChecked(), jaehrlich);
    }

    // Picks two files, the first one character over the limit, and checks that a refused choice
    // leaves no trace.
    void dateiWaehlen()
    {
        TScriptedFiles files;
        TScriptedMessages msgs;
        m_letzte = QStringLiteral("/letzte/wahl.wav");
        TAusnahmeForm f(nullptr, Heute, m_letzte);
        // 3 characters for "/x/", 247 letters and 4 for ".wav" make 254, the shortest path that is
        // refused.
        const QString lang =
            QStringLiteral("/x/") + QString(254 - 7, u'a') + QStringLiteral(".wav");
        QCOMPARE(lang.size(), 254);
        files.Answers = {lang, QStringLiteral("/neu/w.wav")};
        f.BitBtn1Click();
        // The limit and how long the path is.
        QCOMPARE(msgs.Texts(), QStringList{"Der Pfad dieser Datei ist zu lang (254 Zeichen, "
                                           "höchstens 253):\n" +
                                           lang});
        QVERIFY(f.Controls()->EAnsage->text().isEmpty());
        f.BitBtn1Click();
        QCOMPARE(files.Requests[1].Title, QStringLiteral("Ansage-Dateien laden"));
        QCOMPARE(files.Requests[1].Filter,
                 QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*"));
        // Still the folder of the path set at the start. Had the refused file been remembered, the
        // second choice would begin in /x/.
        QCOMPARE(files.Requests[1].InitialDir, QStringLiteral("/letzte/"));
        QVERIFY(files.Requests[1].MustExist);
        QCOMPARE(f.Controls()->EAnsage->text(), QStringLiteral("/neu/w.wav"));
        QCOMPARE(m_letzte, QStringLiteral("/neu/w.wav"));
        // Listening to a file that does not exist does nothing.
        f.BPlayClick();
        QCOMPARE(f.Controls()->BPlay->text(), QStringLiteral("&Anhören"));
    }

    // Dates with a time of day fit their columns; a long path is whole in
    // its tooltip.
    void spaltenSchneidenNicht()
    {
        // The start time makes the text in column 1 as long as it gets, "24.12.2026 12:00"; column
        // 2 holds a plain date.
        TAusnahme a = A("Heiligabend", QDate(2026, 12, 24), QDate(2026, 12, 24));
        a.VonZeit = QTime(12, 0);
        a.Ansage = QStringLiteral("/ein/sehr/langer/Pfad/zu/den/Ansagen/heiligabend.wav");
        TAusnahmenForm f(nullptr, {a}, Heute, m_letzte);
        QTableWidget* g = f.Controls()->Grid;
        const QFontMetrics fm(g->font());
        // Measured with the table's own font. The text has to be truly narrower than the column,
        // so that at least a pixel is left over.
        for (int c : {1, 2})
            QVERIFY(fm.horizontalAdvance(g->item(0, c)->text()) < g->columnWidth(c));
        QCOMPARE(g->item(0, 3)->toolTip(), a.Ansage);
    }

    // Escape leaves each of these dialogs as "Abbruch" does, also from a
    // field; Tab leaves the table instead of walking its cells.
    void escapeIstAbbruch_data()
    {
        // Index into the two arrays below: the dialog to run and the field from which Escape is
        // pressed.
        QTest::addColumn<int>("dialog");
        QTest::newRow("exceptions") << 0;
        QTest::newRow("exception") << 1;
        QTest::newRow("switch-now") << 2;
    }
    void escapeIstAbbruch()
    {
        QFETCH(int, dialog);
        // The list has two rows so that Tab would have cells to walk to if it stayed inside the
        // table. All three dialogs are built for each row of data, but only the chosen one is
        // shown.
        TAusnahmenForm liste(nullptr,
                             {A("Weihnachten", Heute, Heute), A("Silvester", Heute, Heute)}, Heute,
                             m_letzte);
        TAusnahmeForm eine(nullptr, Heute, m_letzte);
        TSofortForm sofort(nullptr, Jetzt, m_letzte);
        TForm* forms[] = {&liste, &eine, &sofort};
        QWidget* felder[] = {liste.Controls()->Grid, eine.Controls()->EName,
                             sofort.Controls()->EAnsage};
        TForm& f = *forms[dialog];
        QWidget* feld = felder[dialog];
        QString nachTab;
        // The keys have to arrive while the dialog's loop runs. Escape also ends that loop: if the
        // field swallowed the key, ShowModal would not come back.
        QTimer::singleShot(0, &f, [&] {
            feld->setFocus();
            if (dialog == 0) {
                QTest::keyClick(feld, Qt::Key_Tab);
                nachTab = f.focusWidget() ? f.focusWidget()->objectName() : QString();
                // Tab has moved the focus to a button, so it is put back: Escape is to be tested
                // from within the table.
                feld->setFocus();
            }
            QTest::keyClick(feld, Qt::Key_Escape);
        });
        QCOMPARE(f.ShowModal(), int(mrAbort));
        if (dialog == 0)
            QCOMPARE(nachTab, QStringLiteral("BNeu"));
    }

    // Texts of the dialogs that a screen reader and the eye read.
    void texte()
    {
        TAusnahmenForm liste(nullptr, {}, Heute, m_letzte);
        TAusnahmeForm eine(nullptr, Heute, m_letzte);
        TSofortForm sofort(nullptr, Jetzt, m_letzte);
        TNeuForm neu(nullptr, QStringLiteral("/z.wav"), m_letzte);
        TOptionsForm ziel(nullptr, QStringLiteral("/z.wav"), m_letzte);
        QTableWidget* g = liste.Controls()->Grid;
        QCOMPARE(g->horizontalHeaderItem(1)->text(), QStringLiteral("Von"));
        QCOMPARE(g->horizontalHeaderItem(2)->text(), QStringLiteral("Bis"));
        // These buttons show nothing but three dots. Only the accessible name and the tooltip say
        // what they do, and they have to be the same in every dialog.
        for (QPushButton* b : {eine.Controls()->BitBtn1, sofort.Controls()->BitBtn1,
                               neu.Controls()->BitBtn1, ziel.Controls()->BitBtn1}) {
            QCOMPARE(b->text(), QStringLiteral("..."));
            QCOMPARE(b->accessibleName(), QStringLiteral("Datei wählen"));
            QCOMPARE(b->toolTip(), QStringLiteral("Datei wählen"));
        }
    }

    // Shown in date order with each one's place in the plan's order; what
    // is over is grey and goes with one command, what is selected with
    // another.
    void listeZeigtUndGraut()
    {
        // The stored order differs from the date order on purpose. By date the rows become Sommer,
        // Gestern, Heute, Weihnachten, with the stored places 1, 3, 4, 2.
        const TAusnahmeListe l = {A("Sommer", QDate(2026, 8, 1), QDate(2026, 8, 14)),
                                  A("Weihnachten", QDate(2026, 12, 24), QDate(2026, 12, 26)),
                                  A("Gestern", QDate(2026, 12, 21), QDate(2026, 12, 21)),
                                  A("Heute", QDate(2026, 12, 22), QDate(2026, 12, 22))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        QTableWidget* g = f.Controls()->Grid;
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Ausnahmen"));
        QCOMPARE(g->rowCount(), 4);
        QCOMPARE(g->item(3, 0)->text(), QStringLiteral("Weihnachten"));
        QCOMPARE(g->item(3, 1)->text(), QStringLiteral("24.12.2026"));
        QCOMPARE(g->item(3, 2)->text(), QStringLiteral("26.12.2026"));
        QCOMPARE(g->item(3, 3)->text(), QStringLiteral("/ansagen/Weihnachten.wav"));
        QStringList reihe;
        // Column 4 holds the place in the stored list, counted from 1, and stays with its
        // exception when the rows are sorted.
        for (int r = 0; r < 4; ++r)
            reihe << g->item(r, 4)->text() + u' ' + g->item(r, 0)->text();
        QCOMPARE(reihe, QStringList({"1 Sommer", "3 Gestern", "4 Heute", "2 Weihnachten"}));
        const QColor grau = f.palette().color(QPalette::Disabled, QPalette::Text);
        QList<bool> gegraut;
        // An exception that ends today is still in force: it is neither grey here nor removed by
        // the command below. Only Sommer and Gestern are over.
        for (int r = 0; r < 4; ++r)
            gegraut << (g->item(r, 3)->foreground().color() == grau);
        QCOMPARE(gegraut, QList<bool>({true, true, false, false}));
        // If the normal text colour were the same as the grey, the comparison above would prove
        // nothing.
        QVERIFY(f.palette().color(QPalette::Active, QPalette::Text) != grau);

        f.Controls()->BAbgelaufen->click();
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Weihnachten", "Heute"}));
        QCOMPARE(g->rowCount(), 2);
        // Row 0 is now Heute, the earlier date, although Weihnachten comes first in the stored
        // list. Deleting has to go from the row to the stored place, or the wrong one would
        // disappear.
        g->selectRow(0);
        f.Controls()->BLoeschen->click();
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Weihnachten"}));
        QCOMPARE(g->item(0, 0)->text(), QStringLiteral("Weihnachten"));
        QCOMPARE(g->item(0, 4)->text(), QStringLiteral("1"));
        // No row is selected by the test here: after a deletion the dialog selects a remaining row
        // itself, so pressing the button again goes on deleting.
        f.Controls()->BLoeschen->click();
        f.Controls()->BLoeschen->click(); // nothing left to delete
        QVERIFY(f.Ausnahmen.empty());
        QCOMPARE(g->rowCount(), 0);
    }

    // 150 exceptions in an order of their own: the rows go by date, the
    // stored order stays, and the hint says which one wins. Rows picked with
    // Shift and Ctrl go in one press of the Delete button; the name of a row
    // that does not fit is cut with an ellipsis and whole in its tooltip.
    void vieleZeilen()
    {
        TAusnahmeListe l;
        for (int i = 0; i < 150; ++i) {
            // 37 and 150 have no common factor, so the 150 days are all different and come in a
            // mixed order: 0, 37, 74, 111, 148, 35 and so on. "Termin 1", for example, falls on
            // 07.02.2027.
            const QDate tag = QDate(2027, 1, 1).addDays((i * 37) % 150);
            l.push_back(A(qPrintable(QStringLiteral("Termin %1").arg(i)), tag, tag));
        }
        // Index 7 appears as number 8 in the table, which is how the row is found again below.
        l[7].Name = QStringLiteral("Ein sehr langer Name für eine Ausnahme, die nicht in die "
                                   "Spalte passt");
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        f.show();
        QTableWidget* g = f.Controls()->Grid;
        QVERIFY(f.Controls()->LReihenfolge->isVisible());
        QVERIFY(f.Controls()->LReihenfolge->text().contains(QStringLiteral("höheren Nr.")));
        // The number is shown as the first column, but its logical index is still 4. Code that
        // reads cells has to use the logical index.
        QCOMPARE(g->horizontalHeader()->visualIndex(4), 0);
        QDate vorher;
        for (int r = 0; r < g->rowCount(); ++r) {
            bool ok = false;
            const QDate d = DatumAusText(g->item(r, 1)->text(), ok);
            QVERIFY(ok);
            QVERIFY(!vorher.isValid() || vorher <= d);
            vorher = d;
            // The number leads from a sorted row back to the stored list: number 8 is l[7].
            const int nr = g->item(r, 4)->text().toInt();
            QCOMPARE(g->item(r, 0)->text(), l[size_t(nr - 1)].Name);
        }
        // Showing the rows by date must not sort the list itself, because its order decides which
        // exception wins.
        QCOMPARE(f.Ausnahmen, l);
        // The long name: cut with "…", whole in the tooltip.
        int lang = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 4)->text() == QStringLiteral("8"))
                lang = r;
        QVERIFY(lang >= 0);
        QCOMPARE(g->item(lang, 0)->toolTip(), l[7].Name);
        QCOMPARE(g->textElideMode(), Qt::ElideRight);
        QVERIFY(QFontMetrics(g->font()).horizontalAdvance(l[7].Name) > g->columnWidth(0));

        // Rows 2 to 4 with Shift, and row 10 with Ctrl.
        g->setFocus();
        // The current cell is where Shift starts from: two steps down extend the selection from
        // row 2 to rows 2, 3 and 4.
        g->setCurrentCell(2, 0);
        g->selectRow(2);
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
        QStringList weg;
        // The names are noted before the deletion; afterwards the row numbers belong to other
        // exceptions.
        for (int r : {2, 3, 4})
            weg << g->item(r, 0)->text();
        // Select without Clear adds the row to the selection as a click with Ctrl does; a plain
        // selectRow would drop rows 2 to 4.
        g->selectionModel()->select(g->model()->index(10, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        weg << g->item(10, 0)->text();
        f.Controls()->BLoeschen->click();
        QCOMPARE(f.Ausnahmen.size(), size_t(146));
        // The expected list is the original one without the four names, in unchanged order.
        // Comparing only the size, 150 - 4 = 146, would not notice the wrong rows going.
        QStringList bleiben = Namen(l);
        for (const QString& n : weg)
            bleiben.removeOne(n);
        QCOMPARE(Namen(f.Ausnahmen), bleiben);
        QCOMPARE(g->rowCount(), 146);
        // The cursor stays where the first deleted row was, so one can go on working from there
        // with the keyboard.
        QCOMPARE(g->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(g->currentRow(), 2);
    }

    // The dialog can be resized; its size and column widths are kept in
    // the settings file and come back the next time.
    void groesseBleibt()
    {
        QTemporaryDir dir;
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(dir.filePath(QStringLiteral("Sagotron.INI")));
        const TAusnahmeListe l = {A("Sommer", QDate(2026, 8, 1), QDate(2026, 8, 14))};
        // Opened and closed as it came, it writes nothing.
        {
            TAusnahmenForm f(nullptr, l, Heute, m_letzte);
            // Ties the dialog to a settings file. It has to come before the size is looked at or
            // the dialog is run, since stored values are applied here and new ones are written
            // when the dialog closes.
            f.LageIn(ini);
            QTimer::singleShot(0, &f, [&] { f.Controls()->BitBtn2->click(); });
            f.ShowModal();
        }
        // Size and widths are stored only when they were changed. Otherwise just looking at the
        // list would create a settings file.
        QVERIFY(!QFile::exists(ini.FileName()));
        {
            TAusnahmenForm f(nullptr, l, Heute, m_letzte);
            f.LageIn(ini);
            QCOMPARE(f.size(), QSize(540, 332));
            QVERIFY(f.maximumSize().width() > 540);
            // The changes are made while the dialog runs, so they count as the user's own and are
            // written on leaving. 800 x 600 and the width 230 all differ from what the dialog
            // starts with.
            QTimer::singleShot(0, &f, [&] {
                f.resize(800, 600);
                f.Controls()->Grid->setColumnWidth(0, 230);
                f.Controls()->BitBtn2->click();
            });
            f.ShowModal();
        }
        QCOMPARE(ini.ReadInt("System", "AusnahmenWidth", 0), 800);
        QCOMPARE(ini.ReadInt("System", "AusnahmenHeight", 0), 600);
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        f.LageIn(ini);
        QCOMPARE(f.size(), QSize(800, 600));
        QCOMPARE(f.Controls()->Grid->columnWidth(0), 230);
        // Only column 0 was widened; restoring must not leave the date column too narrow.
        QVERIFY(f.Controls()->Grid->columnWidth(1) >= 76);
    }

    // A yearly one is never grey, never removed as over, and shows its next
    // occurrence; times show with their days.
    void jaehrlichInDerListe()
    {
        // The stored Silvester range ended on 01.01.2025. Seen from 22.12.2026 its next occurrence
        // runs from 31.12.2026 to 01.01.2027, so it sorts after Heiligabend.
        TAusnahmeListe l = {A("Silvester", QDate(2024, 12, 31), QDate(2025, 1, 1)),
                            A("Heiligabend", QDate(2026, 12, 24), QDate(2026, 12, 24))};
        l[0].Jaehrlich = true;
        l[0].BisZeit = QTime(6, 0);
        l[1].VonZeit = QTime(12, 0);
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        QTableWidget* g = f.Controls()->Grid;
        // In the order of their next days.
        QCOMPARE(g->item(1, 0)->text(), QStringLiteral("Silvester (jährlich)"));
        QCOMPARE(g->item(1, 1)->text(), QStringLiteral("31.12.2026"));
        QCOMPARE(g->item(1, 2)->text(), QStringLiteral("01.01.2027 06:00"));
        QCOMPARE(g->item(0, 1)->text(), QStringLiteral("24.12.2026 12:00"));
        const QColor grau = f.palette().color(QPalette::Disabled, QPalette::Text);
        QVERIFY(g->item(1, 3)->foreground().color() != grau);
        f.Controls()->BAbgelaufen->click();
        // The list keeps its stored order, and the yearly entry stays although its stored dates
        // are long past.
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Silvester", "Heiligabend"}));
    }

    // Add and edit through the real edit dialog; its abort changes nothing,
    // and so does the list's.
    void neuUndBearbeiten()
    {
        TScriptedMessages msgs;
        TAusnahmeListe l = {A("Weihnachten", QDate(2026, 12, 24), QDate(2026, 12, 26))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        Ui::AusnahmenForm* ui = f.Controls();
        // Each action runs when its window comes up (again); clicks are
        // queued so that no dialog runs inside the driver's own call.
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        TModalDriver driver;
        // Seven windows come up in turn: the list, the new exception, the list, the edit that is
        // aborted, the list, the edit that is kept, and the list again, which is left with OK. An
        // action too few or too many shows in the counts checked after ShowModal.
        driver.Actions << [&](QWidget* w) { klick(w, "BNeu"); } << [&](QWidget* w) {
            Child<QLineEdit>(w, "EName")->setText("Betriebsurlaub");
            Child<QDateEdit>(w, "DEBis")->setDate(QDate(2027, 1, 6));
            Child<QLineEdit>(w, "EAnsage")->setText("/ansagen/zu.wav");
            klick(w, "BitBtn3");
        } << [&](QWidget* w) {
            ui->Grid->selectRow(1); // Weihnachten, after the new one in date order
            klick(w, "BBearbeiten");
        } << [&](QWidget* w) {
            Child<QLineEdit>(w, "EName")->setText("anders");
            klick(w, "BitBtn4");
        } << [&](QWidget* w) {
            // No row is selected anew: after the aborted edit the selection has to be on
            // Weihnachten still.
            klick(w, "BBearbeiten");
        } << [&](QWidget* w) {
            // The name typed in the aborted edit must not have reached the list.
            QCOMPARE(Child<QLineEdit>(w, "EName")->text(), QStringLiteral("Weihnachten"));
            Child<QDateEdit>(w, "DEBis")->setDate(QDate(2026, 12, 27));
            klick(w, "BitBtn3");
        } << [&](QWidget* w) { klick(w, "BitBtn1"); };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(driver.Titles.size(), 7);
        QVERIFY(driver.Actions.isEmpty());
        QCOMPARE(Namen(f.Ausnahmen), QStringList({"Weihnachten", "Betriebsurlaub"}));
        QCOMPARE(f.Ausnahmen[0].Bis, QDate(2026, 12, 27));
        // The start was never touched in the edit dialog, so it is the day the list passed on.
        QCOMPARE(f.Ausnahmen[1].Von, Heute);
        QCOMPARE(f.Ausnahmen[1].Bis, QDate(2027, 1, 6));
        QCOMPARE(f.Ausnahmen[1].Ansage, QStringLiteral("/ansagen/zu.wav"));
        // The caller's list is unchanged although the dialog ended with OK: it works on its own
        // copy, and the caller has to fetch the result from f.Ausnahmen.
        QCOMPARE(l[0].Bis, QDate(2026, 12, 26));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // The holiday dialog through the real loops: its refusals keep it open,
    // then Sachsen's holidays of this year and the next are added; a second
    // round adds none.
    void feiertageEintragen()
    {
        TScriptedMessages msgs;
        TScriptedFiles files;
        files.Answers = {QStringLiteral("/ansagen/feiertag.wav")};
        // One of the days to be added is already there: Neujahr 2026, but not that of 2027.
        TAusnahmeListe l = {A("Neujahr", QDate(2026, 1, 1), QDate(2026, 1, 1))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        QStringList vorschlag;
        TModalDriver driver;
        // The windows are the list, the holiday dialog, the list, the holiday dialog once more and
        // the list. The proposed state and years are read before the first dialog is changed.
        driver.Actions << [&](QWidget* w) { klick(w, "BFeiertage"); } << [&](QWidget* w) {
            auto* land = Child<QComboBox>(w, "CBLand");
            vorschlag << land->currentText() << Child<QSpinBox>(w, "SEVon")->text()
                      << Child<QSpinBox>(w, "SEBis")->text();
            land->setCurrentIndex(land->findText(QStringLiteral("Sachsen")));
            // Later than the proposed end year 2027, which makes the range invalid. Together with
            // the missing file it gives two refusals from one click.
            Child<QSpinBox>(w, "SEVon")->setValue(2028);
            Child<QPushButton>(w, "BitBtn3")->click(); // no file, years the wrong way
            Child<QSpinBox>(w, "SEVon")->setValue(2026);
            Child<QPushButton>(w, "BitBtn1")->click();
            klick(w, "BitBtn3");
        } << [&](QWidget* w) {
            klick(w, "BFeiertage");
        } << [&](QWidget* w) {
            auto* land = Child<QComboBox>(w, "CBLand");
            land->setCurrentIndex(land->findText(QStringLiteral("Sachsen")));
            // Another file than in the first round. As all days are there already, it must not
            // replace the announcement of any of them.
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/ansagen/anders.wav"));
            klick(w, "BitBtn3");
        } << [&](QWidget* w) { klick(w, "BitBtn1"); };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(driver.Actions.isEmpty());
        QCOMPARE(vorschlag, QStringList({"nur bundesweite Feiertage", "2026", "2027"}));
        QCOMPARE(driver.Titles.mid(1, 1), QStringList({"Sagotron - Feiertage eintragen"}));
        // Two years of 11 days are 22; one was present, so 21 are added. The text has to use the
        // singular for the one that was there.
        QCOMPARE(msgs.Texts(),
                 QStringList({"Wählen Sie eine Datei zur Ansage aus!",
                              "Das Startjahr darf nicht nach dem Endjahr liegen!",
                              "21 Feiertage eingetragen.\n1 Feiertag war schon eingetragen.",
                              "Keine neuen Feiertage: alle sind schon eingetragen."}));
        // 11 a year in Sachsen, less the Neujahr already there.
        QCOMPARE(f.Ausnahmen.size(), size_t(22));
        QCOMPARE(f.Controls()->Grid->rowCount(), 22);
        // New days are appended by date behind what was in the list: Neujahr 2026 keeps index 0,
        // Karfreitag follows, and the last one is 26.12.2027.
        QCOMPARE(f.Ausnahmen[1].Name, QStringLiteral("Karfreitag"));
        QCOMPARE(f.Ausnahmen[1].Von, QDate(2026, 4, 3));
        QCOMPARE(f.Ausnahmen[1].Ansage, QStringLiteral("/ansagen/feiertag.wav"));
        QCOMPARE(f.Ausnahmen.back().Name, QStringLiteral("2. Weihnachtstag"));
        QCOMPARE(f.Ausnahmen.back().Von, QDate(2027, 12, 26));
    }

    // The holiday dialog shows what it will add: Bayern's days of two years
    // with their weekdays, the one in the list marked and without a check
    // box, the local ones unchecked with where they hold. One check mark
    // (the space bar on Mariä Himmelfahrt) takes 15 August in both years;
    // unchecking a day leaves it out, and the message counts both.
    void feiertageVorschau()
    {
        TScriptedMessages msgs;
        // Covers both kinds of day: Neujahr holds in the whole state, Mariä Himmelfahrt only in
        // part of it. Each is present for just one of the two years.
        TAusnahmeListe l = {A("Mariä Himmelfahrt", QDate(2027, 8, 15), QDate(2027, 8, 15)),
                            A("Neujahr", QDate(2026, 1, 1), QDate(2026, 1, 1))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        QStringList zeilen;
        TModalDriver driver;
        driver.Actions << [&](QWidget* w) { klick(w, "BFeiertage"); } << [&](QWidget* w) {
            auto* land = Child<QComboBox>(w, "CBLand");
            land->setCurrentIndex(land->findText(QStringLiteral("Bayern")));
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/ansagen/feiertag.wav"));
            auto* lv = Child<QTreeWidget>(w, "LVFeiertage");
            // Turns a row into text. An item without a value for the check state has no check box
            // and gets "---", which is different from an empty box: such a day cannot be chosen at
            // all.
            auto zeile = [&](QTreeWidgetItem* it) {
                const QVariant c = it->data(0, Qt::CheckStateRole);
                return (c.isValid() ? c.toInt() == Qt::Checked ? QStringLiteral("[x] ")
                                                               : QStringLiteral("[ ] ")
                                    : QStringLiteral("--- ")) +
                       it->text(0) + u' ' + it->text(1) + u' ' + it->text(2) + u'|' + it->text(3);
            };
            // Taken before any key is pressed, so this is the dialog's own preselection.
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                zeilen << zeile(lv->topLevelItem(i));
            // Keyboard only: the list has its label's mnemonic; down to the
            // day, the space bar.
            auto* label = Child<QLabel>(w, "LFeiertage");
            // A failure is noted as an additional row and looked for after ShowModal, so the
            // dialog is still operated to its end.
            if (label->buddy() != lv || !label->text().contains(QStringLiteral("&F")))
                zeilen << QStringLiteral("no mnemonic for the list");
            lv->setFocus();
            // Goes by the name in column 2 and stops at the first match, 15.08.2026. The row has
            // to exist for the loop to end.
            while (lv->currentItem()->text(2) != QStringLiteral("Mariä Himmelfahrt"))
                QTest::keyClick(lv, Qt::Key_Down);
            QTest::keyClick(lv, Qt::Key_Space);
            // Picks the row by name and year, because each holiday appears once for 2026 and once
            // for 2027.
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(2) == QStringLiteral("Allerheiligen") &&
                    lv->topLevelItem(i)->text(0).endsWith(QStringLiteral("2027")))
                    lv->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            klick(w, "BitBtn3");
        } << [&](QWidget* w) { klick(w, "BitBtn1"); };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(driver.Actions.isEmpty());
        QVERIFY(!zeilen.contains(QStringLiteral("no mnemonic for the list")));
        // 14 days for each of two years; the ones already entered are listed too.
        QCOMPARE(zeilen.size(), 28);
        QCOMPARE(zeilen[0], QStringLiteral("--- 01.01.2026 Do Neujahr|schon eingetragen"));
        QCOMPARE(zeilen[1], QStringLiteral("[x] 06.01.2026 Di Heilige Drei Könige|"));
        const QString augsburg = QStringLiteral("[ ] 08.08.2026 Sa Augsburger Friedensfest|nur im "
                                                "Stadtgebiet Augsburg");
        QVERIFY2(zeilen.contains(augsburg), qPrintable(zeilen.join(u'\n')));
        QVERIFY(zeilen.contains(QStringLiteral("[ ] 15.08.2026 Sa Mariä Himmelfahrt|nur in "
                                               "Gemeinden mit überwiegend katholischer "
                                               "Bevölkerung, z. B. München")));
        QVERIFY(zeilen.contains(QStringLiteral("--- 15.08.2027 So Mariä Himmelfahrt|schon "
                                               "eingetragen; nur in Gemeinden mit überwiegend "
                                               "katholischer Bevölkerung, z. B. München")));
        QVERIFY(zeilen.contains(QStringLiteral("[x] 01.11.2027 Mo Allerheiligen|")));
        // 12 a year of the whole state and 2 of part of it; one of each was
        // there, one Allerheiligen unchecked, 15 August 2026 checked.
        QCOMPARE(msgs.Texts(), QStringList({"23 Feiertage eingetragen.\n"
                                            "2 Feiertage waren schon eingetragen."}));
        // The 24 days of the whole state less Neujahr 2026 and the unchecked Allerheiligen make
        // 22, and Mariä Himmelfahrt 2026 makes 23. With the two that were there the list has 25,
        // and index 2 is the first one added.
        QCOMPARE(f.Ausnahmen.size(), size_t(25));
        int himmelfahrt = 0;
        for (const TAusnahme& a : f.Ausnahmen)
            himmelfahrt += a.Name == QStringLiteral("Mariä Himmelfahrt");
        QCOMPARE(himmelfahrt, 2);
        QCOMPARE(f.Ausnahmen[2].Name, QStringLiteral("Heilige Drei Könige"));
        QCOMPARE(f.Ausnahmen[2].Ansage, QStringLiteral("/ansagen/feiertag.wav"));
    }

    // A calendar file through the real loops: a broken one is refused with
    // its line and adds nothing; a good one shows what it will add (name,
    // days, times, yearly, where from), cancelled events left out, free
    // ones unticked; the ticked events are added with the announcement
    // given to each or to all, and importing again marks and leaves out
    // what is there already.
    void kalenderImportieren()
    {
        QTemporaryDir dir;
        const QString kaputt = dir.filePath(QStringLiteral("kaputt.ics"));
        const QString gut = dir.filePath(QStringLiteral("gut.ics"));
        const QByteArray kopf = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n";
        const QByteArray termine =
            "BEGIN:VEVENT\r\nSUMMARY:Betriebsurlaub\r\nDTSTART;VALUE=DATE:20261228\r\n"
            "DTEND;VALUE=DATE:20270102\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nSUMMARY:Inventur\r\nDTSTART:20270104T080000\r\n"
            "DTEND:20270104T120000\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nSUMMARY:Jubiläum\r\nDTSTART;VALUE=DATE:20270301\r\n"
            "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nSUMMARY:Abgesagt\r\nSTATUS:CANCELLED\r\n"
            "DTSTART;VALUE=DATE:20270302\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nSUMMARY:Geburtstag\r\nTRANSP:TRANSPARENT\r\n"
            "DTSTART:20270303T120000\r\nDTEND:20270303T130000\r\nEND:VEVENT\r\n";
        for (const auto& [pfad, inhalt] :
             {std::pair{kaputt, kopf + termine + "kaputt\r\nEND:VCALENDAR\r\n"},
              std::pair{gut, kopf + termine + "END:VCALENDAR\r\n"}}) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        TScriptedMessages msgs;
        TScriptedFiles files;
        // Used up in the order in which file dialogs open: twice for the calendar, once for the
        // announcement, and again for the calendar in the second round.
        files.Answers = {kaputt, gut, QStringLiteral("/ansagen/urlaub.wav"), gut};
        TAusnahmeListe l = {A("Neujahr", QDate(2027, 1, 1), QDate(2027, 1, 1))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        auto zeilen = [](QTreeWidget* t) {
            QStringList z;
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                QStringList spalten;
                for (int c = 0; c < t->columnCount(); ++c)
                    spalten << t->topLevelItem(i)->text(c);
                // checkState gives Unchecked for an item without a check box as well, so "[ ]"
                // only means "will not be added".
                z << spalten.join(u'|') + (t->topLevelItem(i)->checkState(0) == Qt::Checked
                                               ? QStringLiteral(" [x]")
                                               : QStringLiteral(" [ ]"));
            }
            return z;
        };
        QStringList liste, nochmal;
        TModalDriver driver;
        driver.Actions << [&](QWidget* w) {
            Child<QPushButton>(w, "BKalender")->click(); // the broken file: no dialog
            klick(w, "BKalender");
        } << [&](QWidget* w) {
            auto* lv = Child<QTreeWidget>(w, "LVTermine");
            liste = zeilen(lv);
            // Keyboard only: the list has its label's mnemonic, the space
            // bar ticks.
            auto* label = Child<QLabel>(w, "LTermine");
            if (label->buddy() != lv || !label->text().contains(QStringLiteral("&T")))
                liste << QStringLiteral("no mnemonic for the list");
            lv->setFocus();
            // Moves to the second row, Inventur, and takes its tick away. It is therefore the one
            // event left over for the second import.
            QTest::keyClick(lv, Qt::Key_Down);
            QTest::keyClick(lv, Qt::Key_Space);
            // Jubiläum gets an announcement of its own.
            lv->setCurrentItem(lv->topLevelItem(2));
            Child<QPushButton>(w, "BDiesem")->click(); // no file yet
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/ansagen/fest.wav"));
            Child<QPushButton>(w, "BDiesem")->click();
            Child<QLineEdit>(w, "EAnsage")->clear();
            // Jubiläum has its own file by now, but with the common field empty Betriebsurlaub has
            // none. One ticked event without an announcement is enough to refuse OK.
            Child<QPushButton>(w, "BitBtn3")->click(); // Betriebsurlaub has none yet
            Child<QPushButton>(w, "BitBtn1")->click();
            klick(w, "BitBtn3");
        } << [&](QWidget* w) {
            klick(w, "BKalender");
        } << [&](QWidget* w) {
            nochmal = zeilen(Child<QTreeWidget>(w, "LVTermine"));
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/ansagen/urlaub.wav"));
            klick(w, "BitBtn3");
        } << [&](QWidget* w) { klick(w, "BitBtn1"); };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(driver.Actions.isEmpty());
        QCOMPARE(driver.Titles.mid(1, 1), QStringList({"Sagotron - Kalender importieren"}));
        QCOMPARE(files.Requests[0].Title, QStringLiteral("Kalender importieren"));
        QCOMPARE(files.Requests[0].Filter,
                 QStringLiteral("Kalender (*.ics)|*.ics|Alle Dateien (*.*)|*.*"));
        // In a calendar file the end of a whole-day event is the first day after it: DTEND
        // 20270102 gives 01.01.2027 as the last day. An event without an end lasts one day, as
        // Jubiläum shows.
        QCOMPARE(liste,
                 QStringList(
                     {"Betriebsurlaub|28.12.2026|01.01.2027|ganztags|||gut.ics, Zeile 4| [x]",
                      "Inventur|04.01.2027|04.01.2027|08:00 – 12:00|||gut.ics, Zeile 9| [x]",
                      "Jubiläum|01.03.2027|01.03.2027|ganztags|jährlich||gut.ics, Zeile 14| [x]",
                      "Geburtstag|03.03.2027|03.03.2027|12:00 – 13:00|||gut.ics, Zeile 24|als frei "
                      "markiert [ ]"}));
        // What was added in the first round is recognised and unticked. Inventur was not added and
        // is offered with a tick again, while the event marked as free stays unticked as before.
        QCOMPARE(
            nochmal,
            QStringList({"Betriebsurlaub|28.12.2026|01.01.2027|ganztags|||gut.ics, Zeile "
                         "4|schon eingetragen [ ]",
                         "Inventur|04.01.2027|04.01.2027|08:00 – 12:00|||gut.ics, Zeile 9| [x]",
                         "Jubiläum|01.03.2027|01.03.2027|ganztags|jährlich||gut.ics, Zeile "
                         "14|schon eingetragen [ ]",
                         "Geburtstag|03.03.2027|03.03.2027|12:00 – 13:00|||gut.ics, Zeile 24|als "
                         "frei markiert [ ]"}));
        QCOMPARE(msgs.Texts(),
                 QStringList({"Die Kalenderdatei ist fehlerhaft: unlesbare Zeile in Zeile 30:\n"
                              "kaputt",
                              "Wählen Sie eine Datei zur Ansage aus!",
                              "Wählen Sie eine Datei zur Ansage aus!", "2 Termine eingetragen.",
                              "1 Termin eingetragen."}));
        // The second time only the one not taken before is new.
        QCOMPARE(Namen(f.Ausnahmen),
                 QStringList({"Neujahr", "Betriebsurlaub", "Jubiläum", "Inventur"}));
        QCOMPARE(f.Ausnahmen[1].Ansage, QStringLiteral("/ansagen/urlaub.wav"));
        QCOMPARE(f.Ausnahmen[1].Bis, QDate(2027, 1, 1));
        QVERIFY(f.Ausnahmen[2].Jaehrlich);
        QCOMPARE(f.Ausnahmen[2].Ansage, QStringLiteral("/ansagen/fest.wav"));
        // The announcement given to Jubiläum alone stays with it; the others took the common one.
        QCOMPARE(f.Ausnahmen[3].Ansage, QStringLiteral("/ansagen/urlaub.wav"));
    }

    // Reading a calendar goes in blocks behind a progress dialog: the
    // timers keep running, Abbruch ends it and nothing is added; a rule
    // too costly to expand is refused with its reason; other years are
    // expanded from what was read.
    void kalenderArbeitet()
    {
        QTemporaryDir dir;
        const QString sekuendlich = dir.filePath(QStringLiteral("sekunden.ics"));
        const QString nie = dir.filePath(QStringLiteral("nie.ics"));
        const QString woechentlich = dir.filePath(QStringLiteral("woche.ics"));
        auto schreibe = [](const QString& pfad, const QByteArray& termin) {
            QFile d(pfad);
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:X\r\n" + termin +
                    "END:VEVENT\r\nEND:VCALENDAR\r\n");
        };
        // A repetition every second from the start of 2026 passes 1000000 steps after less than
        // twelve days, so two years of it are refused.
        schreibe(sekuendlich, "DTSTART:20260101T100000\r\nDTEND:20260101T100000\r\n"
                              "RRULE:FREQ=SECONDLY\r\n");
        // There is no 31 February, so the search goes on without ever finding a day. Every second
        // minute from 2025 to the end of 2027 makes about 788000 steps: enough work to be
        // interrupted, yet below the limit of 1000000 that would refuse it.
        schreibe(nie, "DTSTART:20250101T100000\r\nDTEND:20250101T100100\r\n"
                      "RRULE:FREQ=MINUTELY;INTERVAL=2;BYMONTH=2;BYMONTHDAY=31\r\n");
        schreibe(woechentlich, "DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=WEEKLY\r\n");
        TScriptedMessages msgs;
        TScriptedFiles files;
        files.Answers = {sekuendlich, nie, woechentlich};
        const TAusnahmeListe l = {A("Neujahr", QDate(2027, 1, 1), QDate(2027, 1, 1))};
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        int takte = 0;
        QTimer takt; // stands for the minute tick
        takt.setInterval(1);
        connect(&takt, &QTimer::timeout, [&] { ++takte; });
        takt.start();
        // Stays at -1 if the progress dialog never comes up, which is checked at the end.
        int takteBeiAnzeige = -1;
        int zeilen = -1, zeilenSpaeter = -1;
        TModalDriver driver;
        driver.Actions << [&](QWidget* w) {
            // Two clicks are queued for the first two files. The rule refused by the first one
            // opens no window, so the next action belongs to the progress dialog of the second.
            QTimer::singleShot(0, w, [&] { f.Controls()->BKalender->click(); });
            QTimer::singleShot(0, w, [&] {
                // With 0 the progress dialog appears for this file. The value goes back to 300
                // before the weekly file, whose next window has to be the import dialog itself.
                f.KalenderSofortMs = 0;
                f.Controls()->BKalender->click();
            });
        } << [&](QWidget* w) {
            // The progress dialog: cancelled once the tick has come thrice.
            takteBeiAnzeige = takte;
            auto* abbruch = Child<QPushButton>(w, "BAbbrechen");
            auto* warten = new QTimer(w);
            // Polls with a timer of its own, which belongs to the progress dialog and goes with
            // it. The button is captured by value because the local pointer is gone when the timer
            // fires.
            connect(warten, &QTimer::timeout, w, [&, abbruch] {
                if (takte >= takteBeiAnzeige + 3)
                    abbruch->click();
            });
            warten->start(1);
        } << [&](QWidget* w) {
            f.KalenderSofortMs = 300;
            QTimer::singleShot(0, w, [&] { f.Controls()->BKalender->click(); });
        } << [&](QWidget* w) {
            auto* lb = Child<QTreeWidget>(w, "LVTermine");
            zeilen = lb->topLevelItemCount();
            // Changing the year only queues the new expansion. The row count is therefore read
            // from a timer queued after it, not directly.
            Child<QSpinBox>(w, "SEBis")->setValue(2030);
            // After the queued expansion.
            QTimer::singleShot(0, w, [&, w, lb] {
                zeilenSpaeter = lb->topLevelItemCount();
                Child<QPushButton>(w, "BitBtn4")->click();
            });
        } << [&](QWidget* w) {
            QTimer::singleShot(0, w, [w] { Child<QPushButton>(w, "BitBtn1")->click(); });
        };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(driver.Actions.isEmpty());
        QVERIFY(driver.Titles.contains(QStringLiteral("Sagotron - Kalender lesen")));
        QVERIFY(takteBeiAnzeige >= 0);
        // The counter can only have moved on while the file was being read if the reading lets the
        // event loop run in between.
        QVERIFY(takte >= takteBeiAnzeige + 3);
        QCOMPARE(msgs.Texts(),
                 QStringList({"Der Termin „X“ (Zeile 3) wiederholt sich zu oft, um ihn für die "
                              "Jahre 2026 bis 2027 auszurechnen (mehr als 1000000 Wiederholungen "
                              "zu prüfen). Wählen Sie weniger Jahre.",
                              "Das Lesen des Kalenders wurde abgebrochen, es wird nichts "
                              "eingetragen."}));
        // One file was refused, one cancelled and one left with Abbruch: none of these ways may
        // change the list.
        QCOMPARE(f.Ausnahmen, l);
        QCOMPARE(zeilen, 52 + 52);
        // The rule falls on Mondays: 52 in each of 2026 and 2027, and 261 from 05.01.2026 to the
        // end of 2030, since one of these years has 53.
        QCOMPARE(zeilenSpaeter, 52 + 52 + 53 + 52 + 52);
    }

    // A plan holds 32767 exceptions: more are refused before anything
    // changes, from a calendar and by hand, and the box names the limit.
    void grenze()
    {
        QTemporaryDir dir;
        const QString ics = dir.filePath(QStringLiteral("zwei.ics"));
        {
            QFile d(ics);
            QVERIFY(d.open(QIODevice::WriteOnly));
            d.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n"
                    "BEGIN:VEVENT\r\nSUMMARY:Eins\r\nDTSTART;VALUE=DATE:20270104\r\nEND:VEVENT\r\n"
                    "BEGIN:VEVENT\r\nSUMMARY:Zwei\r\nDTSTART;VALUE=DATE:20270105\r\nEND:VEVENT\r\n"
                    "END:VCALENDAR\r\n");
        }
        TScriptedMessages msgs;
        TScriptedFiles files;
        files.Answers = {ics, ics};
        // One place is left. The two events of the calendar are one too many, whereas a single
        // exception entered by hand still fits.
        const TAusnahmeListe l(size_t(MaxAusnahmen) - 1,
                               A("Alt", QDate(2020, 1, 1), QDate(2020, 1, 1)));
        TAusnahmenForm f(nullptr, l, Heute, m_letzte);
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        TModalDriver driver;
        driver.Actions << [&](QWidget* w) { klick(w, "BKalender"); } << [&](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText(QStringLiteral("/ansagen/zu.wav"));
            // Refused: the dialog stays open for fewer ticks.
            QTimer::singleShot(0, w, [w] {
                // The refused OK leaves the dialog open, so the next click can end it with
                // Abbruch. Both are queued because the dialog has to be running for them.
                Child<QPushButton>(w, "BitBtn3")->click();
                Child<QPushButton>(w, "BitBtn4")->click();
            });
        } << [&](QWidget* w) {
            // Not even the one event that would have fitted was added: it is all or nothing.
            QCOMPARE(f.Ausnahmen.size(), size_t(MaxAusnahmen) - 1);
            klick(w, "BNeu");
        } << [&](QWidget* w) {
            Child<QLineEdit>(w, "EName")->setText("Letzte");
            Child<QLineEdit>(w, "EAnsage")->setText("/ansagen/zu.wav");
            klick(w, "BitBtn3");
        } << [&](QWidget* w) {
            // Full: neither the edit dialog, the holiday dialog nor the file
            // dialog opens.
            Child<QPushButton>(w, "BNeu")->click();
            Child<QPushButton>(w, "BFeiertage")->click();
            Child<QPushButton>(w, "BKalender")->click();
            klick(w, "BitBtn1");
        };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(driver.Actions.isEmpty());
        QCOMPARE(f.Ausnahmen.size(), size_t(MaxAusnahmen));
        QCOMPARE(f.Ausnahmen.back().Name, QStringLiteral("Letzte"));
        // A second path was prepared but must not be asked for: the limit is checked before the
        // file dialog, so the user does not choose a file in vain.
        QCOMPARE(files.Requests.size(), 1);
        const QString voll =
            QStringLiteral("Es sind schon 32767 Ausnahmen eingetragen, mehr fasst ein Plan nicht. "
                           "Löschen Sie zuerst Ausnahmen, die nicht mehr gebraucht werden.");
        QCOMPARE(msgs.Texts(),
                 QStringList({"Ein Plan fasst höchstens 32767 Ausnahmen: Es können nur noch 1 "
                              "eingetragen werden, gewählt sind 2. Wählen Sie weniger aus oder "
                              "löschen Sie zuerst Ausnahmen, die nicht mehr gebraucht werden.",
                              voll, voll, voll}));
    }

    // Rows with faults name all messages in order, the file before the end time, and the focus
    // goes to the last fault. An end that equals the present moment is refused: it has to be
    // later.
    void sofort_data()
    {
        QTest::addColumn<QString>("ansage");
        QTest::addColumn<QDateTime>("bis"); // invalid: until the plan changes
        QTest::addColumn<int>("offen");     // minutes the dialog stays open before OK
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QString>("fokus");
        QTest::newRow("until the plan changes")
            << "/u.wav" << QDateTime() << 0 << QStringList() << "";
        QTest::newRow("until Monday 08:00")
            << "/u.wav" << QDateTime(QDate(2026, 12, 28), QTime(8, 0)) << 0 << QStringList() << "";
        QTest::newRow("end now") << "/u.wav" << Jetzt << 0
                                 << QStringList{"Das Ende muss in der Zukunft liegen!"} << "DTEBis";
        QTest::newRow("end passed")
            << "/u.wav" << Jetzt.addDays(-1) << 0
            << QStringList{"Das Ende muss in der Zukunft liegen!"} << "DTEBis";
        QTest::newRow("no file") << "" << QDateTime() << 0
                                 << QStringList{"Wählen Sie eine Datei zur Ansage aus!"}
                                 << "EAnsage";
        QTest::newRow("both") << "" << Jetzt << 0
                              << QStringList{"Wählen Sie eine Datei zur Ansage aus!",
                                             "Das Ende muss in der Zukunft liegen!"}
                              << "DTEBis";
        // The switch happens when OK is pressed, not when the dialog opened.
        QTest::newRow("open for an hour: since OK")
            << "/u.wav" << QDateTime() << 60 << QStringList() << "";
        // The end at 10:30 was still ahead when the dialog opened at 10:00, but OK comes at 11:00.
        // It has to be checked against the time of the click.
        QTest::newRow("open for an hour: end passed meanwhile")
            << "/u.wav" << Jetzt.addSecs(30 * 60) << 60
            << QStringList{"Das Ende muss in der Zukunft liegen!"} << "DTEBis";
    }
    void sofort()
    {
        QFETCH(QString, ansage);
        QFETCH(QDateTime, bis);
        QFETCH(int, offen);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, fokus);
        TScriptedMessages msgs;
        QDateTime uhr = Jetzt;
        // The clock reads uhr by reference, so changing the variable moves the time the dialog
        // sees. cleanup takes it away again after each row.
        SetClock([&] { return SampleOf(uhr); });
        TSofortForm f(nullptr, Jetzt, m_letzte);
        Ui::SofortForm* ui = f.Controls();
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Ansage sofort wechseln"));
        QVERIFY(ui->RBWechsel->isChecked() && !ui->DTEBis->isEnabled());
        QCOMPARE(ui->DTEBis->text(), QStringLiteral("23.12.2026 08:00"));
        const TOkErgebnis e = OkKlicken(f, ui->BitBtn3, ui->BitBtn4, [&] {
            ui->EAnsage->setText(ansage);
            // Without a valid end the preset choice, until the plan changes, stays selected and
            // the date field stays disabled.
            if (bis.isValid()) {
                ui->RBBis->setChecked(true);
                ui->DTEBis->setDateTime(bis);
            }
            // Moves the clock on after the input and before OkKlicken presses OK, as if the dialog
            // had been left open that long.
            uhr = Jetzt.addSecs(offen * 60);
        });
        QCOMPARE(msgs.Texts(), meldungen);
        QCOMPARE(e.Result, int(meldungen.isEmpty() ? mrOk : mrAbort));
        if (e.Offen) {
            QCOMPARE(e.Fokus, fokus);
            return;
        }
        QCOMPARE(f.Sofort.Ansage, ansage);
        // For the row with 60 minutes this is 11:00 and not the 10:00 given to the constructor.
        QCOMPARE(f.Sofort.Seit, Jetzt.addSecs(offen * 60));
        // An invalid time stands for "until the plan changes" and has to be stored as such,
        // without the date shown in the disabled field.
        QCOMPARE(f.Sofort.Bis, bis);
    }

    // "Tomorrow at eight" is the next calendar day, also when the clocks
    // change in the night between.
    void vorgeschlagenesEnde_data()
    {
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<QString>("ende");
        // The following day has only 23 hours. Adding 24 hours to 23:30 would give 00:30 on 29.03.
        // and so propose the wrong day; counting calendar days gives 28.03.
        QTest::newRow("evening before the spring change")
            << QDateTime(QDate(2027, 3, 27), QTime(23, 30)) << "28.03.2027 08:00";
        // It is already the 28th, though the clocks have not changed yet, so the next day is the
        // 29th.
        QTest::newRow("night of the spring change")
            << QDateTime(QDate(2027, 3, 28), QTime(0, 30)) << "29.03.2027 08:00";
        // Here the proposal falls after the change: the present time is two hours ahead of UTC,
        // 08:00 on the next morning only one.
        QTest::newRow("evening before the autumn change")
            << QDateTime(QDate(2026, 10, 24), QTime(23, 30)) << "25.10.2026 08:00";
    }
    void vorgeschlagenesEnde()
    {
        QFETCH(QDateTime, jetzt);
        QFETCH(QString, ende);
        TSofortForm f(nullptr, jetzt, m_letzte);
        QCOMPARE(f.Controls()->DTEBis->text(), ende);
        // The same clock text could hide a wrong offset from before the change, which would shift
        // the real moment by an hour. The expected offset comes from parsing the text as local
        // time, hence the fixed zone.
        QCOMPARE(f.Controls()->DTEBis->dateTime().offsetFromUtc(),
                 QDateTime::fromString(ende, "dd.MM.yyyy hh:mm").offsetFromUtc());
    }

    // A running switch is shown as it is.
    void sofortZeigen()
    {
        // Sofort has to be filled before ZeigeSofortansage, which sets the controls from it. A
        // valid end selects the second choice and enables its field; the proposed 08:00 of the
        // next day gives way to the stored time.
        TSofortForm f(nullptr, Jetzt, m_letzte);
        f.Sofort.Ansage = QStringLiteral("/u.wav");
        f.Sofort.Bis = QDateTime(QDate(2027, 1, 4), QTime(7, 30));
        f.ZeigeSofortansage();
        QVERIFY(f.Controls()->RBBis->isChecked() && f.Controls()->DTEBis->isEnabled());
        QCOMPARE(f.Controls()->DTEBis->text(), QStringLiteral("04.01.2027 07:30"));
        QCOMPARE(f.Controls()->EAnsage->text(), QStringLiteral("/u.wav"));
    }
};

// Supplies main with an application object for the widgets. The class with Q_OBJECT is defined in
// this source file and not in a header, so the generated code has to be included after it.
QTEST_MAIN(TstAusnahmenForm)
#include "tst_ausnahmenform.moc"
