/*
 * Tests the dialog that turns a week of opening hours, breaks and four announcements into a list
 * of schedule entries. Input goes into the controls, the preview list follows it, and OK either
 * fills Eintraege or shows a message and leaves the dialog open. One test goes through the real
 * modal loop, while the others work on the form directly and read its result, enabled states and
 * tab order.
 */
#include "dialogs/OeffnungszeitenForm.h"
#include "platform/core/FormatSettings.h"
#include "platform/widgets/MaskEdit.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"
#include "ui_OeffnungszeitenForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

class TstOeffnungszeitenForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_letzte;

    // Writes a real sound file into the temporary folder, so the paths entered in the form lead to
    // something.
    QString Ton(const QString& name)
    {
        const QString p = m_dir.filePath(name);
        SchreibeTon(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 697.0, {0.1});
        return p;
    }
    // Finds the field by object name, so it works on the widget the modal driver passes in as well
    // as on the form itself.
    static void Tippe(QWidget* w, const char* name, const QString& text)
    {
        TMaskEdit* me = Child<TMaskEdit>(w, name);
        me->setFocus();
        me->selectAll();
        me->SetText(text);
    }
    // Where Tab goes from w.
    static QWidget* Tab(QWidget* w)
    {
        // The focus chain also contains labels and disabled fields, which Tab passes over. The
        // loop steps at least once, so w itself may be disabled.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled());
        return w;
    }
    // The list holds either the planned entries or, when the input is wrong, the error text, as
    // okPrueft shows.
    static QStringList Vorschau(QWidget* w)
    {
        QStringList z;
        QListWidget* l = Child<QListWidget>(w, "LBVorschau");
        for (int i = 0; i < l->count(); ++i)
            z << l->item(i)->text();
        return z;
    }

