#include "cli/Statusabfrage.h"
#include "platform/core/Clock.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Linie.h"
#include "support/AppOrdner.h"
#include "support/Dateien.h"

#include <QDir>
#include <QTextStream>
#include <QtTest>

// "--status" with "--ordner" and "--alle": which lines are checked, in
// which order, and the worst state as the exit code.
class TstLinienstatus : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAppOrdner> m_ordner;
    std::vector<TInstanceLock> m_sperren;
    QString m_ausText, m_fehlerText;

    // A line in the folder (empty: the default line) in a state: "ok" (its
    // target holds the plan's announcement, a program runs), "warnung" (the
    // copy of this minute is due), "kritisch" (no program runs),
    // "unbekannt" (no target chosen), "fehlt" (no settings file).
    bool Linie(const QString& ordner, const QString& art, const QString& name = QString())
    {
        const QString dir = ordner.isEmpty() ? m_ordner->Pfad(QString()) + u'/' : ordner;
        if (!ordner.isEmpty() && (!LegeLinienOrdnerAn(dir) || !MeldeLinie(dir)))
            return false;
        if (art == QLatin1String("fehlt"))
            return true;
        const QString ziel = dir + QStringLiteral("ziel.wav");
        const QString a = dir + QStringLiteral("a.wav"), b = dir + QStringLiteral("b.wav");
        QString text = QStringLiteral("[System]\nFirst=1\nAktProfil=Tag\n");
        if (!name.isEmpty())
            text += QStringLiteral("Name=%1\n").arg(name);
        if (art != QLatin1String("unbekannt"))
            text += QStringLiteral("Ziel=%1\n").arg(ziel);
        text +=
            QStringLiteral("\n[Tag]\nLines=2\n"
                           "Tag0=\"1111111\"\nStart0=\"00:00\"\nEnde0=\"11:59\"\nAnsage0=\"%1\"\n"
                           "Tag1=\"1111111\"\nStart1=\"12:00\"\nEnde1=\"23:59\"\nAnsage1=\"%2\"\n")
                .arg(a, b);
        if (!SchreibeDatei(a, "AAAA") || !SchreibeDatei(b, "BBBB") ||
            !SchreibeDatei(dir + QStringLiteral("Sagotron.INI"), text.toUtf8()) ||
            !SchreibeDatei(ziel, art == QLatin1String("warnung") ? "AAAA" : "BBBB"))
            return false;
        if (art == QLatin1String("ok") || art == QLatin1String("warnung")) {
            m_sperren.push_back(LockSettingsFile(dir + QStringLiteral("Sagotron.INI")));
            return bool(m_sperren.back().Lock);
        }
        return true;
    }
    int Aufruf(const QStringList& optionen)
    {
        m_ausText.clear();
        m_fehlerText.clear();
        QTextStream aus(&m_ausText), fehler(&m_fehlerText);
        const int rc =
            Kommandozeile(QStringList{QStringLiteral("sagotron")} + optionen, aus, fehler);
        aus.flush();
        fehler.flush();
        SetzeLinie(QString());
        return rc;
    }

