/*
 * Checks that the tray pictures differ in shape, that the main window sets the state that fits the
 * copy in the target, and that notifications keep their distance of an hour. The state test writes
 * sound files and a plan into a folder and sets the clock before it builds the window, because the
 * start already takes a first step of the plan. A later time and one tick then lead to the second
 * state. The limit is tested as a plain function of two times, with no window involved.
 */
#include "app/Benachrichtigung.h"
#include "app/MainForm.h"
#include "app/TraySymbol.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"
#include "support/Tondatei.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

// The data table below keeps its cells by meta type, so the enum must be known as one before it
// can be a column.
Q_DECLARE_METATYPE(TTrayZustand)

// The tray's pictures, the state the main window gives it, and the
// notifications' hourly limit.
class TstTraySymbol : public QObject
{
    Q_OBJECT

private slots:
    // Each state must be told by its outline alone (the alpha mask, without
    // any colour), as a user who cannot tell red from green sees it.
    void shapesDifferBeyondColour()
    {
        // The numbers in the failure message are positions in this list, from 0 for Ohne to 4 for
        // Sofort. A state added to the enum is compared only once it stands here too.
        const TTrayZustand alle[] = {TTrayZustand::Ohne, TTrayZustand::Bereit, TTrayZustand::Fehler,
                                     TTrayZustand::Format, TTrayZustand::Sofort};
        for (int groesse : {16, 22, 32}) {
            QList<QImage> formen;
            for (TTrayZustand z : alle) {
                const QImage bild = TraySymbolBild(z).pixmap(groesse).toImage();
                // Makes sure the shapes are compared at the size asked for and not at one the icon
                // chose instead.
                QCOMPARE(bild.width(), groesse);
                // Keeps the alpha channel alone, so two pictures of the same shape in different
                // colours become equal and fail below.
                formen << bild.convertToFormat(QImage::Format_Alpha8);
            }
            // Starting at i + 1 takes each pair once and no picture against itself: five states
            // give ten comparisons for each size.
            for (qsizetype i = 0; i < formen.size(); ++i)
                for (qsizetype j = i + 1; j < formen.size(); ++j)
                    QVERIFY2(formen[i] != formen[j],
                             qPrintable(QStringLiteral("states %1 and %2 share an outline at %3 px")
                                            .arg(i)
                                            .arg(j)
                                            .arg(groesse)));
        }
    }

