/*
 * Opens the dialogs modally, lets scripted actions click their buttons, and checks the boxes
 * shown, the announcement kept and the files left in one temporary directory. Three sound files
 * are written once and shared by all tests; whatever else a test adds is removed after each row,
 * so file listings can be compared exactly. ShowModal blocks, so actions and answers have to be in
 * place before it is called. Further tests cover the field's tool tip, the week view's legend and
 * the conversion with its progress dialog, which use the same reference format.
 */
#include "components/EasyINI/EasyINI.h"
#include "dialogs/AusnahmeForm.h"
#include "dialogs/AusnahmenForm.h"
#include "dialogs/FeiertageForm.h"
#include "dialogs/Formatpruefung.h"
#include "dialogs/KalenderForm.h"
#include "dialogs/NeuForm.h"
#include "dialogs/SofortForm.h"
#include "dialogs/WochenForm.h"
#include "platform/core/Klang.h"
#include "support/Dateiinhalt.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QtTest>

// The five dialogs that choose an announcement check its format on OK,
// in their own loops, with the boxes answered by script.
class TstFormatpruefung : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The dialogs share this string as their caller's last file. It is a member, so it outlives
    // each form made in a test, and it is not reset between rows.
    QString m_letzte;
    // The reference most tests compare against; passt.wav is written to match it exactly.
    const TTonformat m_ref = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
    // About -20 LUFS: a tone callers hear well, so only the format is asked.
    const std::vector<double> m_gut{0.1};
    // One all-day event. DTEND is exclusive in iCalendar, so the last day covered is 1 January
    // 2027. The dialogs open with a date in December 2026, before the event starts.
    const QByteArray m_kalender = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n"
                                  "BEGIN:VEVENT\r\nSUMMARY:Betriebsurlaub\r\n"
                                  "DTSTART;VALUE=DATE:20261228\r\nDTEND;VALUE=DATE:20270102\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n";

    QString Pfad(const QString& name) const { return m_dir.filePath(name); }
    // Hidden files count too, so forgotten temporary files show up. The order by name matters to
    // the comparisons with fixed lists.
    QStringList Dateien() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // One of the five dialogs, told the reference; ergebnis reads the
    // announcement it took on OK.
    std::unique_ptr<TForm> Dialog(const QString& dialog, std::function<QString()>& ergebnis)
    {
        // ergebnis captures the bare form pointer, so it may be called only while the returned
        // form is alive. The form itself belongs to the caller.
        std::unique_ptr<TForm> form;
        // Generic because SetZielFormat is called on the concrete dialog type, while the pointer
        // kept is the base type TForm.
        auto mitReferenz = [&](auto* f) {
            f->SetZielFormat(m_ref);
            form.reset(f);
        };
        if (dialog == u"Neu") {
            auto* f = new TNeuForm(nullptr, Pfad("ziel.wav"), m_letzte);
            ergebnis = [f] { return f->Eintrag->Ansage; };
            mitReferenz(f);
        } else if (dialog == u"Ausnahme") {
            auto* f = new TAusnahmeForm(nullptr, QDate(2026, 12, 24), m_letzte);
            f->findChild<QLineEdit*>("EName")->setText(QStringLiteral("Heiligabend"));
            ergebnis = [f] { return f->Ausnahme.Ansage; };
            mitReferenz(f);
        } else if (dialog == u"Sofort") {
            auto* f =
                new TSofortForm(nullptr, QDateTime(QDate(2026, 12, 24), QTime(9, 0)), m_letzte);
            ergebnis = [f] { return f->Sofort.Ansage; };
            mitReferenz(f);
        } else if (dialog == u"Feiertage") {
            auto* f = new TFeiertageForm(nullptr, QDate(2026, 12, 24), m_letzte);
            ergebnis = [f] { return f->Ansage; };
            mitReferenz(f);
        } else {
            auto* f = new TKalenderForm(nullptr, m_kalender, QDate(2026, 12, 24), m_letzte);
            // Nothing is chosen until OK has been accepted, so an empty list gives an empty path
            // instead of reading a first element that is not there.
            ergebnis = [f] { return f->Gewaehlt.empty() ? QString() : f->Gewaehlt[0].Ansage; };
            mitReferenz(f);
        }
        return form;
    }

    // Shows the dialog and clicks OK, and Abbrechen when OK left it open
    // (offen); returns its result.
    static int OkSonstAbbrechen(TForm& form, bool& offen)
    {
        // The driver has to exist before ShowModal, which returns only when the dialog closes; the
        // action runs on the open dialog in between.
        TModalDriver drv;
        drv.Actions << [&](QWidget* w) {
            Child<QPushButton>(w, "BitBtn3")->click();
            // Read right after the click on OK: mrNone means the dialog refused and stays open.
            // The click on BitBtn4 then sets a result of its own, and without it ShowModal would
            // not return.
            offen = qobject_cast<TForm*>(w)->ModalResult() == mrNone;
            if (offen)
                Child<QPushButton>(w, "BitBtn4")->click();
        };
        return form.ShowModal();
    }

