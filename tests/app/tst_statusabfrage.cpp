/*
 * Runs the status command line inside the test process, table-driven, against a temporary settings
 * folder and a fixed clock. A row names a settings variant, the target's bytes, a time, the
 * options and the expected code. The test builds the files, sets the clock, calls Kommandozeile
 * with text streams and compares code, message and both files with what was set up. The files and
 * the clock must be in place before the call, since the answer depends on them.
 */
#include "app/Statusabfrage.h"
#include "platform/core/Clock.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"

#include <QDir>
#include <QTextStream>
#include <QtTest>

// The exit codes of "sagotron --status": 0 the target holds what the plan
// says, 1 it does not (or the command line is wrong), 2 no target or no
// readable settings file.
class TstStatusabfrage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test feeds these rows to rueckgabe() by the matching name. The values of a row must
    // follow the order and types of the columns.
    void rueckgabe_data()
    {
        QTest::addColumn<QString>("ini");     // "werktag", "leer", "ohne ziel", "fehlt", "ordner"
        QTest::addColumn<QByteArray>("ziel"); // the target's bytes; empty: no file
        QTest::addColumn<int>("stunde");      // Wednesday 23.12.2026, hh:mm:30
        QTest::addColumn<int>("minute");
        QTest::addColumn<QStringList>("optionen");
        QTest::addColumn<int>("code");
        const QStringList status{QStringLiteral("--status")};
        QTest::newRow("target holds it")
            << "werktag" << QByteArray("BUERO") << 12 << 0 << status << 0;
        // BUERX is as long as BUERO, so comparing sizes alone would wrongly give 0.
        QTest::newRow("same size, other bytes")
            << "werktag" << QByteArray("BUERX") << 12 << 0 << status << 1;
        QTest::newRow("target missing") << "werktag" << QByteArray() << 12 << 0 << status << 1;
        // At 18:00:30 the second window has begun, so ABEND is expected while the target still
        // holds BUERO.
        QTest::newRow("a copy is due in this minute")
            << "werktag" << QByteArray("BUERO") << 18 << 0 << status << 1;
        // 07:00 lies before the 08:00 window, so the evening announcement that ended at 23:59 the
        // day before still counts.
        QTest::newRow("after the window its announcement stays")
            << "werktag" << QByteArray("ABEND") << 7 << 0 << status << 0;
        QTest::newRow("empty plan: nothing due")
            << "leer" << QByteArray("EIGENE") << 12 << 0 << status << 0;
        QTest::newRow("no target chosen") << "ohne ziel" << QByteArray() << 12 << 0 << status << 2;
        QTest::newRow("no settings file") << "fehlt" << QByteArray() << 12 << 0 << status << 2;
        QTest::newRow("settings file is a folder")
            << "ordner" << QByteArray() << 12 << 0 << status << 2;
        // Target and time are those of the first row, which gives 0, so the 1 can only come from
        // the extra option.
        QTest::newRow("unknown option")
            << "werktag" << QByteArray("BUERO") << 12 << 0
            << QStringList{QStringLiteral("--status"), QStringLiteral("--gibtsnicht")} << 1;
        QTest::newRow("unexpected argument")
            << "werktag" << QByteArray("BUERO") << 12 << 0
            << QStringList{QStringLiteral("--status"), QStringLiteral("x")} << 1;
        // Without a settings file --status gives 2, so a 0 here shows that help doesn't need one.
        QTest::newRow("help") << "fehlt" << QByteArray() << 12 << 0
                              << QStringList{QStringLiteral("--help")} << 0;
        QTest::newRow("version") << "fehlt" << QByteArray() << 12 << 0
                                 << QStringList{QStringLiteral("--version")} << 0;
    }
    void rueckgabe()
    {
        QFETCH(QString, ini);
        QFETCH(QByteArray, ziel);
        QFETCH(int, stunde);
        QFETCH(int, minute);
        QFETCH(QStringList, optionen);
        QFETCH(int, code);
        TAppOrdner ordner;
        const QString zielPfad = ordner.Pfad(QStringLiteral("ziel.wav"));
        QVERIFY(SchreibeDatei(ordner.Pfad(QStringLiteral("buero.wav")), "BUERO"));
        QVERIFY(SchreibeDatei(ordner.Pfad(QStringLiteral("abend.wav")), "ABEND"));
        if (!ziel.isEmpty())
            QVERIFY(SchreibeDatei(zielPfad, ziel));
        // The windows meet at 18:00 and leave midnight to 07:59 uncovered. The three values go in
        // with one arg() call, so a percent sign in a path isn't taken for a placeholder.
        QString text = QStringLiteral("[System]\nFirst=1\nAktProfil=Werktag\nZiel=%1\n\n"
                                      "[Werktag]\nLines=2\n"
                                      "Tag0=\"0111110\"\nStart0=\"08:00\"\nEnde0=\"17:59\"\n"
                                      "Ansage0=\"%2\"\n"
                                      "Tag1=\"0111110\"\nStart1=\"18:00\"\nEnde1=\"23:59\"\n"
                                      "Ansage1=\"%3\"\n")
                           .arg(ini == "ohne ziel" ? QString() : zielPfad,
                                ordner.Pfad(QStringLiteral("buero.wav")),
                                ordner.Pfad(QStringLiteral("abend.wav")));
        // AktProfil names a section the file doesn't have, which leaves the plan without entries.
        if (ini == "leer")
            text = QStringLiteral("[System]\nFirst=1\nAktProfil=Leer\nZiel=%1\n").arg(zielPfad);
        if (ini == "ordner")
            QVERIFY(QDir().mkdir(ordner.Ini()));
        else if (ini != "fehlt")
            QVERIFY(SchreibeDatei(ordner.Ini(), text.toUtf8()));
        const QByteArray vorher = LiesDatei(ordner.Ini());
        // The values are captured by copy and the time stands still: 12:00 becomes 43230 / 86400,
        // about 0.50035 of the day. Day 4 is Wednesday, counted from Sunday as 1.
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
        // Only plain --status rows with a target reach this check, as help, version and wrong
        // options print other text.
        if (optionen == QStringList{QStringLiteral("--status")} && code < 2)
            QVERIFY2(ausText.endsWith(
                         code == 0 ? QStringLiteral(" · Zieldatei stimmt mit dem Plan überein\n")
                         : ziel.isEmpty() ? QStringLiteral(" · Zieldatei nicht vorhanden\n")
                                          : QStringLiteral(" · Zieldatei weicht vom Plan ab\n")),
                     qPrintable(ausText));
        // The query only reads.
        QCOMPARE(LiesDatei(ordner.Ini()), vorher);
        // LiesDatei returns "<fehlt>" for a missing file, so rows without a target also prove that
        // none was created.
        QCOMPARE(LiesDatei(zielPfad), ziel.isEmpty() ? QByteArray("<fehlt>") : ziel);
    }
};

QTEST_GUILESS_MAIN(TstStatusabfrage)
#include "tst_statusabfrage.moc"
