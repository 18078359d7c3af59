/*
 * Runs the main window on a settings file in the old style, from loading through two switches to
 * saving. The file and both announcements are written first, because the window reads them when it
 * is built. Ticks are then called directly under a fixed clock, and the target's bytes show which
 * announcement was copied. Closing the window saves, and the raw bytes of the file are checked
 * last.
 */
#include "app/MainForm.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "support/AppOrdner.h"
#include "support/Gitter.h"
#include "support/ScriptedMessages.h"

#include <QTableView>
#include <QtTest>

// A settings file written the old way: CRLF, 8-bit umlauts, quoted and
// unquoted values, blanks around '='.
class TstAltdatei : public QObject
{
    Q_OBJECT
private slots:
    void ladenUndSchalten()
    {
        FormatSettings().TimeSeparator = u':';
        TAppOrdner ordner;
        const QDir dir(ordner.Pfad(""));
        const QString gruesse = dir.filePath(QStringLiteral("Grüße.wav"));
        const QString abend = dir.filePath("abend.wav");
        // The contents differ so that the target's bytes alone tell which file was copied.
        for (const auto& [p, inhalt] : {std::pair{gruesse, "GRUESSE"}, std::pair{abend, "ABEND"}}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        const QByteArray d = QFile::encodeName(dir.absolutePath());
        // The literal is split after \xDF because a hex escape takes in every hex digit that
        // follows, and the e of "e.wav" is one.
        QByteArray ini = "; alte Einstellungen\r\n"
                         "[System]\r\n"
                         "First = 1\r\n"
                         "AktProfil = B\xFCro\r\n"
                         "Ziel=" +
                         d +
                         "/ziel.wav\r\n"
                         "Profil1=B\xFCro\r\n"
                         "\r\n"
                         "[B\xFCro]\r\n"
                         "Lines = 2\r\n"
                         "Tag0 = \"0111110\"\r\n"
                         "Start0 = \"08:00\"\r\n"
                         "Ende0 = 17:59\r\n"
                         "Ansage0 = \"" +
                         d +
                         "/Gr\xFC\xDF"
                         "e.wav\"\r\n"
                         "Tag1=0111110\r\n"
                         "Start1=18:00\r\n"
                         "Ende1=\"23:59\"\r\n"
                         "Ansage1=" +
                         d + "/abend.wav\r\n";
        QFile f(dir.filePath("Sagotron.INI"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
        // Closed before the window is built, so that buffered bytes are on disk when it reads
        // them.
        f.close();

        TScriptedMessages msgs;
        TMainForm form;
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(form.AktProfil, QStringLiteral("Büro"));
        QCOMPARE(Zelle(form.Grid(), 0, 1), QStringLiteral("08:00-17:59"));
        QCOMPARE(Zelle(form.Grid(), 0, 2), gruesse);
        QCOMPARE(Zelle(form.Grid(), 1, 1), QStringLiteral("18:00-23:59"));

        QFile ziel(dir.filePath("ziel.wav"));
        // The first value is the fraction of the day, the second the weekday with Sunday as 1.
        // Mask 0111110 has a 1 in places 2 to 6, so day 2 at 10:00 falls in entry 0, 08:00-17:59.
        SetClock([] { return TClockSample{10.0 / 24, 2}; }); // Monday 10:00
        form.TimerTimer();
        QVERIFY(ziel.open(QIODevice::ReadOnly));
        QCOMPARE(ziel.readAll(), QByteArray("GRUESSE"));
        ziel.close();
        // Day 6 at 19:00 is past entry 0's end and inside entry 1, 18:00-23:59.
        SetClock([] { return TClockSample{19.0 / 24, 6}; }); // Friday 19:00
        form.TimerTimer();
        QVERIFY(ziel.open(QIODevice::ReadOnly));
        QCOMPARE(ziel.readAll(), QByteArray("ABEND"));

        // Saving keeps the old file's line ends and unknown lines.
        form.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray neu = f.readAll();
        QVERIFY(neu.startsWith("; alte Einstellungen\r\n"));
        // Equal counts mean that each line feed follows a carriage return; one bare line feed
        // would make the left side larger.
        QVERIFY(neu.count('\n') == neu.count("\r\n"));
    }
};

QTEST_MAIN(TstAltdatei)
#include "tst_altdatei.moc"