private slots:
    // The three files cover the cases: passt.wav has the reference format, gross.wav differs in
    // rate and channels, and kaputt.wav is 300 bytes of the letter k with no sound header.
    void initTestCase()
    {
        QVERIFY(SchreibeTon(Pfad("passt.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5,
                            697.0, m_gut));
        QVERIFY(SchreibeTon(Pfad("gross.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0,
                            697.0, m_gut));
        QVERIFY(SchreibeDatei(Pfad("kaputt.wav"), QByteArray(300, 'k')));
    }
    // Qt Test calls this after each data row, also after a failed one, so copies, calendars and
    // INI files never reach the next listing.
    void cleanup()
    {
        // Each row starts from the three files.
        for (const QString& f : Dateien())
            if (!QStringList{"passt.wav", "gross.wav", "kaputt.wav"}.contains(f))
                QFile::remove(Pfad(f));
    }

    void beiOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("antwort"); // to the question; mrNone: none expected
        QTest::addColumn<bool>("bleibtOffen");
        QTest::addColumn<QString>("ansage"); // what the dialog keeps after OK
        // Five cases for each of the five dialogs give 25 rows. bleibtOffen is true where OK must
        // not close the dialog: with an unreadable file and with Abbruch.
        for (const char* d : {"Neu", "Ausnahme", "Sofort", "Feiertage", "Kalender"}) {
            QTest::addRow("%s: same format", d)
                << d << "passt.wav" << int(mrNone) << false << "passt.wav";
            QTest::addRow("%s: no sound", d) << d << "kaputt.wav" << int(mrNone) << true << "";
            QTest::addRow("%s: Ja converts", d)
                << d << "gross.wav" << int(mrYes) << false << "gross (8000 Hz Mono).wav";
            QTest::addRow("%s: Nein keeps it", d)
                << d << "gross.wav" << int(mrNo) << false << "gross.wav";
            QTest::addRow("%s: Abbruch goes back", d)
                << d << "gross.wav" << int(mrCancel) << true << "";
        }
    }
    void beiOk()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, datei);
        QFETCH(int, antwort);
        QFETCH(bool, bleibtOffen);
        QFETCH(QString, ansage);
        TScriptedMessages msgs;
        // An answer is scripted only where a question is due. The row with kaputt.wav has none
        // either, though it does show an error box, which just reports.
        if (antwort != mrNone)
            msgs.Answers = {antwort};

        std::function<QString()> ergebnis;
        std::unique_ptr<TForm> form = Dialog(dialog, ergebnis);
        auto* feld = form->findChild<QLineEdit*>("EAnsage");
        feld->setText(Pfad(datei));

        bool offen = false;
        const int result = OkSonstAbbrechen(*form, offen);

        QCOMPARE(offen, bleibtOffen);
        // A refused OK ends in mrAbort, because the helper then clicks BitBtn4; an accepted one
        // ends in mrOk.
        QCOMPARE(result, bleibtOffen ? int(mrAbort) : int(mrOk));
        if (datei == u"kaputt.wav") {
            QCOMPARE(msgs.Shown.size(), 1);
            QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
            QCOMPARE(msgs.Shown[0].Text, QStringLiteral("Die Datei %1 ist nicht als Ton lesbar:\n"
                                                        "Das Dateiformat wurde nicht erkannt.")
                                             .arg(Pfad(datei)));
        } else if (antwort != mrNone) {
            QCOMPARE(msgs.Shown.size(), 1);
            QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Confirmation);
            // It names the copy and says what "Nein" does.
            QCOMPARE(msgs.Shown[0].Text,
                     QStringLiteral("Die Ansage hat 44100 Hz, Stereo, 16-Bit-PCM; der "
                                    "Anrufbeantworter spielt 8000 Hz, Mono, 16-Bit-PCM. Eine "
                                    "umgewandelte Kopie als %1 anlegen?\nMit „Nein“ wird die "
                                    "Datei verwendet, wie sie ist; Anrufer hören dann womöglich "
                                    "nichts.")
                         .arg(Pfad("gross (8000 Hz Mono).wav")));
            QCOMPARE(msgs.Shown[0].Buttons.size(), 3);
        } else {
            QVERIFY(msgs.Shown.isEmpty());
        }
        // Result and field are compared only if OK went through. After Ja both must name the
        // converted copy and no longer gross.wav.
        if (!bleibtOffen) {
            QCOMPARE(ergebnis(), Pfad(ansage));
            QCOMPARE(feld->text(), Pfad(ansage));
        }
        // Only Ja leaves a new file, and that one plays on the machine.
        QStringList erwartet{"gross.wav", "kaputt.wav", "passt.wav"};
        if (antwort == mrYes) {
            // The copy goes first because the listing is sorted: "gross (8000 Hz Mono).wav" and
            // "gross.wav" part after "gross", and a space sorts before a dot.
            erwartet.insert(0, ansage);
            // Reads the format back from the written file, so the name alone does not pass. The
            // result has to be valid before it is dereferenced.
            const TResult<TTonLesung> l = LiesTonformat(Pfad(ansage));
            QVERIFY(l);
            QCOMPARE(l->Format, m_ref);
        }
        // Holds for the other answers as well: a refused or declined conversion must leave exactly
        // the three files.
        QCOMPARE(Dateien(), erwartet);
    }

    // A silent announcement is asked about on OK, after the format: Ja
    // takes it, Nein goes back to the dialog.
    void stilleAnsage_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("antwort");
        for (const char* d : {"Neu", "Ausnahme", "Sofort", "Feiertage", "Kalender"}) {
            QTest::addRow("%s: Ja uses it", d) << d << int(mrYes);
            QTest::addRow("%s: Nein goes back", d) << d << int(mrNo);
        }
    }
    void stilleAnsage()
    {
        QFETCH(QString, dialog);
        QFETCH(int, antwort);
        // One second of zeros, 8000 frames at 8000 Hz, already in the reference format. The format
        // question does not come up, and the one answer goes to the question about silence.
        QVERIFY(SchreibeFrames(Pfad("still.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000,
                               [](sf_count_t, int) { return 0.0; }));
        TScriptedMessages msgs;
        msgs.Answers = {antwort};
        std::function<QString()> ergebnis;
        std::unique_ptr<TForm> form = Dialog(dialog, ergebnis);
        form->findChild<QLineEdit*>("EAnsage")->setText(Pfad("still.wav"));
        bool offen = false;
        const int result = OkSonstAbbrechen(*form, offen);
        QCOMPARE(msgs.Texts(),
                 QStringList{"Die Ansage ist still (unter −60 LUFS). Trotzdem verwenden?"});
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Confirmation);
        // Here mrNo leaves the dialog open, unlike in the format question, where mrNo accepts the
        // file as it is and mrCancel goes back.
        QCOMPARE(offen, antwort == mrNo);
        QCOMPARE(result, antwort == mrNo ? int(mrAbort) : int(mrOk));
        if (antwort == mrYes)
            QCOMPARE(ergebnis(), Pfad("still.wav"));
    }

    // The conversion question's check box "auf gleiche Lautheit bringen":
    // on (as it starts), the copy has -20 LUFS; off, the copy keeps the
    // source's level, which is then asked about as too quiet. The choice
    // holds for the next question.
    void lautheitBeimUmwandeln_data()
    {
        QTest::addColumn<bool>("angleichen");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void lautheitBeimUmwandeln()
    {
        QFETCH(bool, angleichen);
        // The amplitude is a tenth of the 0.1 used elsewhere, which is 20 dB less: about -40 LUFS
        // instead of -20. The format differs from the reference too, so the conversion question is
        // asked.
        QVERIFY(SchreibeTon(Pfad("leise.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0,
                            1000.0, {0.01}));
        TScriptedMessages msgs;
        // The second mrYes is for the loudness question, which comes up only when the box is off;
        // with the box on it stays unused.
        msgs.Answers = {mrYes, mrYes};
        msgs.Haken = {angleichen};
        TNeuForm f(nullptr, Pfad("ziel.wav"), m_letzte);
        f.SetZielFormat(m_ref);
        f.findChild<QLineEdit*>("EAnsage")->setText(Pfad("leise.wav"));
        TModalDriver drv;
        drv.Actions << Klick("BitBtn3");
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(msgs.Shown[0].Haken, QStringLiteral("auf gleiche &Lautheit bringen"));
        // The choice is kept outside the dialog, which is why the test has to set it back at its
        // end.
        QCOMPARE(Angleichung().An, angleichen);
        const TKlangMessung m = MissKlang(f.Eintrag->Ansage);
        QVERIFY(m.Ok);
        // Measured on the file the dialog kept, not on the source. Half an LU of tolerance leaves
        // room for resampling and rounding.
        QVERIFY2(std::fabs(m.Lautheit - (angleichen ? -20.0 : -40.0)) < 0.5,
                 qPrintable(QString::number(m.Lautheit)));
        QCOMPARE(msgs.Shown.size(), angleichen ? 1 : 2);
        if (!angleichen)
            QVERIFY(msgs.Shown[1].Text.startsWith(QStringLiteral("Die Ansage ist sehr leise (")));
        // The "off" row has changed this shared setting, and later conversions would otherwise
        // keep the source's level.
        SetzeAngleichung(TAngleichung{true, -20.0, -1.0});
    }

    // The field tells the chosen file's format, and how it differs.
    void zeigtFormat()
    {
        TNeuForm f(nullptr, Pfad("ziel.wav"), m_letzte);
        auto* feld = f.findChild<QLineEdit*>("EAnsage");
        feld->setText(Pfad("gross.wav"));
        QCOMPARE(feld->toolTip(), QStringLiteral("Format: 44100 Hz, Stereo, 16-Bit-PCM"));
        // The text does not change here, so setting the reference has to refresh the tool tip by
        // itself.
        f.SetZielFormat(m_ref);
        QCOMPARE(feld->toolTip(), QStringLiteral("Format: 44100 Hz, Stereo, 16-Bit-PCM\nDer "
                                                 "Anrufbeantworter spielt 8000 Hz, Mono, 16-Bit-"
                                                 "PCM."));
        // Screen readers get the same text as the tool tip.
        QCOMPARE(feld->accessibleDescription(), feld->toolTip());
        feld->setText(Pfad("passt.wav"));
        // With the format matching the reference, the second line about the difference is gone
        // again.
        QCOMPARE(feld->toolTip(), QStringLiteral("Format: 8000 Hz, Mono, 16-Bit-PCM"));
        feld->setText(Pfad("kaputt.wav"));
        QCOMPARE(feld->toolTip(), QStringLiteral("Die Datei ist nicht als Ton lesbar: Das "
                                                 "Dateiformat wurde nicht erkannt."));
    }

    // The exception list hands the reference on to the holiday and the
    // calendar dialog: a file that is no sound is refused there too, and
    // nothing is added.
    void ausnahmenReichenWeiter()
    {
        TScriptedMessages msgs;
        TScriptedFiles files;
        // Answers the file choice behind BKalender; the calendar dialog then opens with this
        // file's event.
        files.Answers = {Pfad("termine.ics")};
        QVERIFY(SchreibeDatei(Pfad("termine.ics"), m_kalender));
        TAusnahmenForm f(nullptr, {}, QDate(2026, 12, 1), m_letzte);
        f.SetZielFormat(m_ref);
        // The click is put off to the event loop because BFeiertage and BKalender open a further
        // modal dialog. Clicked directly, the action would not return until that dialog had
        // closed.
        auto klick = [](QWidget* w, const char* name) {
            QTimer::singleShot(0, w, [w, name] { Child<QPushButton>(w, name)->click(); });
        };
        QList<bool> offen;
        // OK is clicked directly, so that the result can be read at once; the closing click on
        // BitBtn4 is put off.
        auto kaputtUndZurueck = [&](QWidget* w) {
            Child<QLineEdit>(w, "EAnsage")->setText(Pfad("kaputt.wav"));
            Child<QPushButton>(w, "BitBtn3")->click();
            offen << (qobject_cast<TForm*>(w)->ModalResult() == mrNone);
            klick(w, "BitBtn4");
        };
        TModalDriver driver;
        // One action for each turn, in this order: list, holiday dialog, list, calendar dialog,
        // list. The last one closes the list with BitBtn1, which gives mrOk.
        driver.Actions << [&](QWidget* w) { klick(w, "BFeiertage"); } << kaputtUndZurueck
                       << [&](QWidget* w) { klick(w, "BKalender"); } << kaputtUndZurueck
                       << [&](QWidget* w) { klick(w, "BitBtn1"); };
        QCOMPARE(f.ShowModal(), int(mrOk));
        // An action left over would mean that one of the dialogs never opened.
        QVERIFY(driver.Actions.isEmpty());
        QCOMPARE(offen, (QList<bool>{true, true}));
        const QString box = QStringLiteral("Die Datei %1 ist nicht als Ton lesbar:\n"
                                           "Das Dateiformat wurde nicht erkannt.")
                                .arg(Pfad("kaputt.wav"));
        // The same box twice, once from each dialog, shows that both were given the reference;
        // without one the file would be accepted unasked.
        QCOMPARE(msgs.Texts(), (QStringList{box, box}));
        QVERIFY(f.Ausnahmen.empty());
    }

    // The week view's legend marks what would not play, with the reason.
    void wochenLegende()
    {
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(Pfad("Sagotron.INI"));
        TEintragListe plan;
        for (const char* datei : {"gross.wav", "passt.wav"}) {
            auto e = std::make_unique<TEintrag>();
            // The two masks complement each other: "0111110" takes five days and "1000001" the
            // other two, so each day has exactly one entry.
            e->Tage = TageAusText(datei[0] == 'g' ? QStringLiteral("0111110")
                                                  : QStringLiteral("1000001"));
            // Times are fractions of a day: minute 1439 of 1440 is 23:59.
            e->Ende = 1439.0 / 1440.0;
            e->Ansage = Pfad(QLatin1String(datei));
            plan.push_back(std::move(e));
        }
        TWochenForm w(nullptr, ini);
        // Fills the view anew on each call with the same plan and clock, so only the reference set
        // in between can change the legend. Text and tool tip are joined with "|" to compare both
        // at once.
        auto texte = [&] {
            w.Zeige(plan, Pfad("ziel.wav"), TClockSample{0.5, 4});
            QStringList t;
            auto* l = w.findChild<QListWidget*>("Legende");
            for (int i = 0; i < l->count(); ++i)
                t << l->item(i)->text() + u'|' + l->item(i)->toolTip();
            return t;
        };
        QCOMPARE(texte(),
                 (QStringList{"gross.wav|" + Pfad("gross.wav"), "passt.wav|" + Pfad("passt.wav")}));
        w.SetZielFormat(m_ref);
        QCOMPARE(texte(), (QStringList{"gross.wav – falsches Format|" + Pfad("gross.wav") +
                                           "\nDie Ansage hat 44100 Hz, Stereo, 16-Bit-PCM; der "
                                           "Anrufbeantworter spielt 8000 Hz, Mono, 16-Bit-PCM.",
                                       "passt.wav|" + Pfad("passt.wav")}));
    }

    // The legend marks a silent announcement, and a plan whose
    // announcements differ by more than 3 LU gets a hint.
    void wochenKlang()
    {
        const int pcm = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QVERIFY(SchreibeTon(Pfad("laut.wav"), pcm, 8000, 1, 1.0, 1000.0, {0.1}));    // -20 LUFS
        // A quarter of the amplitude above is 20 * log10(4) = 12.04 dB less, which the legend
        // shows as 12,0 LU.
        QVERIFY(SchreibeTon(Pfad("leise.wav"), pcm, 8000, 1, 1.0, 1000.0, {0.025})); // -32 LUFS
        QVERIFY(SchreibeTon(Pfad("still.wav"), pcm, 8000, 1, 1.0, 1000.0, {0.0}));
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(Pfad("Sagotron.INI"));
        TEintragListe plan;
        // The three masks share no day and together cover the whole week.
        for (const auto& [datei, tage] :
             {std::pair{"laut.wav", "0110000"}, std::pair{"leise.wav", "0001100"},
              std::pair{"still.wav", "1000011"}}) {
            auto e = std::make_unique<TEintrag>();
            e->Tage = TageAusText(QLatin1String(tage));
            e->Ende = 1439.0 / 1440.0;
            e->Ansage = Pfad(QLatin1String(datei));
            plan.push_back(std::move(e));
        }
        TWochenForm w(nullptr, ini);
        w.SetZielFormat(m_ref);
        w.Zeige(plan, Pfad("ziel.wav"), TClockSample{0.5, 4});
        auto* l = w.findChild<QListWidget*>("Legende");
        QStringList texte;
        for (int i = 0; i < l->count(); ++i)
            texte << l->item(i)->text();
        // Marks and order follow the plan, and the hint comes last. The silent file is left out of
        // the difference, which is the 12 LU between laut.wav and leise.wav.
        QCOMPARE(texte, (QStringList{"laut.wav", "leise.wav", "still.wav – Klangproblem",
                                     "Ansagen ungleich laut (12,0 LU Unterschied)"}));
        QCOMPARE(l->item(2)->toolTip(),
                 Pfad("still.wav") + QStringLiteral("\nDie Ansage ist still (unter −60 LUFS)."));
        // Compared only up to the comma, because the decimals depend on the measurement.
        QVERIFY2(l->item(3)->toolTip().startsWith(QStringLiteral("Die leiseste Ansage hat −32,")),
                 qPrintable(l->item(3)->toolTip()));
    }

    // Without a reference nothing is asked, whatever the file.
    void ohneReferenz()
    {
        TScriptedMessages msgs;
        TNeuForm f(nullptr, Pfad("ziel.wav"), m_letzte);
        // The very file that is refused elsewhere passes here, since SetZielFormat is never
        // called.
        f.findChild<QLineEdit*>("EAnsage")->setText(Pfad("kaputt.wav"));
        TModalDriver drv;
        drv.Actions << Klick("BitBtn3");
        QCOMPARE(f.ShowModal(), int(mrOk));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // A conversion that takes longer than a moment shows its progress and
    // can be cancelled; cancelled, nothing is left.
    void fortschritt()
    {
        TScriptedMessages msgs;
        const QString lang = Pfad("lang.wav");
        // 20 seconds of stereo at 44100 Hz make the conversion long enough for its dialog to be
        // open when the timers fire.
        QVERIFY(SchreibeTon(lang, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 20.0, 697.0, m_gut));
        const QStringList vorher = Dateien();

        // Pressed before the dialog's loop does its first step.
        QString titel;
        // Set before the call because WandleAnsageUm blocks; the lambda runs in the loop of its
        // progress dialog.
        QTimer::singleShot(0, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            QVERIFY(w);
            titel = w->windowTitle();
            Child<QPushButton>(w, "BAbbrechen")->click();
        });
        // A cancelled conversion returns an empty path, and no message box follows.
        QCOMPARE(WandleAnsageUm(nullptr, lang, m_ref, 0), QString());
        QCOMPARE(titel, QStringLiteral("Sagotron - Ansage umwandeln"));
        QCOMPARE(Dateien(), vorher);
        QVERIFY(msgs.Shown.isEmpty());

        // Left alone, it runs to the end.
        int hoechster = 0;
        QTimer::singleShot(0, this, [&] {
            auto* bar =
                QApplication::activeModalWidget()->findChild<QProgressBar*>("PBFortschritt");
            QVERIFY(bar);
            // Keeps the latest value, not the largest, so 1000 afterwards means that the bar's
            // last report was 1000.
            connect(bar, &QProgressBar::valueChanged, this, [&](int v) { hoechster = v; });
        });
        const QString neu = WandleAnsageUm(nullptr, lang, m_ref, 0);
        QCOMPARE(neu, Pfad("lang (8000 Hz Mono).wav"));
        QCOMPARE(hoechster, 1000);
        // 20 seconds at 8000 Hz are exactly 160000 frames, so the conversion may neither cut the
        // end nor append anything.
        QCOMPARE(LiesTon(neu).Info.frames, sf_count_t(20 * 8000));
        QVERIFY(msgs.Shown.isEmpty());
    }
};

QTEST_MAIN(TstFormatpruefung)
#include "tst_formatpruefung.moc"
