/*
 * Checks how measured loudness, peak, clipping, edge silence and length turn into a verdict with
 * German sentences, and when a verdict is reused instead of measured again. The table test hands
 * made-up measurements straight to BewerteKlang, so the limits are tested without audio. The other
 * tests write real WAV tones into a temporary directory and go through PruefeKlang and
 * LautheitsSpanne, which take paths.
 */
#include "schedule/Klangbefund.h"

#include "support/Tondatei.h"

#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

// The judgement of a measurement, and the memory that spares the minute
// tick from reading audio again.
class TstKlangbefund : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The tests share one directory, so names must not collide; spanne relies on no test creating
    // fehlt.wav.
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }

    // pegel is a linear peak amplitude, not decibels: 0.1 lies 20 dB below full scale and 0.0
    // writes pure silence.
    bool Ton(const QString& pfad, double pegel, double sekunden = 1.0)
    {
        return SchreibeFrames(pfad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                              sf_count_t(sekunden * 8000), [pegel](sf_count_t i, int) {
                                  // At 8000 Hz a 1000 Hz tone has eight samples per period, and
                                  // sample 2 falls on sin(π/2) = 1, so the peak really reaches
                                  // pegel.
                                  return pegel * std::sin(2.0 * M_PI * 1000.0 * double(i) / 8000);
                              });
    }