private slots:
    void initTestCase() { FormatSettings().TimeSeparator = u'.'; }

    // The user's way through the real modal dialog: a shorter Friday, a
    // Wednesday closed, the four announcements; the preview shows what OK
    // then hands over.
    void eintragen()
    {
        TScriptedMessages msgs;
        TOeffnungszeitenForm f(nullptr, m_letzte);
        const QString offen = Ton("offen.wav"), pause = Ton("pause.wav"), zu = Ton("zu.wav"),
                      frei = Ton("frei.wav");
        QStringList vorschau;
        TModalDriver fahrer;
        // Runs while ShowModal blocks, so everything captured by reference must be declared before
        // that call.
        fahrer.Actions << [&](QWidget* w) {
            Child<QLineEdit>(w, "EGeoeffnet")->setText(offen);
            Child<QLineEdit>(w, "EPause")->setText(pause);
            Child<QLineEdit>(w, "EGeschlossen")->setText(zu);
            Child<QLineEdit>(w, "EWochenende")->setText(frei);
            Child<QCheckBox>(w, "CBMittwoch")->setChecked(false);
            Child<QCheckBox>(w, "CBFreitagPause")->setChecked(false);
            Tippe(w, "MEFreitagBis", "14:00");
            Tippe(w, "MEMontagVon", "07:30");
            // Read before the click on OK, to be compared with what the form hands over
            // afterwards.
            vorschau = Vorschau(w);
            Child<QPushButton>(w, "BitBtn3")->click();
        };
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY2(msgs.Shown.isEmpty(), qPrintable(msgs.Texts().join(u'\n')));
        QStringList zeilen;
        // Rebuilds the tab-separated text of a preview line from the entry, with the bare file
        // name instead of the path.
        for (const TEintrag& e : f.Eintraege)
            zeilen << TageAlsText(e.Tage) + u'\t' + UhrzeitText(e) + u'\t' +
                          QFileInfo(e.Ansage).fileName();
        QCOMPARE(zeilen, vorschau);
        // End times include their last minute: closing at 14:00 gives 13:59, and the next entry
        // starts at 14:00, so a day is covered from 00:00 to 23:59. Days with equal hours share
        // their entries. Monday's 07:30 separates it from Tuesday and Thursday, and Friday has
        // three entries because it has no break.
        QCOMPARE(zeilen,
                 (QStringList{"Mo\t00:00-07:29\tzu.wav", "Mo\t07:30-11:59\toffen.wav",
                              "Mo\t12:00-12:59\tpause.wav", "Mo\t13:00-17:59\toffen.wav",
                              "Mo\t18:00-23:59\tzu.wav", "Di, Do\t00:00-07:59\tzu.wav",
                              "Di, Do\t08:00-11:59\toffen.wav", "Di, Do\t12:00-12:59\tpause.wav",
                              "Di, Do\t13:00-17:59\toffen.wav", "Di, Do\t18:00-23:59\tzu.wav",
                              "Mi\t00:00-23:59\tzu.wav", "Fr\t00:00-07:59\tzu.wav",
                              "Fr\t08:00-13:59\toffen.wav", "Fr\t14:00-23:59\tzu.wav",
                              "Sa, So\t00:00-23:59\tfrei.wav"}));
        // The lines above compare file names alone; this checks that the entry carries the full
        // path.
        QCOMPARE(f.Eintraege[0].Ansage, zu);
        QVERIFY(!f.Ersetzen());
    }

    // OK keeps the dialog open, with a box, while something is missing or
    // wrong: an announcement the entries need, a break outside the hours.
    void okPrueft()
    {
        TScriptedMessages msgs;
        TOeffnungszeitenForm f(nullptr, m_letzte);
        Ui::OeffnungszeitenForm* ui = f.Controls();
        // Shown without a modal loop, so a refusal is seen from the form staying visible and an
        // acceptance from ModalResult.
        f.show();
        ui->EGeoeffnet->setText(Ton("offen.wav"));
        ui->BitBtn3->click();
        // The announcement for closed hours is missing too, yet a single message appears: the
        // check stops at the first gap.
        QCOMPARE(msgs.Texts(), QStringList{"Wählen Sie eine Datei zur Ansage „Pause“ aus!"});
        QVERIFY(f.isVisible());
        QCOMPARE(f.focusWidget(), ui->EPause);
        ui->EPause->setText(Ton("pause.wav"));
        ui->EGeschlossen->setText(Ton("zu.wav"));
        // The day closes at 18:00, so a break until 19:00 reaches beyond it.
        Tippe(&f, "MEDienstagPauseBis", "19:00");
        QCOMPARE(Vorschau(&f),
                 QStringList{"Dienstag: Die Pause muss innerhalb der Öffnungszeit liegen!"});
        ui->BitBtn3->click();
        QCOMPARE(msgs.Texts().last(),
                 QStringLiteral("Dienstag: Die Pause muss innerhalb der Öffnungszeit liegen!"));
        QVERIFY(f.isVisible());
        // The weekend announcement is not needed: closed weekends say
        // "geschlossen".
        Tippe(&f, "MEDienstagPauseBis", "13:00");
        ui->BitBtn3->click();
        // Still the two messages from before: this OK raised none.
        QCOMPARE(msgs.Shown.size(), 2);
        QCOMPARE(f.ModalResult(), int(mrOk));
        // Monday to Friday have equal hours and share five entries (closed, open, break, open,
        // closed); the weekend adds one for the whole day.
        QCOMPARE(f.Eintraege.size(), size_t(6));
        QCOMPARE(TageAlsText(f.Eintraege.back().Tage), QStringLiteral("Sa, So"));
    }

    // Every label and check box with a mnemonic has a letter of its own; the
    // time fields of a closed day and of a day without break are off.
    void tastatur()
    {
        TOeffnungszeitenForm f(nullptr, m_letzte);
        Ui::OeffnungszeitenForm* ui = f.Controls();
        QMap<QChar, QString> buchstaben;
        // Takes the letter after the first "&" in lower case, because Alt+P and Alt+p are the same
        // key. Texts without a mnemonic are left out.
        auto merke = [&](const QString& text) {
            const qsizetype i = text.indexOf(u'&');
            if (i < 0)
                return;
            const QChar c = text.at(i + 1).toLower();
            QVERIFY2(!buchstaben.contains(c), qPrintable(text + " / " + buchstaben.value(c)));
            buchstaben.insert(c, text);
        };
        for (QLabel* l : f.findChildren<QLabel*>())
            merke(l->text());
        for (QAbstractButton* b : f.findChildren<QAbstractButton*>())
            merke(b->text());
        // Keeps the test from passing when no mnemonics, or too few, were found.
        QVERIFY(buchstaben.size() >= 13);
        // A label cannot take the focus itself; its mnemonic leads to its buddy.
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text().contains(u'&'))
                QVERIFY2(l->buddy(), qPrintable(l->objectName()));
        // Saturday is closed from the start, so these are off without any click.
        QVERIFY(!ui->MESamstagVon->isEnabled() && !ui->CBSamstagPause->isEnabled());
        QVERIFY(ui->MEMontagPauseVon->isEnabled());
        ui->CBMontagPause->setChecked(false);
        QVERIFY(!ui->MEMontagPauseVon->isEnabled() && ui->MEMontagBis->isEnabled());
        // Tab goes along a day's row before the next day.
        QCOMPARE(Tab(ui->CBMontag), ui->MEMontagVon);
        QCOMPARE(Tab(ui->MEMontagBis), ui->CBMontagPause);
        QCOMPARE(Tab(ui->MEDienstagPauseBis), ui->CBMittwoch);
        // Sunday's last field ends the week's rows, and Tab goes on to the first announcement.
        QCOMPARE(Tab(ui->MESonntagPauseBis), ui->EGeoeffnet);
    }
};

QTEST_MAIN(TstOeffnungszeitenForm)
#include "tst_oeffnungszeitenform.moc"
