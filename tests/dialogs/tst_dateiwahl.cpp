/*
 * Runs the same three tests on five dialogs, each built by one helper and then reached through the
 * object names of its child widgets and the player pointer the helper hands out. A data row names
 * the dialog, so one test body serves all five. Playing and recording block inside the click or
 * trigger that starts them, so a timer set beforehand does what has to happen meanwhile, and the
 * checks follow once the call has returned. Message boxes are answered by script, and the
 * recording takes its sound from a file through SDL's disk driver.
 */
#include "dialogs/AufnahmeForm.h"
#include "dialogs/AusnahmeForm.h"
#include "dialogs/DateiWahl.h"
#include "dialogs/FeiertageForm.h"
#include "dialogs/KalenderForm.h"
#include "dialogs/NeuForm.h"
#include "dialogs/SofortForm.h"
#include "platform/core/Tonformat.h"
#include "platform/widgets/Aufnahmegeraet.h"
#include "platform/widgets/MediaPlayer.h"
#include "support/Dateiinhalt.h"
#include "support/ScriptedFiles.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"
#include "ui_AufnahmeForm.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Every dialog with an announcement field: its "..." and "&Anhören"
// buttons work on its own field, its caller's last file and its own player,
// and "&Anhören" also plays as the telephone will.
class TstDateiWahl : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The dialog writes a chosen file back into letzte, so the caller's string has to outlive the
    // form; the tests declare it before the form, which destroys it later. player is borrowed from
    // the form and dies with it. Without referenz the form gets a default TTonformat, which counts
    // as no reference.
    std::unique_ptr<TForm> Dialog(const QString& name, QString& letzte, TMediaPlayer*& player,
                                  const TTonformat& referenz = {})
    {
        const QDate heute(2026, 12, 24);
        if (name == u"Neu") {
            auto* f = new TNeuForm(nullptr, QStringLiteral("/ziel/ziel.wav"), letzte);
            player = f->MediaPlayer;
            f->SetZielFormat(referenz);
            return std::unique_ptr<TForm>(f);
        }
        if (name == u"Ausnahme") {
            auto* f = new TAusnahmeForm(nullptr, heute, letzte);
            player = f->MediaPlayer;
            f->SetZielFormat(referenz);
            return std::unique_ptr<TForm>(f);
        }
        if (name == u"Sofort") {
            auto* f = new TSofortForm(nullptr, QDateTime(heute, QTime(9, 0)), letzte);
            player = f->MediaPlayer;
            f->SetZielFormat(referenz);
            return std::unique_ptr<TForm>(f);
        }
        if (name == u"Feiertage") {
            auto* f = new TFeiertageForm(nullptr, heute, letzte);
            player = f->MediaPlayer;
            f->SetZielFormat(referenz);
            return std::unique_ptr<TForm>(f);
        }
        // Any name but the four above ends up here, so a misspelt row would run the calendar
        // dialog a second time instead of failing. The calendar is passed as text and holds no
        // event.
        auto* f = new TKalenderForm(
            nullptr, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\nEND:VCALENDAR\r\n",
            heute, letzte);
        player = f->MediaPlayer;
        f->SetZielFormat(referenz);
        return std::unique_ptr<TForm>(f);
    }

