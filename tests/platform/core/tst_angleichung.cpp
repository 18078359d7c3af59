/*
 * Synthesises WAV files of known level, converts them with levelling switched on and measures the
 * result by reading the finished file. Three slots run the whole conversion through WandleUm;
 * imSpeicher drives TUmwandlung block by block and writes the bytes it gets to disk before reading
 * them back. Those three share m_dir, which lives as long as the test object, so they keep to
 * different file names; imSpeicher has a folder of its own because it checks the listing.
 */
#include "platform/core/Klang.h"
#include "platform/core/Umwandlung.h"

#include "support/Tondatei.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// "auf gleiche Lautheit bringen": whatever the source's level, the result
// measures the target loudness, its true peak stays under the ceiling, and
// no sample reaches full scale.
class TstAngleichung : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void angeglichen_data()
    {
        QTest::addColumn<QString>("quelle");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<double>("lufs"); // expected, ±0.5
        // The source is always 44100 Hz stereo, so the two 8000 Hz mono targets also cover
        // resampling and mixing down, while the last one keeps rate and channels.
        for (const char* ziel : {"WAV PCM_16 8000 1", "WAV ALAW 8000 1", "WAV PCM_16 44100 2"}) {
            QTest::addRow("quiet, %s", ziel) << "leise" << ziel << -20.0;
            QTest::addRow("loud, %s", ziel) << "laut" << ziel << -20.0;
            // Short loud bursts in a quiet tone: the gain would lift them
            // over the ceiling; the limiter holds them.
            QTest::addRow("bursts, %s", ziel) << "knack" << ziel << -20.0;
        }
        QTest::addRow("other target") << "leise"
                                      << "WAV PCM_16 8000 1" << -16.0;
    }
    void angeglichen()
    {
        QFETCH(QString, quelle);
        QFETCH(QString, ziel);
        QFETCH(double, lufs);
        const QString ein = Pfad(quelle + QStringLiteral(".wav"));
        // 3 * rate is 132300 frames, and rate / 200 truncates to 220 frames for a burst.
        const int rate = 44100;
        const bool ok = SchreibeFrames(ein, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, 3 * rate,
                                       [&](sf_count_t i, int) {
                                           const double t = double(i) / rate;
                                           // The two sines never sum past 1.5, so the loud source
                                           // stays within 0.6 * 1.5 = 0.9 and is not clipped
                                           // before the conversion starts.
                                           const double ton = std::sin(2 * M_PI * 440 * t) +
                                                              0.5 * std::sin(2 * M_PI * 1300 * t);
                                           if (quelle == u"leise")
                                               return 0.01 * ton;
                                           if (quelle == u"laut")
                                               return 0.6 * ton;
                                           // 5 ms twenty dB over the rest, once a second, as a
                                           // plosive.
                                           return i % rate < rate / 200 ? 0.5 * ton : 0.05 * ton;
                                       });
        QVERIFY(ok);
        const QString aus = Pfad(quelle + QStringLiteral("-aus.wav"));
        // Rows with the same source share this name. A result left by an earlier row could
        // otherwise be measured in place of the new one.
        QFile::remove(aus);
        TAngleichung a;
        a.An = true;
        a.Lufs = lufs;
        const TResult<> r = WandleUm(ein, aus, TTonformat::AusSchluessel(ziel), {}, a);
        QVERIFY2(r, qPrintable(r.Failure().Text));
        const TKlangMessung m = MissKlang(aus);
        QVERIFY(m.Ok);
        QVERIFY2(std::fabs(m.Lautheit - lufs) < 0.5, qPrintable(QString::number(m.Lautheit)));
        QVERIFY2(m.Spitze <= -1.0, qPrintable(QString::number(m.Spitze)));
        // The comparison is relative, so against 0.0 only an exact zero passes.
        QCOMPARE(m.AmAnschlag, 0.0);
        // One frame too many or too few at 8000 Hz would shift this by 0.000125 s and fail, so
        // resampler and limiter must keep the length exactly.
        QCOMPARE(m.Dauer, 3.0);
    }

    // Silence has no loudness to bring anywhere: it stays silence.
    void stilleBleibt()
    {
        const QString ein = Pfad("still.wav"), aus = Pfad("still-aus.wav");
        QVERIFY(SchreibeFrames(ein, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000,
                               [](sf_count_t, int) { return 0.0; }));
        TAngleichung a;
        a.An = true;
        QVERIFY(WandleUm(ein, aus, TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1")),
                         {}, a));
        const TKlangMessung m = MissKlang(aus);
        QVERIFY(m.Ok);
        // A peak of zero is minus infinity in decibels; a single sample other than zero would make
        // it finite.
        QVERIFY(std::isinf(m.Spitze));
    }

    // Both passes count towards the progress, which only rises.
    void fortschritt()
    {
        const QString ein = Pfad("lang.wav"), aus = Pfad("lang-aus.wav");
        QVERIFY(SchreibeTon(ein, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4.0, 697.0, {0.1}));
        TAngleichung a;
        a.An = true;
        QList<double> anteile;
        QVERIFY(WandleUm(
            ein, aus, TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1")),
            [&](double x) {
                anteile << x;
                return true;
            },
            a));
        QVERIFY(std::is_sorted(anteile.begin(), anteile.end()));
        // Must come before first() and last(), which need a list that is not empty.
        QVERIFY(anteile.size() > 4);
        QVERIFY(anteile.first() < 0.5 && anteile.last() > 0.5);
    }

    // Into memory, as the telephone preview plays it: a whole WAV file in
    // the target format, and nothing in any folder.
    void imSpeicher()
    {
        QTemporaryDir dir;
        const QString ein = dir.filePath(QStringLiteral("ein.wav"));
        QVERIFY(SchreibeTon(ein, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.0, 697.0, {0.01}));
        TUmwandlung u;
        TAngleichung a;
        a.An = true;
        QVERIFY(u.Beginne(ein, QString(),
                          TTonformat::AusSchluessel(QStringLiteral("WAV ALAW 8000 1")), a));
        // Starting at Weiter makes the loop run at least once. It ends on any other state, so the
        // check after it tells success from failure.
        TUmwandlung::TStand s = TUmwandlung::Weiter;
        while (s == TUmwandlung::Weiter)
            s = u.WandleBlock();
        QCOMPARE(s, TUmwandlung::Fertig);
        // Hidden files are listed too, so a leftover temporary file would show. The check has to
        // precede zurueck.wav, which goes into the same folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ein.wav"});
        const QString zurueck = dir.filePath(QStringLiteral("zurueck.wav"));
        QFile f(zurueck);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(u.Speicher());
        f.close();
        const TResult<TTonLesung> l = LiesTonformat(zurueck);
        QVERIFY(l);
        QCOMPARE(l->Format.Schluessel(), QStringLiteral("WAV ALAW 8000 1"));
        QCOMPARE(l->Frames, std::int64_t(8000));
        // Lufs is left unset here, so this also pins the default target at -20.
        QVERIFY(std::fabs(MissKlang(zurueck).Lautheit + 20.0) < 0.5);
    }
};

QTEST_GUILESS_MAIN(TstAngleichung)
#include "tst_angleichung.moc"
