/*
 * Checks three small pieces of logic behind a window: whether a plan is still as saved, which
 * state the tray shows, and what a switching step reports. The record of the saved plan is taken
 * with Merken() and then asked with Gleich(), while the test changes one thing at a time. The tray
 * test feeds in flags and expects the most urgent one to win. The report gets the state before the
 * step in its constructor and the state after it in Nachher(). Files are written to a temporary
 * directory.
 */
#include "schedule/Fensterstand.h"
#include "support/Dateien.h"
#include "support/Tondatei.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The entries share one weekday and differ only in their announcement, so a mismatch between two
// plans comes from the announcement or the number of entries.
TEintragListe Plan(const QStringList& ansagen)
{
    TEintragListe l;
    for (const QString& a : ansagen) {
        auto e = std::make_unique<TEintrag>();
        e->Tage[2] = true;
        e->Ansage = a;
        l.push_back(std::move(e));
    }
    return l;
}

} // namespace

class TstFensterstand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Pfad(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    // The record says "as saved" only for the same profile, entries and
    // exceptions in a file nobody wrote since.
    void gespeicherterPlan()
    {
        const QString datei = Pfad("Sagotron.INI");
        QVERIFY(SchreibeDatei(datei, "[P]\nLines=1\n"));
        TEintragListe plan = Plan({QStringLiteral("/a.wav")});
        // One default exception, so that an empty list further down is a real difference.
        TAusnahmeListe ausnahmen(1);
        const QString p = QStringLiteral("P");
        TGespeicherterPlan g;
        QVERIFY(!g.Gleich(datei, p, plan, ausnahmen));
        g.Merken(datei, p, plan, ausnahmen);
        QVERIFY(g.Gleich(datei, p, plan, ausnahmen));
        QVERIFY(!g.Gleich(datei, QStringLiteral("Q"), plan, ausnahmen));
        QVERIFY(!g.Gleich(datei, p, Plan({QStringLiteral("/b.wav")}), ausnahmen));
        QVERIFY(!g.Gleich(datei, p, Plan({QStringLiteral("/a.wav"), QStringLiteral("/a.wav")}),
                          ausnahmen));
        QVERIFY(!g.Gleich(datei, p, plan, TAusnahmeListe()));
        // An entry changed in place after the record is no longer as saved.
        plan[0]->Start = 0.5;
        // The entry was changed through the pointer in the list, so the record must hold its own
        // copy of the values. Setting Start back makes them equal again: values are compared, not
        // a "changed" flag.
        QVERIFY(!g.Gleich(datei, p, plan, ausnahmen));
        plan[0]->Start = 0.0;
        QVERIFY(g.Gleich(datei, p, plan, ausnahmen));
        g.Vergessen();
        QVERIFY(!g.Gleich(datei, p, plan, ausnahmen));
        g.Merken(datei, p, plan, ausnahmen);
        // Another program wrote the file.
        QVERIFY(SchreibeDatei(datei, "[P]\nLines=1\n\n"));
        QVERIFY(!g.Gleich(datei, p, plan, ausnahmen));
        // A file that cannot be looked at records nothing.
        g.Merken(Pfad("fehlt.INI"), p, plan, ausnahmen);
        QVERIFY(!g.Gleich(Pfad("fehlt.INI"), p, plan, ausnahmen));
    }

    void trayZustand_data()
    {
        // Order of urgency: fehlt, falsch, sofort, leer. Each row drops the most urgent flag of
        // the row before, so the next one has to show.
        QTest::addColumn<bool>("fehlt");
        QTest::addColumn<bool>("falsch");
        QTest::addColumn<bool>("sofort");
        QTest::addColumn<bool>("leer");
        QTest::addColumn<int>("zustand");
        QTest::newRow("all at once: the failed copy")
            << true << true << true << true << int(TTrayZustand::Fehler);
        QTest::newRow("format before switch-now")
            << false << true << true << true << int(TTrayZustand::Format);
        QTest::newRow("switch-now before nothing in place")
            << false << false << true << true << int(TTrayZustand::Sofort);
        QTest::newRow("nothing in place")
            << false << false << false << true << int(TTrayZustand::Ohne);
        QTest::newRow("in place") << false << false << false << false << int(TTrayZustand::Bereit);
    }
    void trayZustand()
    {
        QFETCH(bool, fehlt);
        QFETCH(bool, falsch);
        QFETCH(bool, sofort);
        QFETCH(bool, leer);
        QFETCH(int, zustand);
        // The four bools are matched by position alone; the compiler would not notice two of them
        // swapped.
        QCOMPARE(int(TrayZustand({fehlt, falsch, sofort, leer})), zustand);
    }

    // Only an announcement the step newly put in place is judged; the
    // switch-now the step ended is named.
    void schrittBericht()
    {
        const QString laut = Pfad("laut.wav"), still = Pfad("still.wav");
        QVERIFY(SchreibeTon(laut, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0));
        QVERIFY(SchreibeFrames(still, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000,
                               [](sf_count_t, int) { return 0.0; }));
        const TTonformat telefon = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
        // With an unknown format the checks of FormatGrund below would prove nothing.
        QVERIFY(telefon.Bekannt());

        TSchrittBericht neu(QString(), QString(), QStringLiteral("/sofort.wav"));
        neu.Nachher(QStringLiteral("/fehlt.wav"), laut, true, telefon);
        QCOMPARE(neu.FehlJetzt, QStringLiteral("/fehlt.wav"));
        QCOMPARE(neu.Haelt, laut);
        QCOMPARE(neu.SofortBeendet, QStringLiteral("/sofort.wav"));
        QVERIFY(!neu.FormatGrund.isEmpty());
        QVERIFY(neu.StillGrund.isEmpty());

        // The silent file has the wanted format, 8000 Hz mono, so only StillGrund is set. The
        // switch-now was there before, but Nachher() is told false, so it is not reported as
        // ended.
        TSchrittBericht stumm(QString(), laut, QStringLiteral("/sofort.wav"));
        stumm.Nachher(QString(), still, false, telefon);
        QVERIFY(stumm.SofortBeendet.isEmpty());
        QVERIFY(stumm.FormatGrund.isEmpty());
        QVERIFY(!stumm.StillGrund.isEmpty());

        // The same file before and after: it gets no FormatGrund, although it got one above when
        // it was new.
        TSchrittBericht geblieben(QStringLiteral("/x.wav"), laut, QString());
        geblieben.Nachher(QString(), laut, false, telefon);
        QCOMPARE(geblieben.FehlVorher, QStringLiteral("/x.wav"));
        QVERIFY(geblieben.FormatGrund.isEmpty());
        QVERIFY(geblieben.StillGrund.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstFensterstand)
#include "tst_fensterstand.moc"
