/*
 * Drives the dialog for one schedule entry: weekdays, start and end time, and the path of an
 * announcement. Some tests call the click handlers directly on a form that is not shown. Others
 * queue a lambda first and then block in ShowModal, so the clicks happen inside the dialog's own
 * event loop and the result is judged after it returns. The forms share m_letzte, which the file
 * selection overwrites, so a value set in one test is still there in the tests after it.
 */
#include "components/EasyINI/EasyINI.h"
#include "dialogs/NeuForm.h"
#include "platform/core/FormatSettings.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/MediaPlayer.h"
#include "schedule/ProfilStore.h"
#include "support/ModalDriver.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "support/WhenModal.h"
#include "ui_NeuForm.h"

#include <QtTest>
#include <sndfile.h>

// Qt Test runs the private slots in the order of their declaration, and a slot whose name ends in
// _data supplies the rows for the slot it is named after.
class TstNeuForm : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Handed to each form, which writes the chosen file back into it, as dateiWaehlen shows. It
    // must therefore outlive the forms.
    QString m_letzte;

    // Takes the focus first, as a user would, so the field typed into before loses it before the
    // new text arrives.
    static void Tippe(TMaskEdit* me, const QString& text)
    {
        me->setFocus();
        me->selectAll();
        me->SetText(text);
    }
    // A short 8 kHz tone, long enough to still play while the test acts.
    QString Wav(const QString& name, int sekunden)
    {
        const QString p = m_dir.filePath(name);
        // Zeroed first, because libsndfile reads this structure when it opens a file for writing;
        // rate, channels and format are what it needs there.
        SF_INFO info{};
        info.samplerate = 8000;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(QFile::encodeName(p).constData(), SFM_WRITE, &info);
        std::vector<short> s(size_t(8000 * sekunden));
        // A sawtooth that repeats after 40 samples, 200 Hz at this rate. The values run from -8000
        // (i % 40 == 0) to 39 * 400 - 8000 = 7600, which stays within a short.
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = short((i % 40) * 400 - 8000);
        // The count is in samples, not frames. With one channel both are the same: 30 seconds give
        // 240000.
        sf_write_short(f, s.data(), sf_count_t(s.size()));
        // Closing completes the header and the data on disk, so it has to come before the path is
        // handed to a player.
        sf_close(f);
        return p;
    }