    // The state after the start at 11:59 (a.wav due) and after the tick at
    // 12:00:30 (b.wav due from bAb). A file is "passt" (the machine's
    // format), "falsch" (44.1 kHz stereo) or "fehlt".
    void zustand_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        // With 12:00 the second entry follows the first without a gap and is due at the tick. With
        // 18:00 nothing is due at 12:00:30, and the target keeps what it got at the start.
        QTest::addColumn<QString>("bAb");
        QTest::addColumn<TTrayZustand>("beimStart");
        QTest::addColumn<TTrayZustand>("nachDemTick");
        QTest::addColumn<QString>("falschImText"); // "falsches Format: ... · " after the tick
        using Z = TTrayZustand;
        QTest::newRow("copy fails, the last good copy stays")
            << "passt"
            << "fehlt"
            << "12:00" << Z::Bereit << Z::Fehler << "";
        QTest::newRow("copy fails from the start") << "fehlt"
                                                   << "fehlt"
                                                   << "12:00" << Z::Fehler << Z::Fehler << "";
        // A file in the wrong format is still copied; the state then tells of the format and not
        // of a failed copy.
        QTest::newRow("held copy does not play") << "passt"
                                                 << "falsch"
                                                 << "12:00" << Z::Bereit << Z::Format << "b.wav";
        QTest::newRow("held copy does not play, nothing due")
            << "falsch"
            << "passt"
            << "18:00" << Z::Format << Z::Format << "a.wav";
        // The symbol speaks for the copy the target holds now, the status line also for the next
        // one. So the state stays Bereit while the line already names b.wav.
        QTest::newRow("only the next one does not play")
            << "passt"
            << "falsch"
            << "18:00" << Z::Bereit << Z::Bereit << "b.wav";
        QTest::newRow("both play") << "passt"
                                   << "passt"
                                   << "12:00" << Z::Bereit << Z::Bereit << "";
    }
    void zustand()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, bAb);
        QFETCH(TTrayZustand, beimStart);
        QFETCH(TTrayZustand, nachDemTick);
        QFETCH(QString, falschImText);
        TAppOrdner ordner;
        // "fehlt" matches neither branch, so no file is written and the copy has nothing to read.
        auto ansage = [&](const QString& name, const QString& art, double ton) {
            const QString pfad = ordner.Pfad(name);
            // A second at a speaking level: nothing but the format to find.
            if (art == "passt")
                QVERIFY(
                    SchreibeTon(pfad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, ton, {0.1}));
            else if (art == "falsch")
                QVERIFY(
                    SchreibeTon(pfad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0, ton, {0.1}));
        };
        // The tones differ so that the two files differ in content; otherwise the comparison at
        // the end could not tell which of them the target holds.
        ansage("a.wav", a, 440.0);
        ansage("b.wav", b, 880.0);
        // ZielFormat names what "passt" writes: 16-bit PCM, 8000 Hz, one channel. Against it the
        // 44100 Hz stereo file counts as wrong.
        QVERIFY(SchreibeDatei(
            ordner.Ini(),
            QStringLiteral(
                "[System]\nFirst=1\nAktProfil=Tag\nZiel=%1\nZielFormat=WAV PCM_16 8000 1\n"
                "\n[Tag]\nLines=2\n"
                "Tag0=\"1111111\"\nStart0=\"00:00\"\nEnde0=\"11:59\"\nAnsage0=\"%2\"\n"
                "Tag1=\"1111111\"\nStart1=\"%4\"\nEnde1=\"23:59\"\nAnsage1=\"%3\"\n")
                .arg(ordner.Pfad("ziel.wav"), ordner.Pfad("a.wav"), ordner.Pfad("b.wav"), bAb)
                .toUtf8()));
        QVERIFY(SchreibeDatei(ordner.Pfad("ziel.wav"), "EIGENE"));
        const QDate mittwoch(2026, 12, 23);
        // The time is a fraction of the day, 43140 of 86400 seconds for 11:59. The weekday counts
        // from Sunday as 1, so 4 is the Wednesday of this date.
        SetClock([=] { return TClockSample{(11 * 3600 + 59 * 60) / 86400.0, 4, mittwoch}; });
        TScriptedMessages msgs;
        TMainForm f;
        QVERIFY(f.Tray());
        QCOMPARE(f.Tray()->Zustand(), beimStart);
        SetClock([=] { return TClockSample{(12 * 3600 + 30) / 86400.0, 4, mittwoch}; });
        f.TimerTimer();
        QCOMPARE(f.Tray()->Zustand(), nachDemTick);
        const QString text = f.findChild<QLabel*>("StatusText")->text();
        // An empty cell demands that the warning is absent. Otherwise it must open the line, as in
        // "falsches Format: b.wav · ".
        if (falschImText.isEmpty())
            QVERIFY2(!text.contains(QStringLiteral("falsches Format")), qPrintable(text));
        else
            QVERIFY2(text.startsWith(QStringLiteral("falsches Format: ") + falschImText +
                                     QStringLiteral(" · ")),
                     qPrintable(text));
        // A failed copy of b.wav must not touch the target: it still holds a.wav from the start,
        // byte for byte. When a.wav was missing as well, there is nothing to compare.
        if (a == "passt" && nachDemTick == TTrayZustand::Fehler)
            QCOMPARE(LiesDatei(ordner.Pfad("ziel.wav")), LiesDatei(ordner.Pfad("a.wav")));
    }

    void hourlyLimit_data()
    {
        QTest::addColumn<QDateTime>("zuletzt");
        QTest::addColumn<QDateTime>("jetzt");
        QTest::addColumn<bool>("faellig");
        const QDateTime t(QDate(2026, 12, 23), QTime(12, 0));
        // A null time stands for "nothing sent yet" and must count as due.
        QTest::newRow("never sent") << QDateTime() << t << true;
        QTest::newRow("a minute later") << t << t.addSecs(60) << false;
        QTest::newRow("59:59 later") << t << t.addSecs(3599) << false;
        // The hour itself is the first moment that is due again: 3599 seconds are too few, 3600
        // are enough.
        QTest::newRow("an hour later") << t << t.addSecs(3600) << true;
        // A last time that lies in the future counts as due. Otherwise a clock set back by a day
        // would silence the notifications until it had caught up.
        QTest::newRow("clock set back") << t << t.addSecs(-60) << true;
    }
    void hourlyLimit()
    {
        QFETCH(QDateTime, zuletzt);
        QFETCH(QDateTime, jetzt);
        QFETCH(bool, faellig);
        QCOMPARE(BenachrichtigungFaellig(zuletzt, jetzt), faellig);
    }

    // Without a session bus nothing goes out, and nothing blocks or fails.
    void withoutBusNothingIsSent()
    {
        TBenachrichtigung b;
        QVERIFY(!b.Melde(TAnlass::KopieFehlgeschlagen, QStringLiteral("x"),
                         QDateTime(QDate(2026, 12, 23), QTime(12, 0))));
    }
};

QTEST_MAIN(TstTraySymbol)
#include "tst_traysymbol.moc"
