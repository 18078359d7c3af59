/*
 * Calls Kommandozeile in the test's own process with a made-up folder, plan, target file, lock and
 * clock, and checks the exit code and the printed text. The rows of rueckgabe_data name a
 * situation; rueckgabe builds it on disk, runs the query and compares. The order matters: sound
 * files and settings come first, then the lock, then the snapshot of the lock, then the clock, and
 * only then the call. Afterwards the settings, the lock and the target must hold the same bytes as
 * before.
 */
#include "cli/Statusabfrage.h"
#include "platform/core/Clock.h"
#include "platform/core/InstanceLock.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"
#include "support/Tondatei.h"

#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTextStream>
#include <QtTest>

// "sagotron --status" as a monitoring check: 0 OK, 1 WARNING, 2 CRITICAL,
// 3 UNKNOWN, one line with the state first and the performance data last;
// 1 also for a wrong command line.
class TstStatusabfrage : public QObject
{
    Q_OBJECT

    // A lock file as a program of this machine leaves it, for a process
    // that has ended.
    static bool SchreibeToteSperre(const QString& ini)
    {
        // A short-lived child supplies a process id that really existed here and has ended by the
        // time the lock file is written.
        QProcess p;
        p.start(QStringLiteral("true"), QStringList());
        if (!p.waitForStarted())
            return false;
        // Read before waitForFinished, since QProcess reports 0 once the process has ended.
        const qint64 pid = p.processId();
        p.waitForFinished();
        // Host name, machine and boot identifiers are the real ones of this machine, so the entry
        // differs from a live lock by its ended process, not by a foreign machine or an earlier
        // boot.
        return SchreibeDatei(
            ini + QStringLiteral(".lock"),
            QByteArray::number(pid) + "\nsagotron\n" + QSysInfo::machineHostName().toUtf8() + '\n' +
                QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
    }

private slots:
    // Unless a row says otherwise, the plan is Monday to Friday, buero.wav from 08:00 and
    // abend.wav from 18:00. An expected text may be just the part that matters to its row.
    void rueckgabe_data()
    {
        // "werktag", "leer", "ohne ziel", "fehlt", "ordner"; "still": werktag
        // with a silent office announcement, "abend still": a silent evening one
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QByteArray>(
            "ziel"); // the target's bytes; empty: no file; "BUERO*": a copy of buero.wav
        QTest::addColumn<int>("stunde"); // Wednesday 23.12.2026, hh:mm:30
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("programm"); // "laeuft", "keins", "beendet" (its lock left)
        QTest::addColumn<QStringList>("optionen");
        QTest::addColumn<int>("code");
        // Searched for anywhere in the standard output, so an empty value matches any output and
        // such a row tests the code alone.
        QTest::addColumn<QString>("zeile"); // what the line holds (after the state)
        const QStringList status{QStringLiteral("--status")};
        const QString laeuft = QStringLiteral("laeuft");
        // The seconds count from the start of the minute: the clock stands at 12:00:30, yet 18:00
        // is expected in 21600 s (6 h), not 21570 s.
        QTest::newRow("target holds it")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << laeuft << status << 0
            << "OK - Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav · "
               "Zieldatei stimmt mit dem Plan überein | naechster_wechsel=21600s eintraege=2 "
               "ausnahmen=0";
        // BUERX is as long as BUERO, so comparing sizes alone would miss the difference.
        QTest::newRow("same size, other bytes")
            << "werktag" << QByteArray("BUERX") << 12 << 0 << laeuft << status << 2
            << "CRITICAL - Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav · "
               "Zieldatei weicht vom Plan ab |";
        QTest::newRow("target missing") << "werktag" << QByteArray() << 12 << 0 << laeuft << status
                                        << 2 << "· Zieldatei nicht vorhanden |";
        // At 18:00 the plan already wants abend.wav while the target still holds buero.wav. Within
        // the minute of the change this is only a warning; the next row, one minute later with the
        // same bytes, is critical.
        QTest::newRow("a copy is due in this minute")
            << "werktag" << QByteArray("BUERO") << 18 << 0 << laeuft << status << 1
            << "WARNING - Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Do 08:00 Uhr: buero.wav · "
               "Zieldatei weicht vom Plan ab, der Wechsel dieser Minute steht noch aus |";
        QTest::newRow("the minute after, the copy is overdue")
            << "werktag" << QByteArray("BUERO") << 18 << 1 << laeuft << status << 2
            << "· Zieldatei weicht vom Plan ab |";
        // Wednesday 07:00 lies in no window. Tuesday's evening window was the last one, so
        // abend.wav is still the right content until 08:00.
        QTest::newRow("after the window its announcement stays")
            << "werktag" << QByteArray("ABEND") << 7 << 0 << laeuft << status << 0 << "OK - ";
        // The target holds bytes of no announcement and still gives OK, as an empty plan demands
        // nothing of it. Without a next change, U stands in place of the seconds.
        QTest::newRow("empty plan: nothing due")
            << "leer" << QByteArray("EIGENE") << 12 << 0 << laeuft << status << 0
            << "| naechster_wechsel=U eintraege=0 ausnahmen=0";
        // The target is right, so the missing program alone makes the result critical.
        QTest::newRow("no program runs")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << "keins" << status << 2
            << "CRITICAL - Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav · "
               "Sagotron läuft nicht · Zieldatei stimmt mit dem Plan überein |";
        // The lock file exists here, so its mere presence must not count as a running program.
        QTest::newRow("a killed program's lock")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << "beendet" << status << 2
            << "· Sagotron läuft nicht ·";
        // The target is a copy of the silent buero.wav and therefore agrees with the plan; the
        // silence alone leads to code 2. In the next row the silent file is not yet in the target,
        // which gives only code 1.
        QTest::newRow("the target holds a silent announcement")
            << "still" << QByteArray("BUERO*") << 12 << 0 << laeuft << status << 2
            << "CRITICAL - Klangproblem: buero.wav · Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi "
               "18:00 Uhr: abend.wav · Zieldatei stimmt mit dem Plan überein · Zieldatei ist "
               "still |";
        QTest::newRow("the next announcement is silent")
            << "abend still" << QByteArray("BUERO") << 12 << 0 << laeuft << status << 1
            << "WARNING - Klangproblem: abend.wav · Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi "
               "18:00 Uhr: abend.wav · Zieldatei stimmt mit dem Plan überein |";
        // A subscribed calendar that cannot be read warns, naming its host only.
        QTest::newRow("subscribed calendar unreadable")
            << "abo kaputt" << QByteArray("BUERO") << 12 << 0 << laeuft << status << 1
            << "WARNING - Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav · "
               "Zieldatei stimmt mit dem Plan überein · Kalender (kal.example.org) seit "
               "22.12.2026 09:00 nicht lesbar: HTTP-Status 404 |";
        QTest::newRow("subscribed calendar read")
            << "abo gut" << QByteArray("BUERO") << 12 << 0 << laeuft << status << 0
            << "OK - Jetzt: buero.wav";
        QTest::newRow("no target chosen") << "ohne ziel" << QByteArray() << 12 << 0 << laeuft
                                          << status << 3 << "UNKNOWN - Keine Zieldatei gewählt";
        QTest::newRow("no settings file")
            << "fehlt" << QByteArray() << 12 << 0 << laeuft << status << 3 << "nicht vorhanden";
        QTest::newRow("settings file is a folder")
            << "ordner" << QByteArray() << 12 << 0 << laeuft << status << 3 << "UNKNOWN - ";
        // Any moment: what plays then and why, the next change after it; the
        // target and the program are not asked.
        QTest::newRow("at a moment")
            << "werktag" << QByteArray() << 12 << 0 << "keins"
            << QStringList{QStringLiteral("--status"), QStringLiteral("--zeitpunkt"),
                           QStringLiteral("24.12.2026 13:00")}
            << 0
            << "OK - Do 24.12.2026 13:00: buero.wav (Mo-Fr 08:00-17:59) · ab Do 18:00 Uhr: "
               "abend.wav | naechster_wechsel=18000s eintraege=2 ausnahmen=0";
        // Friday's evening window was the last one, so abend.wav stays over the weekend. From
        // Saturday 07:30 to Monday 08:00 is 48.5 h, or 174600 s.
        QTest::newRow("at a moment outside the windows")
            << "werktag" << QByteArray() << 12 << 0 << "keins"
            << QStringList{QStringLiteral("--status"),
                           QStringLiteral("--zeitpunkt=26.12.2026 07:30")}
            << 0
            << "OK - Sa 26.12.2026 07:30: abend.wav (bleibt) · ab Mo 08:00 Uhr: buero.wav | "
               "naechster_wechsel=174600s";
        // The moment is taken as dd.MM.yyyy hh:mm; the ISO order of the date counts as a wrong
        // command line.
        QTest::newRow("a moment in another form")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << laeuft
            << QStringList{QStringLiteral("--status"), QStringLiteral("--zeitpunkt"),
                           QStringLiteral("2026-12-24 13:00")}
            << 1 << QString();
        QTest::newRow("a moment without --status")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << laeuft
            << QStringList{QStringLiteral("--zeitpunkt"), QStringLiteral("24.12.2026 13:00")} << 1
            << QString();
        QTest::newRow("unknown option")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << laeuft
            << QStringList{QStringLiteral("--status"), QStringLiteral("--gibtsnicht")} << 1
            << QString();
        QTest::newRow("unexpected argument")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << laeuft
            << QStringList{QStringLiteral("--status"), QStringLiteral("x")} << 1 << QString();
        // Help and version must work without a settings file.
        QTest::newRow("help") << "fehlt" << QByteArray() << 12 << 0 << laeuft
                              << QStringList{QStringLiteral("--help")} << 0 << "--zeitpunkt";
        QTest::newRow("version") << "fehlt" << QByteArray() << 12 << 0 << laeuft
                                 << QStringList{QStringLiteral("--version")} << 0 << QString();
    }
    void rueckgabe()
    {
        QFETCH(QString, ini);
        QFETCH(QByteArray, ziel);
        QFETCH(int, stunde);
        QFETCH(int, minute);
        QFETCH(QString, programm);
        QFETCH(QStringList, optionen);
        QFETCH(int, code);
        QFETCH(QString, zeile);
        TAppOrdner ordner;
        const QString zielPfad = ordner.Pfad(QStringLiteral("ziel.wav"));
        const QString buero = ordner.Pfad(QStringLiteral("buero.wav"));
        const QString abend = ordner.Pfad(QStringLiteral("abend.wav"));
        // Writes a real sound file. The plain bytes used elsewhere are no WAV data and raise no
        // sound problem in the expected lines, so they cannot stand for silence.
        const auto still = [](const QString& pfad) {
            return SchreibeTon(pfad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 2.0, 697.0, {0.0});
        };
        QVERIFY(ini == "still" ? still(buero) : SchreibeDatei(buero, "BUERO"));
        QVERIFY(ini == "abend still" ? still(abend) : SchreibeDatei(abend, "ABEND"));
        // Replaced before the target is written, so that the comparison at the end also uses the
        // real bytes.
        if (ziel == "BUERO*")
            ziel = LiesDatei(buero);
        if (!ziel.isEmpty())
            QVERIFY(SchreibeDatei(zielPfad, ziel));
        // The three-argument arg() fills all places in one pass, so a path that itself contains
        // something like %2 is not filled in again.
        QString text = QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                                      "[Werktag]\nLines=2\n"
                                      "Tag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\n"
                                      "Ansage0=\"%2\"\n"
                                      "Tag1=\"0111110\"\nStart1=\"18:00\"\nEnde1=\"23:59\"\n"
                                      "Ansage1=\"%3\"\n")
                           .arg(ini == "ohne ziel" ? QString() : zielPfad, buero, abend);
        // The blank line before [Werktag] is the anchor that puts the new keys at the end of
        // [System]. If the text above loses it, the replacement silently does nothing and the
        // subscription is missing.
        if (ini.startsWith(QStringLiteral("abo")))
            text.replace(QStringLiteral("\n\n[Werktag]"),
                         QStringLiteral("\nAbo=\"https://kal.example.org/p/t0k3n/basic.ics\"\n%1\n"
                                        "[Werktag]")
                             .arg(ini == "abo kaputt"
                                      ? QStringLiteral("AboFehlerSeit=22.12.2026 09:00\n"
                                                       "AboFehler=\"HTTP-Status 404\"\n")
                                      : QString()));
        // Names a profile that has no section of its own, hence a plan without entries.
        if (ini == "leer")
            text = QStringLiteral("[System]\nFirst=1\nAktProfil=Leer\nZiel=%1\n").arg(zielPfad);
        if (ini == "ordner")
            QVERIFY(QDir().mkdir(ordner.Ini()));
        else if (ini != "fehlt")
            QVERIFY(SchreibeDatei(ordner.Ini(), text.toUtf8()));
        const QByteArray vorher = LiesDatei(ordner.Ini());
        // The program that runs is this test, holding the lock as the window does.
        TInstanceLock sperre;
        if (programm == "laeuft" && ini != "ordner") {
            // Assigned to the variable declared outside this block, so that the lock is still held
            // during the call and the comparisons below.
            sperre = LockSettingsFile(ordner.Ini());
            QVERIFY(sperre.Lock);
        }
        if (programm == "beendet")
            QVERIFY(SchreibeToteSperre(ordner.Ini()));
        // Taken after the lock is set up; any earlier, the test's own lock would look like a
        // change made by the query.
        const QByteArray sperreVorher = LiesDatei(ordner.Ini() + QStringLiteral(".lock"));
        // The time is a fraction of the day: 12:00:30 is 43230 / 86400, about 0.50035. Values are
        // captured by copy because the function may be called after this row's locals are gone.
        SetClock([=] {
            return TClockSample{(stunde * 3600 + minute * 60 + 30) / 86400.0, 4,
                                QDate(2026, 12, 23)};
        });

        QString ausText, fehlerText;
        QTextStream aus(&ausText), fehler(&fehlerText);
        const int rc =
            Kommandozeile(QStringList{QStringLiteral("sagotron")} + optionen, aus, fehler);
        aus.flush();
        fehler.flush();
        QVERIFY2(rc == code,
                 qPrintable(QStringLiteral("code %1: %2%3").arg(rc).arg(ausText, fehlerText)));
        QVERIFY2(ausText.contains(zeile), qPrintable(ausText));
        // The address of the subscribed calendar has this part in its path; neither output may
        // show it, not even in an error text.
        QVERIFY(!(ausText + fehlerText).contains(QStringLiteral("t0k3n")));
        // Code 1 is shared by WARNING and a wrong command line, so it is left out here; the
        // warning rows carry their state in the expected text instead.
        if (optionen.first() == QStringLiteral("--status") && code != 1 &&
            !optionen.contains(QStringLiteral("--gibtsnicht"))) {
            static const char* const stufen[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
            QVERIFY2(ausText.startsWith(QStringLiteral("SAGOTRON %1 - ").arg(stufen[code])),
                     qPrintable(ausText));
            QCOMPARE(ausText.count(u'\n'), 1);
            // The bar separates the performance data, which an UNKNOWN result does not have.
            QCOMPARE(ausText.count(u'|'), code == 3 ? 0 : 1);
        }
        // The query only reads: neither the settings file nor the lock.
        QCOMPARE(LiesDatei(ordner.Ini()), vorher);
        QCOMPARE(LiesDatei(ordner.Ini() + QStringLiteral(".lock")), sperreVorher);
        // LiesDatei gives "<fehlt>" for a missing file, so this also proves that the query did not
        // create the target.
        QCOMPARE(LiesDatei(zielPfad), ziel.isEmpty() ? QByteArray("<fehlt>") : ziel);
    }
};

// A QCoreApplication is enough here, so the test needs no display.
QTEST_GUILESS_MAIN(TstStatusabfrage)
#include "tst_statusabfrage.moc"
