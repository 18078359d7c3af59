#include "platform/core/Klang.h"

#include "support/Dateiinhalt.h"
#include "support/Tondatei.h"

#include <QTemporaryDir>
#include <QtTest>
#include <ebur128.h>
#include <limits>
#include <sys/stat.h>

// Loudness, peaks and silence measured from real files, against what the
// signals are known to measure.
class TstKlang : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Pfad(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void messung_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<double>("lufs"); // -inf: none
        QTest::addColumn<double>("spitze");
        QTest::addColumn<double>("anschlag");
        QTest::addColumn<double>("vorn");
        QTest::addColumn<double>("hinten");
        QTest::addColumn<double>("dauer");
        const double keine = -std::numeric_limits<double>::infinity();
        // A 1 kHz sine at -20 dBFS is -20 LUFS on two speakers, and a mono
        // file is heard as its stereo copy.
        QTest::newRow("mono 8 kHz") << "mono" << -20.0 << -20.0 << 0.0 << 0.0 << 0.0 << 2.0;
        QTest::newRow("stereo 44.1 kHz") << "stereo" << -20.0 << -20.0 << 0.0 << 0.0 << 0.0 << 2.0;
        // One channel of eight: each counts once.
        QTest::newRow("8 channels, the last one sounds")
            << "acht" << -23.0 << -20.0 << 0.0 << 0.0 << 0.0 << 2.0;
        QTest::newRow("digital silence") << "stille" << keine << keine << 0.0 << 3.0 << 3.0 << 3.0;
        QTest::newRow("1 sample") << "eins" << keine << -6.0 << 0.0 << 0.0 << 0.0 << 1.0 / 8000;
        // NaN is silence and Inf full scale: 80 of 16000 samples.
        QTest::newRow("NaN and Inf") << "nan" << -17.0 << 0.0 << 0.005 << 0.0 << 0.0 << 2.0;
        QTest::newRow("silence around a tone")
            << "rand" << -20.0 << -20.0 << 0.0 << 3.0 << 2.5 << 6.5;
        QTest::newRow("square wave at full scale")
            << "eckig" << 3.0 << 0.0 << 1.0 << 0.0 << 0.0 << 2.0;
    }
    void messung()
    {
        QFETCH(QString, art);
        QFETCH(double, lufs);
        QFETCH(double, spitze);
        QFETCH(double, anschlag);
        QFETCH(double, vorn);
        QFETCH(double, hinten);
        QFETCH(double, dauer);
        const double a = 0.1; // -20 dBFS
        auto sinus = [a](sf_count_t i, int rate) {
            return a * std::sin(2.0 * M_PI * 1000.0 * double(i) / rate);
        };
        const QString p = Pfad(art + QStringLiteral(".wav"));
        const int pcm = SF_FORMAT_WAV | SF_FORMAT_PCM_16, flt = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        bool ok = false;
        if (art == u"mono")
            ok = SchreibeFrames(p, pcm, 8000, 1, 16000,
                                [&](sf_count_t i, int) { return sinus(i, 8000); });
        else if (art == u"stereo")
            ok = SchreibeFrames(p, pcm, 44100, 2, 88200,
                                [&](sf_count_t i, int) { return sinus(i, 44100); });
        else if (art == u"acht")
            ok = SchreibeFrames(p, pcm, 48000, 8, 96000, [&](sf_count_t i, int c) {
                return c == 7 ? sinus(i, 48000) : 0.0;
            });
        else if (art == u"stille")
            ok = SchreibeFrames(p, pcm, 8000, 1, 24000, [](sf_count_t, int) { return 0.0; });
        else if (art == u"eins")
            ok = SchreibeFrames(p, pcm, 8000, 1, 1, [](sf_count_t, int) { return 0.5; });
        else if (art == u"nan")
            ok = SchreibeFrames(p, flt, 8000, 1, 16000, [&](sf_count_t i, int) {
                if (i % 200 == 7)
                    return std::numeric_limits<double>::quiet_NaN();
                if (i % 200 == 107)
                    return i % 400 == 107 ? std::numeric_limits<double>::infinity()
                                          : -std::numeric_limits<double>::infinity();
                return sinus(i, 8000);
            });
        else if (art == u"rand")
            ok = SchreibeFrames(p, pcm, 8000, 1, 52000, [&](sf_count_t i, int) {
                return i >= 24000 && i < 32000 ? sinus(i, 8000) : 0.0;
            });
        else if (art == u"eckig")
            ok = SchreibeFrames(p, flt, 8000, 1, 16000,
                                [](sf_count_t i, int) { return (i / 4) % 2 ? 1.0 : -1.0; });
        QVERIFY(ok);

        const TKlangMessung m = MissKlang(p);
        QVERIFY2(m.Ok, qPrintable(m.Fehler));
        if (std::isinf(lufs))
            QVERIFY(std::isinf(m.Lautheit) && m.Lautheit < 0);
        else if (art == u"eckig")
            QVERIFY(m.Lautheit > -10.0); // far too loud; the exact figure is the filter's
        else if (art == u"nan" || art == u"rand")
            // The peaks add as much as the tone; blocks over the edges hold less of it.
            QVERIFY2(std::fabs(m.Lautheit - lufs) < 1.5, qPrintable(QString::number(m.Lautheit)));
        else
            QVERIFY2(std::fabs(m.Lautheit - lufs) < 0.2, qPrintable(QString::number(m.Lautheit)));
        if (std::isinf(spitze))
            QVERIFY(std::isinf(m.Spitze) && m.Spitze < 0);
        else if (art == u"eckig" || art == u"nan")
            QVERIFY(m.Spitze >= 0.0); // full scale, and between the samples beyond
        else
            // The oversampled peak may lie a little above the samples.
            QVERIFY2(m.Spitze >= spitze - 0.1 && m.Spitze < spitze + 0.7,
                     qPrintable(QString::number(m.Spitze)));
        QVERIFY2(std::fabs(m.AmAnschlag - anschlag) < 1e-9,
                 qPrintable(QString::number(m.AmAnschlag)));
        QVERIFY2(std::fabs(m.StilleVorn - vorn) < 0.01, qPrintable(QString::number(m.StilleVorn)));
        QVERIFY2(std::fabs(m.StilleHinten - hinten) < 0.01,
                 qPrintable(QString::number(m.StilleHinten)));
        QCOMPARE(m.Dauer, dauer);
    }

    // Files libsndfile reads as 16-bit samples are measured as they are:
    // exactly as their samples read as float, at the edges of silence
    // (32 and 33 of 32768) and of full scale (32767) too. The peak between
    // the samples is looked for from a sample of -6 dBFS on: the highest a
    // sample just below can give (alternating samples with one repeated)
    // stays under 0 dBTP, one a little above is found beyond it.
    void ganzzahlig_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("kanaele");
        QTest::addColumn<QString>("art");
        const int wav = SF_FORMAT_WAV;
        QTest::newRow("16-bit at the thresholds")
            << (wav | SF_FORMAT_PCM_16) << 8000 << 1 << "rand";
        QTest::newRow("16-bit stereo, one channel clipped")
            << (wav | SF_FORMAT_PCM_16) << 44100 << 2 << "anschlag";
        QTest::newRow("8-bit") << (wav | SF_FORMAT_PCM_U8) << 8000 << 1 << "ton";
        QTest::newRow("A-law") << (wav | SF_FORMAT_ALAW) << 8000 << 1 << "ton";
        QTest::newRow("µ-law") << (SF_FORMAT_AU | SF_FORMAT_ULAW) << 8000 << 2 << "ton";
        QTest::newRow("peak between samples, sample just below -6 dBFS")
            << (wav | SF_FORMAT_PCM_16) << 44100 << 1 << "darunter";
        QTest::newRow("peak between samples, sample at -5.34 dBFS")
            << (wav | SF_FORMAT_PCM_16) << 8000 << 1 << "darueber";
    }
    void ganzzahlig()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(int, kanaele);
        QFETCH(QString, art);
        // The worst case for the oversampling: the samples' signs are those
        // of the filter's taps around a point halfway between two samples.
        const int zwischen[12] = {-1, 1, -1, 1, -1, 1, 1, -1, 1, -1, 1, -1};
        // Two at full scale, two just below.
        const int rand[4] = {32767, -32768, 32766, -32766};
        std::vector<short> w;
        for (int i = 0; i < 3 * rate; ++i)
            for (int c = 0; c < kanaele; ++c) {
                const double ton = std::sin(2.0 * M_PI * 440.0 * i / rate);
                int v = 0;
                if (art == u"rand")
                    v = i == rate                           ? 33
                        : i >= 2 * rate && i < 2 * rate + 4 ? rand[i - 2 * rate]
                        : i % 2                             ? -32
                                                            : 32;
                else if (art == u"anschlag")
                    v = c == 1 && i % 1000 < 5 ? (i % 2 ? -32768 : 32767) : int(9000 * ton);
                else if (art == u"ton")
                    v = i > rate / 2 && i < 2 * rate ? int(12000 * ton) : 0;
                else
                    v = (art == u"darunter" ? 16383 : 17722) * zwischen[i % 12];
                w.push_back(short(v));
            }
        const QString p = Pfad(art + QString::number(format, 16) + QStringLiteral(".snd"));
        SF_INFO info{};
        info.format = format;
        info.samplerate = rate;
        info.channels = kanaele;
        SNDFILE* f = sf_open(QFile::encodeName(p).constData(), SFM_WRITE, &info);
        QVERIFY(f);
        QCOMPARE(sf_writef_short(f, w.data(), 3 * rate), sf_count_t(3 * rate));
        QCOMPARE(sf_close(f), 0);

        // The same file read as float, in the blocks of the check.
        f = sf_open(QFile::encodeName(p).constData(), SFM_READ, &info);
        QVERIFY(f);
        TKlangMesser messer;
        QVERIFY(messer.Beginne(kanaele, rate));
        std::vector<float> block(size_t(16384 * kanaele));
        for (sf_count_t n; (n = sf_readf_float(f, block.data(), 16384)) > 0;)
            messer.Fuege(block.data(), size_t(n));
        sf_close(f);
        const TKlangMessung soll = messer.Ergebnis();

        const TKlangMessung m = MissKlang(p);
        QVERIFY2(m.Ok, qPrintable(m.Fehler));
        QCOMPARE(m.Lautheit, soll.Lautheit);
        QCOMPARE(m.Spitze, soll.Spitze);
        QCOMPARE(m.Abtastspitze, soll.Abtastspitze);
        QCOMPARE(m.AmAnschlag, soll.AmAnschlag);
        QCOMPARE(m.StilleVorn, soll.StilleVorn);
        QCOMPARE(m.StilleHinten, soll.StilleHinten);
        QCOMPARE(m.Dauer, soll.Dauer);
        if (art == u"rand") {
            QCOMPARE(m.StilleVorn, 1.0);
            QCOMPARE(m.StilleHinten, (rate - 4.0) / rate);
            QCOMPARE(m.AmAnschlag, 2.0 / (3 * rate));
        } else if (art == u"darunter" || art == u"darueber") {
            // libebur128's own true peak of every sample.
            ebur128_state* st =
                ebur128_init(1, static_cast<unsigned long>(rate), EBUR128_MODE_TRUE_PEAK);
            QVERIFY(st);
            ebur128_add_frames_short(st, w.data(), w.size());
            double tp = 0.0;
            ebur128_true_peak(st, 0, &tp);
            ebur128_destroy(&st);
            const double dbtp = 20.0 * std::log10(tp);
            QVERIFY2(art == u"darunter" ? dbtp < 0.0 && m.Spitze < 0.0
                                        : dbtp > 0.0 && m.Spitze > 0.0,
                     qPrintable(QStringLiteral("%1 %2").arg(dbtp).arg(m.Spitze)));
        }
    }

    // What is no sound is not measured, and a FIFO does not block.
    void keinTon()
    {
        QVERIFY(SchreibeDatei(Pfad("kaputt.wav"), QByteArray(300, 'k')));
        QVERIFY(!MissKlang(Pfad("kaputt.wav")).Ok);
        QVERIFY(!MissKlang(Pfad("fehlt.wav")).Ok);
        QCOMPARE(mkfifo(QFile::encodeName(Pfad("fifo.wav")).constData(), 0600), 0);
        const TKlangMessung m = MissKlang(Pfad("fifo.wav"));
        QVERIFY(!m.Ok);
        QVERIFY(!m.Fehler.isEmpty());
    }

    // A file cut short after its header promised more: what is there is
    // measured, and libsndfile's own count of frames is believed.
    void abgeschnitten()
    {
        const QString p = Pfad("lang.wav");
        QVERIFY(SchreibeFrames(p, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 16000,
                               [](sf_count_t i, int) { return 0.1 * std::sin(double(i)); }));
        QFile f(p);
        QVERIFY(f.resize(44 + 8000 * 2));
        const TKlangMessung m = MissKlang(p);
        QVERIFY(m.Ok);
        QCOMPARE(m.Dauer, 1.0);
    }
};

QTEST_GUILESS_MAIN(TstKlang)
#include "tst_klang.moc"
