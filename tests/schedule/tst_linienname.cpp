/*
 * Checks saving and reading the line's name in the [System] section of an INI file. Each row gives
 * the file before, the typed text, the exact bytes expected after and the name read back.
 * Comparing whole files also pins key order, spacing and quoting, and a second save of the name
 * just read must leave the bytes alone.
 */
#include "components/EasyINI/EasyINI.h"
#include "schedule/Linienname.h"
#include "support/Dateien.h"

#include <QTemporaryDir>
#include <QtTest>

// The line's name as the options dialog keeps it: written only when it
// differs, removed when cleared, read back as it was typed.
class TstLinienname : public QObject
{
    Q_OBJECT

private slots:
    void speichern_data()
    {
        QTest::addColumn<QByteArray>("vorher");
        QTest::addColumn<QString>("eingabe");
        QTest::addColumn<QByteArray>("nachher");
        QTest::addColumn<QString>("gelesen");
        const QByteArray heute = "[System]\nFirst=1\n";
        QTest::newRow("ohne Namen bleibt ohne") << heute << "" << heute << "";
        QTest::newRow("nur Leerzeichen sind keiner") << heute << "   " << heute << "";
        // Outer blanks are dropped, and a new key goes to the end of the section, in quotes.
        QTest::newRow("neu, ohne Leerzeichen außen")
            << heute << "  Labor 2 " << QByteArray("[System]\nFirst=1\nName=\"Labor 2\"\n")
            << "Labor 2";
        // The name read equals the one typed, so the hand-made spacing without quotes survives.
        QTest::newRow("von Hand geschrieben, unverändert")
            << QByteArray("[System]\nName = Empfang \nFirst=1\n") << "Empfang"
            << QByteArray("[System]\nName = Empfang \nFirst=1\n") << "Empfang";
        // A changed name replaces the value where it stands, so First stays behind it.
        QTest::newRow("geändert") << QByteArray("[System]\nName=Empfang\nFirst=1\n") << "Labor"
                                  << QByteArray("[System]\nName=\"Labor\"\nFirst=1\n") << "Labor";
        QTest::newRow("geleert") << QByteArray("[System]\nName=Empfang\nFirst=1\n") << "" << heute
                                 << "";
        // Reading strips only the outer pair of quotes, so typed quotes come back.
        QTest::newRow("Anführungszeichen bleiben")
            << heute << "\"Süd\"" << QByteArray("[System]\nFirst=1\nName=\"\"Süd\"\"\n")
            << "\"Süd\"";
        // A line break inside the value would split the INI line.
        QTest::newRow("Zeilenumbruch wird Leerzeichen")
            << heute << "Labor\n2\t" << QByteArray("[System]\nFirst=1\nName=\"Labor 2\"\n")
            << "Labor 2";
    }
    void speichern()
    {
        QFETCH(QByteArray, vorher);
        QFETCH(QString, eingabe);
        QFETCH(QByteArray, nachher);
        QFETCH(QString, gelesen);
        QTemporaryDir dir;
        // A new directory for each row keeps one row's file from reaching the next.
        const QString datei = dir.filePath("Sagotron.INI");
        QVERIFY(SchreibeDatei(datei, vorher));
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(datei);
        SpeichereLinienName(ini, eingabe);
        QCOMPARE(LiesDatei(datei), nachher);
        QCOMPARE(GespeicherterLinienName(ini), gelesen);
        // Kept again as read: nothing more is written.
        SpeichereLinienName(ini, GespeicherterLinienName(ini));
        QCOMPARE(LiesDatei(datei), nachher);
    }
};

QTEST_MAIN(TstLinienname)
#include "tst_linienname.moc"