private slots:
    void bewertung_data()
    {
        QTest::addColumn<double>("lufs");
        QTest::addColumn<double>("spitze");
        QTest::addColumn<double>("anschlag");
        QTest::addColumn<double>("vorn");
        QTest::addColumn<double>("hinten");
        QTest::addColumn<double>("dauer");
        QTest::addColumn<bool>("still");
        QTest::addColumn<QString>("grund");
        const double keine = -std::numeric_limits<double>::infinity();
        QTest::newRow("fine") << -20.0 << -3.0 << 0.0 << 0.5 << 0.5 << 10.0 << false << "";
        QTest::newRow("no gated block") << keine << keine << 0.0 << 0.3 << 0.3 << 0.3 << true
                                        << "Die Ansage ist still (unter −60 LUFS).";
        // Once an announcement counts as silent, the 700 s of silence at its ends are not reported
        // as well, but its length still is: 700 / 60 = 11.67, shown as 11,7.
        QTest::newRow("nearly silent, long")
            << -61.0 << -50.0 << 0.0 << 700.0 << 700.0 << 700.0 << true
            << "Die Ansage ist still (unter −60 LUFS). Die Ansage ist länger als 10 Minuten "
               "(11,7 min).";
        // Pins the rounding too: −40.25 is shown as −40,3, away from zero.
        QTest::newRow("very quiet") << -40.25 << -20.0 << 0.0 << 0.0 << 0.0 << 5.0 << false
                                    << "Die Ansage ist sehr leise (−40,3 LUFS, unter −35 LUFS).";
        QTest::newRow("very loud") << -8.0 << -0.5 << 0.0 << 0.0 << 0.0 << 5.0 << false
                                   << "Die Ansage ist sehr laut (−8,0 LUFS, über −10 LUFS).";
        // The peak of 1.2 is over 0 dBTP as well, yet only the share of clipped samples is named;
        // the peak sentence appears when that share is 0.
        QTest::newRow("clipped samples")
            << -14.0 << 1.2 << 0.02 << 0.0 << 0.0 << 5.0 << false
            << "Die Ansage ist übersteuert (2,0 % der Werte am Anschlag).";
        QTest::newRow("true peak over 0 dBTP")
            << -14.0 << 0.4 << 0.0 << 0.0 << 0.0 << 5.0 << false
            << "Die Ansage ist übersteuert (Spitze 0,4 dBTP, über 0 dBTP).";
        QTest::newRow("silence at both ends")
            << -20.0 << -3.0 << 0.0 << 5.0 << 2.5 << 10.0 << false
            << "Die Ansage beginnt mit 5,0 s Stille. Die Ansage endet mit 2,5 s Stille.";
        // The limit itself still passes; only more than 2 s is reported.
        QTest::newRow("2 s of silence are allowed")
            << -20.0 << -3.0 << 0.0 << 2.0 << 2.0 << 10.0 << false << "";
        // One second over the limit is enough, although 601 / 60 = 10.02 is shown as 10,0.
        QTest::newRow("over 10 minutes") << -20.0 << -3.0 << 0.0 << 0.0 << 0.0 << 601.0 << false
                                         << "Die Ansage ist länger als 10 Minuten (10,0 min).";
    }
    void bewertung()
    {
        QFETCH(double, lufs);
        QFETCH(double, spitze);
        QFETCH(double, anschlag);
        QFETCH(double, vorn);
        QFETCH(double, hinten);
        QFETCH(double, dauer);
        QFETCH(bool, still);
        QFETCH(QString, grund);
        TKlangMessung m;
        m.Ok = true;
        m.Lautheit = lufs;
        m.Spitze = spitze;
        m.AmAnschlag = anschlag;
        m.StilleVorn = vorn;
        m.StilleHinten = hinten;
        m.Dauer = dauer;
        const TKlangBefund b = BewerteKlang(m);
        QVERIFY(b.Gemessen);
        QCOMPARE(b.Still, still);
        QCOMPARE(b.Grund(), grund);
        QCOMPARE(b.Problem(), !grund.isEmpty());
        // A measurement left at its defaults must not raise a problem.
        QVERIFY(!BewerteKlang(TKlangMessung()).Problem());
    }

    // Measured once while the file stays as it is: the same size and time
    // with other bytes are not read again; a new time is.
    void gemerkt()
    {
        const QString p = Pfad("ansage.wav");
        QVERIFY(Ton(p, 0.1));
        const TKlangBefund vorher = PruefeKlang(p);
        QVERIFY(vorher.Gemessen);
        QVERIFY(!vorher.Problem());
        struct stat st
        {
        };
        // The times must be taken before the file is rewritten, since writing changes them.
        QCOMPARE(stat(QFile::encodeName(p).constData(), &st), 0);
        QVERIFY(Ton(p, 0.0)); // silence of the same length
        // utimensat expects the access time first, then the modification time.
        const timespec zeiten[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(p).constData(), zeiten, 0), 0);
        // The file now holds silence, so a verdict without a problem can only come from memory.
        QVERIFY(!PruefeKlang(p).Problem());
        // Only the modification time moves, by one second; size and content stay as they were.
        const timespec spaeter[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
        QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(p).constData(), spaeter, 0), 0);
        QVERIFY(PruefeKlang(p).Still);
        QVERIFY(QFile::remove(p));
        QVERIFY(!PruefeKlang(p).Gemessen);
    }

    // The spread of the plan's loudness leaves silent and missing files out.
    void spanne()
    {
        QVERIFY(Ton(Pfad("a.wav"), 0.1));  // -20 LUFS
        QVERIFY(Ton(Pfad("b.wav"), 0.05)); // -26 LUFS
        QVERIFY(Ton(Pfad("c.wav"), 0.0));  // silent
        double lo = 0, hi = 0;
        const double s = LautheitsSpanne(
            {Pfad("a.wav"), Pfad("b.wav"), Pfad("c.wav"), Pfad("fehlt.wav"), Pfad("a.wav")}, &lo,
            &hi);
        // Half the amplitude is 20 · log10(0.1 / 0.05) = 6.02 dB quieter. The list also names
        // a.wav twice, which must not change the spread.
        QVERIFY2(std::fabs(s - 6.02) < 0.1, qPrintable(QString::number(s)));
        QVERIFY(std::fabs(hi + 20.0) < 0.2);
        // With a single audible file there is nothing to compare, so the spread is 0; the two
        // output pointers may be omitted.
        QCOMPARE(LautheitsSpanne({Pfad("a.wav"), Pfad("c.wav")}), 0.0);
    }
};

QTEST_GUILESS_MAIN(TstKlangbefund)
#include "tst_klangbefund.moc"