private slots:
    void init()
    {
        m_ordner = std::make_unique<TAppOrdner>();
        // Wednesday 12:00:10: the change to b.wav of this very minute may be due.
        SetClock([] { return TClockSample{(12 * 3600 + 10) / 86400.0, 4, QDate(2026, 12, 23)}; });
    }
    void cleanup()
    {
        SetzeLinie(QString());
        m_sperren.clear();
        m_ordner.reset();
    }

    // Each row: the default line's state, then folder=state of the lines;
    // the lines printed (name and state, in order) and the exit code.
    void alle_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QStringList>("linien");
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<int>("code");
        QTest::newRow("the worst first, CRITICAL before UNKNOWN before WARNING")
            << "ok" << QStringList{"w=warnung", "u=unbekannt", "k=kritisch", "o=ok"}
            << QStringList{"CRITICAL - k", "UNKNOWN - u", "WARNING - w", "OK - *", "OK - o"} << 2;
        QTest::newRow("UNKNOWN before WARNING")
            << "fehlt" << QStringList{"w=warnung", "u=unbekannt"}
            << QStringList{"UNKNOWN - u", "WARNING - w"} << 3;
        QTest::newRow("all well") << "ok" << QStringList{"b=ok", "a=ok"}
                                  << QStringList{"OK - *", "OK - a", "OK - b"} << 0;
        QTest::newRow("the default line without a file is none")
            << "fehlt" << QStringList{"a=warnung"} << QStringList{"WARNING - a"} << 1;
        QTest::newRow("a line without its file is told")
            << "ok" << QStringList{"a=fehlt"} << QStringList{"UNKNOWN - a", "OK - *"} << 3;
        QTest::newRow("no line at all: as --status")
            << "fehlt" << QStringList{} << QStringList{"UNKNOWN - *"} << 3;
        // A share that is not mounted must not drop the line from the check.
        QTest::newRow("a line whose folder is gone is told")
            << "ok" << QStringList{"weg=kritisch"} << QStringList{"UNKNOWN - weg", "OK - *"} << 3;
    }
    void alle()
    {
        QFETCH(QString, standard);
        QFETCH(QStringList, linien);
        QFETCH(QStringList, zeilen);
        QFETCH(int, code);
        QVERIFY(Linie(QString(), standard));
        for (const QString& l : linien) {
            const QString ordner = m_ordner->Pfad(l.section(u'=', 0, 0)) + u'/';
            QVERIFY(Linie(ordner, l.section(u'=', 1)));
            if (l.startsWith(QLatin1String("weg=")))
                QVERIFY(QDir(ordner).removeRecursively());
        }
        QCOMPARE(Aufruf({QStringLiteral("--status"), QStringLiteral("--alle")}), code);
        const QStringList aus = m_ausText.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(aus.size(), zeilen.size());
        const QString basis = m_ordner->Pfad(QString());
        // The default line is named after its folder, as any other.
        const QString standardName = QDir(basis).dirName();
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            const QString stufe = zeilen[i].section(QStringLiteral(" - "), 0, 0);
            QString name = zeilen[i].section(QStringLiteral(" - "), 1);
            const QString ordner = name == u'*' ? basis + u'/' : basis + u'/' + name + u'/';
            if (name == u'*')
                name = standardName;
            const QString vorne =
                QStringLiteral("SAGOTRON %1 - %2 (%3): ").arg(stufe, name, ordner);
            QVERIFY2(aus[i].startsWith(vorne), qPrintable(m_ausText + vorne));
            // Each line is a whole check: its performance data after its own bar.
            QCOMPARE(aus[i].contains(QStringLiteral(" | naechster_wechsel=")), stufe != "UNKNOWN");
        }
    }

    // The line's own name is used, and --ordner checks just that line, in
    // any spelling, without making its folder.
    void eineLinie()
    {
        const QString ordner = m_ordner->Pfad(QStringLiteral("Praxis Süd")) + u'/';
        QVERIFY(Linie(QString(), QStringLiteral("ok")));
        QVERIFY(Linie(ordner, QStringLiteral("kritisch"), QStringLiteral("Empfang")));
        QCOMPARE(Aufruf({QStringLiteral("--status"), QStringLiteral("--alle")}), 2);
        QVERIFY2(
            m_ausText.startsWith(QStringLiteral("SAGOTRON CRITICAL - Empfang (%1): ").arg(ordner)),
            qPrintable(m_ausText));
        QCOMPARE(Aufruf({QStringLiteral("--status"), QStringLiteral("--ordner"),
                         m_ordner->Pfad(QStringLiteral("Praxis Süd/../Praxis Süd"))}),
                 2);
        QVERIFY2(m_ausText.startsWith(QStringLiteral("SAGOTRON CRITICAL - Jetzt: ")),
                 qPrintable(m_ausText));
        QVERIFY(m_ausText.contains(QStringLiteral("Sagotron läuft nicht")));
        QCOMPARE(Aufruf({QStringLiteral("--status")}), 0);
        const QString neu = m_ordner->Pfad(QStringLiteral("neu"));
        QCOMPARE(Aufruf({QStringLiteral("--status"), QStringLiteral("--ordner=") + neu}), 3);
        QVERIFY2(m_ausText.contains(QStringLiteral("nicht vorhanden")), qPrintable(m_ausText));
        QVERIFY(!QFileInfo::exists(neu));
    }

    // The window's line: made at its first start and set for the process;
    // one that cannot be made gives its reason for the box and exit 1.
    void fensterAufruf()
    {
        QString fehlerText, grund;
        QTextStream fehler(&fehlerText);
        const QString neu = m_ordner->Pfad(QStringLiteral("neu/linie b"));
        QCOMPARE(PruefeFensterAufruf({QStringLiteral("sagotron"), QStringLiteral("--ordner"), neu},
                                     fehler, &grund),
                 -1);
        QVERIFY(QFileInfo(neu).isDir());
        QCOMPARE(AktuelleLinie(), *LinienOrdner(neu));
        QCOMPARE(SettingsFileName(), neu + QStringLiteral("/Sagotron.INI"));
        QCOMPARE(grund, QString());
        SetzeLinie(QString());
        // The default folder in another spelling is the default line, and not made.
        QCOMPARE(PruefeFensterAufruf(
                     {QStringLiteral("sagotron"),
                      QStringLiteral("--ordner=") + m_ordner->Pfad(QStringLiteral("neu/.."))},
                     fehler, &grund),
                 -1);
        QCOMPARE(AktuelleLinie(), QString());
        // No one may make folders in /proc, not even root.
        QCOMPARE(PruefeFensterAufruf({QStringLiteral("sagotron"), QStringLiteral("--ordner"),
                                      QStringLiteral("/proc/sagotron-linie/b")},
                                     fehler, &grund),
                 1);
        fehler.flush();
        QVERIFY2(grund.startsWith(QStringLiteral("Der Ordner /proc/sagotron-linie/b/ kann nicht "
                                                 "angelegt werden: ")),
                 qPrintable(grund));
        QCOMPARE(fehlerText, grund + u'\n');
    }

    void falscherAufruf_data()
    {
        QTest::addColumn<QStringList>("optionen");
        QTest::addColumn<QString>("grund");
        QTest::newRow("--alle without --status")
            << QStringList{"--alle"} << "--alle gilt nur mit --status und ohne --ordner.";
        QTest::newRow("--alle with --ordner") << QStringList{"--status", "--alle", "--ordner", "x"}
                                              << "--alle gilt nur mit --status und ohne --ordner.";
        QTest::newRow("a file for a folder")
            << QStringList{"--status", "--ordner", "@datei"} << "ist kein Ordner.";
        QTest::newRow("empty folder")
            << QStringList{"--planmaessig", "--ordner", ""} << "Kein Ordner angegeben.";
        QTest::newRow("without a value") << QStringList{"--status", "--ordner"} << "ordner";
    }
    void falscherAufruf()
    {
        QFETCH(QStringList, optionen);
        QFETCH(QString, grund);
        QVERIFY(SchreibeDatei(m_ordner->Pfad(QStringLiteral("datei")), "x"));
        optionen.replaceInStrings(QStringLiteral("@"), m_ordner->Pfad(QString()) + u'/');
        QCOMPARE(Aufruf(optionen), 1);
        QCOMPARE(m_ausText, QString());
        QVERIFY2(m_fehlerText.contains(grund), qPrintable(m_fehlerText));
    }
};

QTEST_GUILESS_MAIN(TstLinienstatus)
#include "tst_linienstatus.moc"