private slots:
    // With a dot as the global separator, the colons expected in the time fields below cannot come
    // from this setting.
    void initTestCase() { FormatSettings().TimeSeparator = u'.'; }

    void neuerEintrag()
    {
        TNeuForm f(nullptr, "/tmp/ziel.wav", m_letzte);
        Ui::NeuForm* ui = f.Controls();
        QCOMPARE(f.windowTitle(), QStringLiteral("Sagotron - Neuer Eintrag"));
        // Without a stored announcement the form proposes the target path with ".Original" added.
        QCOMPARE(ui->EAnsage->text(), QStringLiteral("/tmp/ziel.wav.Original"));
        QVERIFY(ui->EAnsage->isReadOnly());
        QCOMPARE(ui->MEStart->Text(), QStringLiteral("00:00"));
        QCOMPARE(ui->MEEnde->Text(), QStringLiteral("00:00"));
        for (QCheckBox* cb : f.findChildren<QCheckBox*>())
            QVERIFY(!cb->isChecked());
        QCOMPARE(ui->CBSamstag->palette().color(QPalette::WindowText), QColor(192, 0, 0));
        // Positions and sizes are fixed pixel values, so a change to the layout in the .ui file
        // has to be repeated here.
        QCOMPARE(ui->CBMontag->geometry(), QRect(13, 20, 97, 17));
        QCOMPARE(ui->BitBtn3->geometry(), QRect(12, 188, 95, 32));
        QCOMPARE(f.size(), QSize(361, 228));
    }

    // Follows an entry both ways: ZeigeEintrag brings its values into the controls, BitBtn3Click
    // brings the edited controls back into the entry. No modal loop is needed for that.
    void zeigeUndUebernimm()
    {
        TScriptedMessages msgs;
        TNeuForm f(nullptr, "/tmp/ziel.wav", m_letzte);
        Ui::NeuForm* ui = f.Controls();
        // Tage counts from 1 with Sunday first, so 2 is Monday and 7 is Saturday.
        f.Eintrag->Tage[2] = f.Eintrag->Tage[7] = true;
        f.Eintrag->Start = ZeitAusText("8:05");
        f.Eintrag->Ende = ZeitAusText("17:59");
        f.Eintrag->Ansage = "/a/b.wav";
        f.ZeigeEintrag();
        QVERIFY(ui->CBMontag->isChecked() && ui->CBSamstag->isChecked());
        QVERIFY(!ui->CBSonntag->isChecked());
        // The hour given as "8:05" comes back with two digits.
        QCOMPARE(ui->MEStart->Text(), QStringLiteral("08:05"));
        QCOMPARE(ui->EAnsage->text(), QStringLiteral("/a/b.wav"));
        ui->CBSonntag->setChecked(true);
        Tippe(ui->MEEnde, "18:00");
        f.BitBtn3Click();
        QVERIFY(f.Eintrag->Tage[1] && f.Eintrag->Tage[2] && f.Eintrag->Tage[7]);
        QCOMPARE(ZeitAlsText(f.Eintrag->Ende), QStringLiteral("18:00"));
        QVERIFY(msgs.Shown.isEmpty());
    }

    // OK through the real loop: refusals keep the dialog open.
    void okPruefungen_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("ende");
        QTest::addColumn<bool>("ansage");
        QTest::addColumn<QStringList>("meldungen");
        // Object name of the control that has the focus after a refusal; empty in the row that is
        // accepted.
        QTest::addColumn<QString>("fokus");
        QTest::newRow("umgekehrt")
            << "18:00"
            << "08:00" << true << QStringList{"Startzeit größer als Endzeit!"} << "MEStart";
        // Equal times pass: a start is refused when it is later than the end, not when it is the
        // same.
        QTest::newRow("gleich") << "08:00"
                                << "08:00" << true << QStringList{} << "";
        // One click reports both problems. The announcement is checked first and the times
        // afterwards, and the focus ends at the later one.
        QTest::newRow("beides") << "18:00"
                                << "08:00" << false
                                << QStringList{"Wählen Sie eine Datei zur Ansage aus!",
                                               "Startzeit größer als Endzeit!"}
                                << "MEStart";
        // The minutes are out of range, so the format message comes alone, without a comparison of
        // start and end.
        QTest::newRow("keine uhrzeit")
            << "08:00"
            << "08:75" << true << QStringList{"Fehler im Zeitformat: 08:75"} << "MEEnde";
        QTest::newRow("keine uhrzeit am start")
            << "08:75"
            << "09:00" << true << QStringList{"Fehler im Zeitformat: 08:75"} << "MEStart";
        QTest::newRow("keine ansage")
            << "08:00"
            << "09:00" << false << QStringList{"Wählen Sie eine Datei zur Ansage aus!"}
            << "EAnsage";
    }
    void okPruefungen()
    {
        QFETCH(QString, start);
        QFETCH(QString, ende);
        QFETCH(bool, ansage);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, fokus);
        TScriptedMessages msgs;
        TNeuForm f(nullptr, "/tmp/ziel.wav", m_letzte);
        Ui::NeuForm* ui = f.Controls();
        // The constructor has already filled in a proposed path, so a missing announcement has to
        // be made by clearing the field.
        if (!ansage)
            ui->EAnsage->clear();
        QString fokusNachher;
        bool offen = false;
        // Registered before ShowModal, which blocks until the dialog closes. The lambda uses
        // locals by reference, and they live on past that call.
        WhenModal([&] {
            Tippe(ui->MEStart, start);
            Tippe(ui->MEEnde, ende);
            ui->BitBtn3->click();
            // No result right after the click means that OK was refused. Result and focus are read
            // here because the click on BitBtn4 further down changes them.
            offen = f.ModalResult() == mrNone;
            fokusNachher = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            // A bad time is selected from the start of its field: typing replaces it.
            if (auto* me = qobject_cast<TMaskEdit*>(f.focusWidget());
                me && !meldungen.isEmpty() && meldungen[0].startsWith("Fehler im Zeitformat")) {
                QCOMPARE(me->selectedText(), me->QLineEdit::text());
                // Cursor at 0 with everything selected means the selection ends at the front, so
                // the digits typed next fill the field from its first place.
                QCOMPARE(me->cursorPosition(), 0);
                // Four digits are enough: the colon belongs to the mask and is skipped while
                // typing.
                QTest::keyClicks(me, "0930");
                QCOMPARE(me->Text(), QStringLiteral("09:30"));
            }
            // After a refusal nothing else would end the loop, and ShowModal would not return.
            if (offen)
                ui->BitBtn4->click();
        });
        const int r = f.ShowModal();
        QCOMPARE(msgs.Texts(), meldungen);
        if (meldungen.isEmpty()) {
            QCOMPARE(r, int(mrOk));
            QVERIFY(!offen);
        } else {
            QVERIFY(offen);
            QCOMPARE(fokusNachher, fokus);
            QCOMPARE(r, int(mrAbort));
        }
    }

    // What OK accepts reads back from a saved profile as it was; longer
    // paths, counted in characters, are refused and the dialog stays open.
    void ansageLaenge_data()
    {
        // One character, but two UTF-16 units in a QString. This makes a limit counted in
        // characters differ from one counted with size().
        const QString weit = QString::fromUcs4(U"\U0001F600", 1);
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("ansage");
        QTest::addColumn<bool>("angenommen");
        QTest::newRow("253") << ""
                             << "/" + QString(252, u'a') << true;
        QTest::newRow("254") << ""
                             << "/" + QString(253, u'a') << false;
        // The slash and 252 characters make 253, although size() gives 1 + 2 * 252 = 505.
        QTest::newRow("253 außerhalb der BMP") << ""
                                               << "/" + weit.repeated(252) << true;
        QTest::newRow("254 außerhalb der BMP") << ""
                                               << "/" + weit.repeated(253) << false;
        // An empty "ansage" keeps the form's own proposal: 244 characters of target plus 9 for
        // ".Original" make exactly 253. One more in the target gives 254.
        QTest::newRow("vorgeschlagen, Ziel 244") << "/" + QString(243, u'z') << "" << true;
        QTest::newRow("vorgeschlagen, Ziel 245") << "/" + QString(244, u'z') << "" << false;
    }
    void ansageLaenge()
    {
        QFETCH(QString, ziel);
        QFETCH(QString, ansage);
        QFETCH(bool, angenommen);
        TScriptedMessages msgs;
        TNeuForm f(nullptr, ziel, m_letzte);
        Ui::NeuForm* ui = f.Controls();
        if (!ansage.isEmpty())
            ui->EAnsage->setText(ansage);
        const QString pfad = ui->EAnsage->text();
        QString fokus;
        // A timer of 0 ms fires once ShowModal runs its event loop, so the click meets the open
        // dialog.
        QTimer::singleShot(0, &f, [&] {
            ui->BitBtn3->click();
            fokus = f.focusWidget() ? f.focusWidget()->objectName() : QString();
            if (f.ModalResult() == mrNone)
                ui->BitBtn4->click();
        });
        const int r = f.ShowModal();
        if (!angenommen) {
            QCOMPARE(r, int(mrAbort));
            // The number in the text can be fixed because each refused row comes to 254
            // characters.
            QCOMPARE(msgs.Texts(),
                     QStringList{"Der Pfad der Ansage ist zu lang (254 Zeichen, höchstens 253)!"});
            QCOMPARE(fokus, QStringLiteral("EAnsage"));
            return;
        }
        QCOMPARE(r, int(mrOk));
        QVERIFY(msgs.Shown.isEmpty());
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(m_dir.filePath("Sagotron.INI"));
        TEintragListe liste;
        // Moves the entry out of the form, so f.Eintrag must not be used after this. The path to
        // compare with was kept in pfad earlier.
        liste.push_back(std::move(f.Eintrag));
        SpeichereProfil(liste, ini, "P");
        // Loads into the list that still holds the saved entry. The size of 1 shows that loading
        // replaces the content instead of adding to it.
        LadeProfil(liste, ini, "P");
        QCOMPARE(liste.size(), size_t(1));
        QCOMPARE(liste[0]->Ansage, pfad);
    }

    void escapeSchliesstNicht_enterDrueckt()
    {
        TScriptedMessages msgs;
        TNeuForm f(nullptr, "/tmp/ziel.wav", m_letzte);
        // -1 stays if the lambda never ran, -2 means that Escape closed the dialog; neither equals
        // the expected mrNone.
        int nachEscape = -1;
        WhenModal([&] {
            QTest::keyClick(f.Controls()->EAnsage, Qt::Key_Escape);
            // Gives a close that Escape might have queued the chance to happen before visibility
            // is read.
            QCoreApplication::processEvents();
            nachEscape = f.isVisible() ? f.ModalResult() : -2;
            QTest::keyClick(f.Controls()->EAnsage, Qt::Key_Return);
        });
        QCOMPARE(f.ShowModal(), int(mrOk));
        QCOMPARE(nachEscape, int(mrNone));
    }

    void dateiWaehlen()
    {
        TScriptedFiles files;
        TScriptedMessages msgs;
        m_letzte = "/letzte/wahl.wav";
        TNeuForm f(nullptr, "/ziel/ziel.wav", m_letzte);
        files.Answers = {"/neu/ansage.wav"};
        f.BitBtn1Click();
        QCOMPARE(files.Requests.size(), 1);
        QCOMPARE(files.Requests[0].Title, QStringLiteral("Ansage-Dateien laden"));
        QCOMPARE(files.Requests[0].Filter,
                 QStringLiteral("WAV-Dateien (*.wav)|*.wav|Alle Dateien (*.*)|*.*"));
        // The folder comes from the path in the field, here the proposal beside the target, and
        // takes precedence over the one in m_letzte.
        QCOMPARE(files.Requests[0].InitialDir, QStringLiteral("/ziel/"));
        QVERIFY(files.Requests[0].MustExist);
        QCOMPARE(f.Controls()->EAnsage->text(), QStringLiteral("/neu/ansage.wav"));
        QCOMPARE(m_letzte, QStringLiteral("/neu/ansage.wav"));
        // Cancelled: nothing changes. An empty field starts at the last file.
        f.Controls()->EAnsage->clear();
        // The single scripted answer is used up, so this request counts as cancelled.
        f.BitBtn1Click();
        QCOMPARE(files.Requests[1].InitialDir, QStringLiteral("/neu/"));
        QVERIFY(f.Controls()->EAnsage->text().isEmpty());
        // A path the settings file cannot hold is refused.
        files.Answers = {"/x/" + QString(300, u'a') + ".wav", "/x/zeilen\numbruch.wav"};
        // The first answer is too long with 3 + 300 + 4 = 307 characters, the second contains a
        // line break. Each click uses one of them.
        f.BitBtn1Click();
        f.BitBtn1Click();
        QCOMPARE(msgs.Shown.size(), 2);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::Error);
        QVERIFY(f.Controls()->EAnsage->text().isEmpty());
        QCOMPARE(m_letzte, QStringLiteral("/neu/ansage.wav"));
    }

    void anhoeren()
    {
        TScriptedMessages msgs;
        TNeuForm f(nullptr, "/gibt/es/nicht.wav", m_letzte);
        QPushButton* play = f.Controls()->BPlay;
        // A path that does not exist does nothing.
        f.BPlayClick();
        QCOMPARE(play->text(), QStringLiteral("&Anhören"));
        QCOMPARE(f.MediaPlayer->Mode(), mpNotReady);

        // "Stop" during playback stops it and the caption returns.
        f.Controls()->EAnsage->setText(Wav("lang.wav", 30));
        QString waehrend;
        // click() on the play button returns only when playback has ended, so the second click
        // must come from a timer that fires inside the first.
        QTimer::singleShot(50, &f, [&] {
            waehrend = play->text();
            play->click();
        });
        play->click();
        QCOMPARE(waehrend, QStringLiteral("Stop"));
        QCOMPARE(play->text(), QStringLiteral("&Anhören"));
        QVERIFY(f.MediaPlayer->Mode() != mpPlaying);
        QVERIFY(msgs.Shown.isEmpty());

        // Not a wave file: the device error goes to the standard error box.
        const QString kaputt = m_dir.filePath("kaputt.wav");
        QFile k(kaputt);
        QVERIFY(k.open(QIODevice::WriteOnly));
        k.write("kein RIFF");
        // Closed before playing, so that the bytes are in the file when the player opens it.
        k.close();
        f.Controls()->EAnsage->setText(kaputt);
        play->click();
        QCOMPARE(msgs.Shown.size(), 1);
        QCOMPARE(msgs.Shown[0].Kind, TMessageBox::StandardError);
        QCOMPARE(play->text(), QStringLiteral("&Anhören"));
    }

    // OK during playback sets the result at once, but the dialog closes only
    // when playback has been stopped; the last result set decides.
    void schliessenWaehrendWiedergabe()
    {
        TScriptedMessages msgs;
        TNeuForm f(nullptr, "/tmp/ziel.wav", m_letzte);
        Ui::NeuForm* ui = f.Controls();
        ui->EAnsage->setText(Wav("lang2.wav", 30));
        bool offenNachOk = false;
        int ergebnisNachOk = -1;
        // This click stays inside its handler while the sound plays. The timer at 100 ms fires in
        // that nested loop, so the order of the two delays matters.
        QTimer::singleShot(0, &f, [&] { ui->BPlay->click(); });
        QTimer::singleShot(100, &f, [&] {
            ui->BitBtn3->click();
            ergebnisNachOk = f.ModalResult();
            // Runs the event loop for a while, so a dialog that wanted to close on mrOk would have
            // done so before the check.
            QTest::qWait(50);
            // Still open and still playing although a result was set.
            offenNachOk = f.isVisible() && f.MediaPlayer->Mode() == mpPlaying;
            // Replaces mrOk by mrAbort while playback still holds the dialog open; ShowModal
            // returns this later value.
            ui->BitBtn4->click();
            ui->BPlay->click(); // stop
        });
        QCOMPARE(f.ShowModal(), int(mrAbort));
        QCOMPARE(ergebnisNachOk, int(mrOk));
        QVERIFY(offenNachOk);
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TstNeuForm)
#include "tst_neuform.moc"