private slots:
    void waehlenUndAnhoeren_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"Neu", "Ausnahme", "Sofort", "Feiertage", "Kalender"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void waehlenUndAnhoeren()
    {
        QFETCH(QString, dialog);
        const QString ton = m_dir.filePath(QStringLiteral("lang.wav"));
        // 30 seconds of tone far outlast the 50 ms until the second click, so it is that click
        // which ends the preview and not the end of the file.
        QVERIFY(SchreibeTon(ton, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 30.0));
        TScriptedMessages msgs;
        TScriptedFiles files;
        QString letzte = QStringLiteral("/letzte/wahl.wav");
        TMediaPlayer* player = nullptr;
        const std::unique_ptr<TForm> f = Dialog(dialog, letzte, player);
        auto* feld = f->findChild<QLineEdit*>(QStringLiteral("EAnsage"));
        auto* play = f->findChild<QPushButton*>(QStringLiteral("BPlay"));
        QVERIFY(feld && play && player);

        // With the field empty, the start directory checked below has to come from letzte:
        // "/letzte/wahl.wav" gives "/letzte/".
        feld->clear();
        files.Answers = {ton};
        f->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QCOMPARE(files.Requests.size(), 1);
        QCOMPARE(files.Requests[0].Title, QStringLiteral("Ansage-Dateien laden"));
        QCOMPARE(files.Requests[0].InitialDir, QStringLiteral("/letzte/"));
        QCOMPARE(feld->text(), ton);
        QCOMPARE(letzte, ton);

        // A second click stops the preview; the player is closed after it,
        // so the audio device is free again.
        QString waehrend;
        // Must be set before the click below, which returns only when the preview is over. The
        // lambda runs in the event loop inside that click, reads the button's text and stops the
        // preview.
        QTimer::singleShot(50, f.get(), [&] {
            waehrend = play->text();
            play->click();
        });
        play->click();
        QCOMPARE(waehrend, QStringLiteral("Stop"));
        QCOMPARE(play->text(), QStringLiteral("&Anhören"));
        // Polled, because the player may reach this state only some time after click() has
        // returned.
        QTRY_COMPARE(player->Mode(), mpNotReady);
        QVERIFY(msgs.Shown.isEmpty());
    }

    // "Wie am Telefon anhören" in the context menu of "&Anhören": the file
    // plays converted into the machine's format, from memory: the device
    // plays 8000 Hz mono and no file appears. A second trigger stops it.
    void amTelefon_data() { waehlenUndAnhoeren_data(); }
    void amTelefon()
    {
        QFETCH(QString, dialog);
        QTemporaryDir dir;
        const QString ton = dir.filePath(QStringLiteral("gross.wav"));
        // Differs from the reference below in both rate and channels, so a conversion that changed
        // just one of them would show.
        QVERIFY(SchreibeTon(ton, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 30.0, 697.0, {0.1}));
        TScriptedMessages msgs;
        QString letzte;
        TMediaPlayer* player = nullptr;
        const std::unique_ptr<TForm> f = Dialog(
            dialog, letzte, player, TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1")));
        f->findChild<QLineEdit*>(QStringLiteral("EAnsage"))->setText(ton);
        auto* play = f->findChild<QPushButton*>(QStringLiteral("BPlay"));
        auto* telefon = play->findChild<QAction*>(QStringLiteral("Telefon"));
        QVERIFY(telefon);
        QCOMPARE(telefon->text(), QStringLiteral("Wie am &Telefon anhören"));
        QCOMPARE(play->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(play->actions().contains(telefon));

        // Start values that no check accepts: if the lambda never ran during playback, the
        // comparisons fail.
        int rate = 0, kanaele = 0;
        QString text;
        QStringList dateien;
        QTimer::singleShot(50, f.get(), [&] {
            rate = player->SampleRate();
            kanaele = player->Channels();
            text = play->text();
            // Listed while the sound plays, hidden files included, so a temporary copy would be
            // found even if it were deleted afterwards.
            dateien = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            telefon->trigger();
        });
        telefon->trigger();
        QCOMPARE(rate, 8000);
        QCOMPARE(kanaele, 1);
        QCOMPARE(text, QStringLiteral("Stop"));
        QCOMPARE(dateien, QStringList{"gross.wav"});
        QCOMPARE(play->text(), QStringLiteral("&Anhören"));
        QTRY_COMPARE(player->Mode(), mpNotReady);
        QVERIFY(msgs.Shown.isEmpty());

        // In the machine's format already, or without a reference: as it is.
        const std::unique_ptr<TForm> ohne = Dialog(dialog, letzte, player);
        ohne->findChild<QLineEdit*>(QStringLiteral("EAnsage"))->setText(ton);
        auto* t2 = ohne->findChild<QPushButton*>(QStringLiteral("BPlay"))
                       ->findChild<QAction*>(QStringLiteral("Telefon"));
        QTimer::singleShot(50, ohne.get(), [&] {
            rate = player->SampleRate();
            t2->trigger();
        });
        t2->trigger();
        // rate still held 8000 from the first part, so 44100 also proves that the second lambda
        // ran.
        QCOMPARE(rate, 44100);
    }

    // "Auf&nehmen..." beside "&Anhören" records into the dialog's own field
    // (and its caller's last file); a cancelled recording changes nothing.
    // Every mnemonic of the dialog stays its own.
    void aufnehmen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("speichern");
        for (const char* d : {"Neu", "Ausnahme", "Sofort", "Feiertage", "Kalender"}) {
            QTest::addRow("%s, saved", d) << QString::fromLatin1(d) << true;
            QTest::addRow("%s, cancelled", d) << QString::fromLatin1(d) << false;
        }
    }
    void aufnehmen()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, speichern);
        QTemporaryDir dir;
        // The microphone: a second of a tone after half a second of silence.
        QByteArray roh;
        for (int i = 0; i < 2 * AufnahmeRate; ++i) {
            const double v = i < AufnahmeRate / 2 || i >= 3 * AufnahmeRate / 2
                                 ? 0.0
                                 : 0.3 * std::sin(2 * M_PI * 440.0 * i / AufnahmeRate);
            // Each sample becomes two bytes, low byte first, whatever the byte order of the host.
            // The tone's peak of 0.3 gives 0.3 * 32767 = 9830, or 0x2666, stored as 0x66 0x26.
            const auto w = qint16(std::lround(v * 32767.0));
            roh.append(char(w & 0xff)).append(char((w >> 8) & 0xff));
        }
        const QString mikrofon = dir.filePath(QStringLiteral("mikrofon.raw"));
        QVERIFY(SchreibeDatei(mikrofon, roh));
        // SDL reads these variables when it opens the device, so they have to be set before the
        // recording starts. The delay is the pause between two buffers in milliseconds.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILEIN", QFile::encodeName(mikrofon));
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.filePath(QStringLiteral("aus.raw"))));
        qputenv("SDL_DISKAUDIODELAY", "5");
        const QString ordner = dir.filePath(QStringLiteral("ansagen"));
        QVERIFY(QDir().mkpath(ordner));
        // The recording is expected in the directory of this target file. The setting is not tied
        // to the dialog and has to be taken back below.
        SetzeZielDatei(ordner + QStringLiteral("/ziel.wav"));

        TScriptedMessages msgs;
        QString letzte = QStringLiteral("/letzte/wahl.wav");
        TMediaPlayer* player = nullptr;
        const std::unique_ptr<TForm> f = Dialog(
            dialog, letzte, player, TTonformat::AusSchluessel(QStringLiteral("WAV ALAW 8000 1")));
        auto* feld = f->findChild<QLineEdit*>(QStringLiteral("EAnsage"));
        feld->setText(QStringLiteral("/vorher.wav"));
        auto* knopf = f->findChild<QPushButton*>(QStringLiteral("BAufnehmen"));
        QVERIFY(knopf);
        QCOMPARE(knopf->text(), QStringLiteral("Auf&nehmen..."));

        QStringList mnemonics;
        // Takes the letter after the first "&" in lower case, so "Auf&nehmen..." gives "n". A
        // doubled "&&" is a literal ampersand in Qt and yields nothing.
        const auto merke = [&](const QString& text) {
            const qsizetype i = text.indexOf(u'&');
            if (i >= 0 && i + 1 < text.size() && text[i + 1] != u'&')
                mnemonics << text[i + 1].toLower();
        };
        for (const QAbstractButton* b : f->findChildren<QAbstractButton*>())
            merke(b->text());
        for (const QLabel* l : f->findChildren<QLabel*>())
            merke(l->text());
        for (const QGroupBox* g : f->findChildren<QGroupBox*>())
            merke(g->title());
        // A letter used twice is in the list twice but in the set once, which makes the sizes
        // differ.
        QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());

        bool gefunden = false;
        // Fires in the loop of the recording dialog that the click below opens. If that dialog is
        // not there, gefunden stays false and the test fails after the click.
        QTimer::singleShot(0, f.get(), [&] {
            auto* a = f->findChild<TAufnahmeForm*>();
            if (!a || !a->isVisible())
                return;
            gefunden = true;
            a->Controls()->BAufnehmen->click();
            // 2.5 seconds are more than the two seconds in the microphone file, so the whole tone
            // has gone by before the second click on the same button ends the recording. The macro
            // keeps events running while it waits.
            QTRY_VERIFY_WITH_TIMEOUT(a->Geraet()->Sekunden() >= 2.5, 60000);
            a->Controls()->BAufnehmen->click();
            (speichern ? a->Controls()->BSpeichern : a->Controls()->BAbbrechen)->click();
        });
        knopf->click();
        // Driver and target file are put back ahead of the checks, because a failed check leaves
        // the function at once and the next row would inherit both.
        qputenv("SDL_AUDIODRIVER", "dummy");
        SetzeZielDatei(QString());
        QVERIFY(gefunden);
        QVERIFY2(msgs.Shown.isEmpty(), qPrintable(msgs.Texts().join(u'\n')));
        const QString neu = ordner + QStringLiteral("/Aufnahme.wav");
        if (speichern) {
            QCOMPARE(feld->text(), neu);
            QCOMPARE(letzte, neu);
            QCOMPARE(LiesTonformat(neu)->Format.Schluessel(), QStringLiteral("WAV ALAW 8000 1"));
        } else {
            QCOMPARE(feld->text(), QStringLiteral("/vorher.wav"));
            QCOMPARE(letzte, QStringLiteral("/letzte/wahl.wav"));
            // Neither a finished nor a half-written recording may be left behind, hidden files
            // included.
            QCOMPARE(QDir(ordner).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TstDateiWahl)
#include "tst_dateiwahl.moc"
