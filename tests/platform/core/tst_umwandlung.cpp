/*
 * Checks the conversion of announcements to another sound format by measuring the result: tones of
 * known pitch and level are written, converted and read back, then compared in length, frequency,
 * level, noise and header. WandleUm() converts in one call with a progress callback; TUmwandlung
 * works in steps, with Beginne() first and then WandleBlock() for as long as it returns Weiter.
 * UmwandlungsZiel() proposes the name to write to. Several tests list the folder before and after,
 * since a refused, cancelled or failed conversion must leave no file behind.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/Linie.h"
#include "platform/core/Umwandlung.h"

#include "support/Dateiinhalt.h"
#include "support/Tondatei.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <sys/stat.h>

namespace {

// The three targets are also expected values: ton_data() sends their key texts through the table,
// and ton() compares the parsed format with them again.
const TTonformat Pcm16 = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
const TTonformat Alaw = TTonformat::AusSchluessel(QStringLiteral("WAV ALAW 8000 1"));
const TTonformat Pcm8 = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_U8 8000 1"));

// fmt chunks of the plain headers: format tag, channels, rate, bytes per
// second, block align, bits (and an empty extension for A-law).
const QByteArray FmtPcm16 = QByteArray::fromHex("0100"
                                                "0100"
                                                "401f0000"
                                                "803e0000"
                                                "0200"
                                                "1000");
const QByteArray FmtAlaw = QByteArray::fromHex("0600"
                                               "0100"
                                               "401f0000"
                                               "401f0000"
                                               "0100"
                                               "0800"
                                               "0000");
const QByteArray FmtPcm8 = QByteArray::fromHex("0100"
                                               "0100"
                                               "401f0000"
                                               "401f0000"
                                               "0100"
                                               "0800");

// Two seconds are 16000 frames at 8000 Hz, of which ton() lets 16 be missing or extra. The tone of
// 697 Hz lies far below 4000 Hz, half the target rate, so resampling has to keep it.
constexpr double Sekunden = 2.0;
constexpr double Ton = 697.0;

// A float file of seven stretches of a quarter second each: NaN, +Inf,
// -Inf, +2000, -2000, and a 200 Hz tone of amplitude 1.2 and 4.0.
constexpr int Strecken = 7;
bool SchreibeUnmoeglich(const QString& pfad, int rate)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    info.samplerate = rate;
    info.channels = 1;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // This is 2000 frames at 8000 Hz and 12000 at 48000 Hz. Converted to 8000 Hz, a stretch has
    // 2000 samples in both cases, and unmoeglicheWerte() builds its offsets on that.
    const int n = rate / 4;
    std::vector<float> daten;
    const float fest[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 2000.0f, -2000.0f};
    for (float v : fest)
        daten.insert(daten.end(), size_t(n), v);
    // A quarter second holds 50 whole periods of 200 Hz, so both tones start and end near zero and
    // the jump between them is small.
    for (float a : {1.2f, 4.0f})
        for (int i = 0; i < n; ++i)
            daten.push_back(a * float(std::sin(2.0 * M_PI * 200.0 * i / rate)));
    // With one channel a frame is one sample, so daten.size() is also the number of frames. A
    // float file takes the values unscaled, which is how NaN and infinity get into it.
    const bool ok =
        sf_writef_float(f, daten.data(), sf_count_t(daten.size())) == sf_count_t(daten.size());
    // sf_close stands to the left of && so that it also runs after a short write and the handle is
    // released.
    return sf_close(f) == 0 && ok;
}

// The conversion's result as the tests read it: true, or false and why.
bool Wandle(const QString& quelle, const QString& ziel, const TTonformat& format,
            QString* fehler = nullptr, std::function<bool(double)> fortschritt = {})
{
    const TResult<> r = WandleUm(quelle, ziel, format, std::move(fortschritt));
    // The text is copied after a success as well, so a message from an earlier call does not
    // linger in fehler.
    if (fehler)
        *fehler = r.Failure().Text;
    return r.Ok();
}

QStringList Dateien(const QString& ordner)
{
    // Hidden and System are included so that a temporary file with a leading dot or a broken link
    // would show up as a leftover. QStringList::sort() then gives the same case-sensitive order
    // that nichtsHalbes() uses for the list it builds by hand.
    QStringList l = QDir(ordner).entryList(QDir::Files | QDir::Hidden | QDir::System);
    l.sort();
    return l;
}

} // namespace

// The tests create their temporary folders locally, so a listing by Dateien() shows only what the
// running test and the conversion put there. As the folder is declared before the other objects of
// a test, it is removed after they are gone.
class TestUmwandlung : public QObject
{
    Q_OBJECT
    QString Pfad(const QTemporaryDir& d, const char* name) const
    {
        return d.filePath(QLatin1String(name));
    }

private slots:
    void ton_data();
    void ton();
    void gleichesFormatBleibtBitgenau();
    void unmoeglicheWerte_data();
    void unmoeglicheWerte();
    void ditherNurBeimKuerzen();
    void rauschenBeiNeuenWerten_data();
    void rauschenBeiNeuenWerten();
    void nichtsHalbes();
    void unmoeglicheFormate();
    void quelleGeaendert_data();
    void quelleGeaendert();
    void zielName();
    void zielNameImBenutzerordner();
    void achtBitNamen();
};

void TestUmwandlung::ton_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("kanaele");
    QTest::addColumn<QString>("ziel");
    // One source file of the table. Name is only the first half of the row name, as in "A-law 8k
    // mono -> WAV PCM_16 8000 1".
    struct TEin
    {
        const char* Name;
        int Format, Rate, Kanaele;
    };
    const int W = SF_FORMAT_WAV;
    const TEin ein[] = {
        {"PCM 16 8k mono", W | SF_FORMAT_PCM_16, 8000, 1},
        {"PCM 16 11.025k mono", W | SF_FORMAT_PCM_16, 11025, 1},
        {"PCM 16 16k stereo", W | SF_FORMAT_PCM_16, 16000, 2},
        {"PCM 16 44.1k stereo", W | SF_FORMAT_PCM_16, 44100, 2},
        {"PCM 16 48k mono", W | SF_FORMAT_PCM_16, 48000, 1},
        {"PCM 24 48k stereo", W | SF_FORMAT_PCM_24, 48000, 2},
        {"PCM 32 44.1k mono", W | SF_FORMAT_PCM_32, 44100, 1},
        {"float 44.1k stereo", W | SF_FORMAT_FLOAT, 44100, 2},
        {"8 bit 11.025k mono", W | SF_FORMAT_PCM_U8, 11025, 1},
        {"8 bit 8k stereo", W | SF_FORMAT_PCM_U8, 8000, 2},
        {"A-law 8k mono", W | SF_FORMAT_ALAW, 8000, 1},
        {"mu-law 8k mono", W | SF_FORMAT_ULAW, 8000, 1},
        {"mu-law 16k stereo", W | SF_FORMAT_ULAW, 16000, 2},
    };
    // The 13 sources are crossed with the three targets, which makes 39 rows. They cover upmost
    // rates and rates already at 8000 Hz, one and two channels, and widening as well as shortening
    // of the samples.
    for (const TEin& e : ein)
        for (const QString& ziel : {Pcm16.Schluessel(), Alaw.Schluessel(), Pcm8.Schluessel()})
            QTest::addRow("%s -> %s", e.Name, qPrintable(ziel))
                << e.Format << e.Rate << e.Kanaele << ziel;
}

void TestUmwandlung::ton()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, kanaele);
    QFETCH(QString, ziel);
    const TTonformat z = TTonformat::AusSchluessel(ziel);
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "quelle.wav"), aus = Pfad(dir, "aus.wav");
    // Left 0.6, right 0.4: averaged 0.5 (-9.03 dB RMS), as the mono files.
    QVERIFY(SchreibeTon(quelle, format, rate, kanaele, Sekunden, Ton, {0.6, 0.4}));
    // A mono source holds only the first amplitude, 0.6, which gives -7.45 dB; the stereo average
    // of 0.5 gives -9.03 dB. The unequal channels expose a wrong mix: the sum would be at -3.01
    // dB, the left channel alone at -7.45 dB and the right alone at -10.97 dB, each more than the
    // allowed 0.5 dB away.
    const double erwartetDb = 20.0 * std::log10((kanaele == 1 ? 0.6 : 0.5) / std::sqrt(2.0));

    QString fehler;
    QVERIFY2(Wandle(quelle, aus, z, &fehler), qPrintable(fehler));

    const TTonInhalt t = LiesTon(aus);
    QVERIFY(t.Ok);
    QCOMPARE(t.Info.samplerate, 8000);
    QCOMPARE(t.Info.channels, 1);
    QCOMPARE(t.Info.format, z.Container | z.Kodierung);
    // The chunk is compared byte for byte, so an extensible header fails here even when the
    // samples are right. The last branch stands for A-law, the only target left, so a fourth
    // target needs a branch of its own.
    QCOMPARE(FmtChunk(aus), z == Pcm16 ? FmtPcm16 : z == Pcm8 ? FmtPcm8 : FmtAlaw);
    // Length within 1 ms per second, frequency within 1 %, level within 0.5 dB.
    QVERIFY2(std::abs(double(t.Info.frames) / 8000.0 - Sekunden) <= 0.001 * Sekunden,
             qPrintable(QString::number(t.Info.frames)));
    // One per cent of 697 Hz is 6.97 Hz, so a wrong rate in the header or a skipped resampling
    // lands far outside.
    const double f = Frequenz(t.Kanal0, 8000);
    QVERIFY2(std::abs(f - Ton) <= 0.01 * Ton, qPrintable(QString::number(f)));
    const double db = PegelDb(t.Kanal0, 8000);
    QVERIFY2(std::abs(db - erwartetDb) <= 0.5, qPrintable(QString::number(db)));
}

void TestUmwandlung::gleichesFormatBleibtBitgenau()
{
    // Nothing to resample, mix or shorten: every sample comes out as it went
    // in (no dither, no scaling off by one step).
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "quelle.wav"), aus = Pfad(dir, "aus.wav");
    // The amplitude is close to full scale on purpose: a factor of 32767/32768 would shift the
    // peaks by about one step there, while in a quiet tone it would mostly vanish in the rounding.
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, Ton, {0.99}));
    QVERIFY(Wandle(quelle, aus, Pcm16));
    const QByteArray a = LiesDatei(quelle), b = LiesDatei(aus);
    QCOMPARE(b.size(), a.size());
    // One second of 8000 samples with two bytes each is 16000 bytes, the whole of the sound data
    // at the end of the file. The headers are compared only through the total size.
    QCOMPARE(b.right(16000), a.right(16000));
}

void TestUmwandlung::unmoeglicheWerte_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("ziel");
    // At 8000 Hz the values reach the target coding without resampling, at 48000 Hz they go
    // through the filter first. The float target matters most for the clipping: it could store
    // 2000 as it is, so the limit cannot come from the coding.
    for (int rate : {8000, 48000})
        for (const char* ziel : {"WAV ULAW 8000 1", "WAV ALAW 8000 1", "WAV PCM_16 8000 1",
                                 "WAV PCM_U8 8000 1", "WAV FLOAT 8000 1"})
            QTest::addRow("%d Hz -> %s", rate, ziel) << rate << QString::fromLatin1(ziel);
}

void TestUmwandlung::unmoeglicheWerte()
{
    // Whatever a float file holds, the result is clipped to full scale and
    // NaN is silence: each coding's own conversion has no room beyond it.
    QFETCH(int, rate);
    QFETCH(QString, ziel);
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "float.wav"), aus = Pfad(dir, "aus.wav");
    QVERIFY(SchreibeUnmoeglich(quelle, rate));
    QString fehler;
    QVERIFY2(Wandle(quelle, aus, TTonformat::AusSchluessel(ziel), &fehler), qPrintable(fehler));
    const TTonInhalt t = LiesTon(aus);
    QVERIFY(t.Ok);
    // The stretches add up to 7 * 2000 = 14000 samples. The size is cast to int so that a result
    // that is too short gives a negative difference and not a huge unsigned one.
    QVERIFY2(std::abs(int(t.Kanal0.size()) - Strecken * 2000) <= 8,
             qPrintable(QString::number(t.Kanal0.size())));
    for (double v : t.Kanal0)
        QVERIFY2(std::isfinite(v) && std::abs(v) <= 1.0, qPrintable(QString::number(v)));
    // The middle of each stretch, away from the filter's ringing.
    auto mitte = [&](int strecke) {
        // The last stretch, number 6, is read from sample 12500 up to 13500. The length check
        // above guarantees at least 13992 samples, so it has to stay ahead of the first call.
        const auto von = t.Kanal0.begin() + strecke * 2000;
        return std::vector<double>(von + 500, von + 1500);
    };
    // The sum of squares over the 1000 samples gives the mean square. One step of 8 bits is 1/128,
    // so even if all samples were a whole step off, it would be 0.000061 and still under the limit
    // of 0.0001.
    double summe = 0;
    for (double v : mitte(0))
        summe += v * v;
    // Silence, up to the dither of 8 bits.
    QVERIFY2(summe / 1000.0 < 1e-4, qPrintable(QString::number(summe)));
    // The signs belong to stretches 1 to 4: +Inf, -Inf, +2000 and -2000. Multiplied by its sign, a
    // correctly clipped sample comes out near +1, so one comparison serves both directions, and a
    // wrapped value turns negative and fails.
    const double richtung[] = {1, -1, 1, -1};
    for (int s = 1; s <= 4; ++s)
        for (double v : mitte(s))
            QVERIFY2(v * richtung[s - 1] > 0.9, qPrintable(QString::number(v)));
    // The tones come out as the source clipped to full scale.
    const double amplitude[] = {1.2, 4.0};
    // The expected level is computed from a model of the clipped tone: 200 Hz at 8000 Hz has 40
    // samples per period, so 8000 samples are 200 whole periods. Clipped, the tone of amplitude
    // 4.0 is almost a square wave at about -0.5 dB; scaled down to full scale instead, it would be
    // a sine at -3.01 dB and fail.
    for (int s = 5; s <= 6; ++s) {
        double quadrate = 0;
        for (int i = 0; i < 8000; ++i)
            quadrate += std::pow(
                std::clamp(amplitude[s - 5] * std::sin(2.0 * M_PI * i / 40.0), -1.0, 1.0), 2);
        const double erwartet = 10.0 * std::log10(quadrate / 8000.0);
        const std::vector<double> ton = mitte(s);
        const double db = PegelDb(ton, 8000, 0.0), f = Frequenz(ton, 8000, 0.0);
        QVERIFY2(std::abs(db - erwartet) < 0.5, qPrintable(QString::number(db)));
        QVERIFY2(std::abs(f - 200.0) < 2.0, qPrintable(QString::number(f)));
    }
}

void TestUmwandlung::ditherNurBeimKuerzen()
{
    // A tone of 0.4 steps of 16 bits in a 24-bit file: rounding alone gives
    // silence, dither keeps the tone (on average) in the noise.
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "leise.wav"), aus = Pfad(dir, "aus.wav");
    // One step of 16 bits is 1/32768, and 0.4 of it is below the half step at which rounding would
    // reach 1. A 24-bit step is 256 times finer, so the source holds the tone with an amplitude of
    // about 102 steps.
    const double a = 0.4 / 32768.0;
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 8000, 1, Sekunden, 500.0, {a}));
    QVERIFY(Wandle(quelle, aus, Pcm16));
    const TTonInhalt t = LiesTon(aus);
    QVERIFY(t.Ok);
    // Multiplying by the sine of the source and summing picks the tone out of the noise, which
    // averages out over the 16000 samples. This relies on the phase being unchanged, as it is
    // without resampling.
    double projektion = 0;
    bool still = true;
    for (size_t i = 0; i < t.Kanal0.size(); ++i) {
        projektion += t.Kanal0[i] * std::sin(2.0 * M_PI * 500.0 * double(i) / 8000.0);
        still = still && t.Kanal0[i] == 0.0;
    }
    QVERIFY(!still);
    // The sum for a tone of amplitude a is a * n / 2, so doubling and dividing by n gives a back,
    // and 32768 turns it into 16-bit steps. The result should be near 0.4.
    const double gefunden = 2.0 * projektion / double(t.Kanal0.size()) * 32768.0;
    QVERIFY2(std::abs(gefunden - 0.4) < 0.15, qPrintable(QString::number(gefunden)));
}

void TestUmwandlung::rauschenBeiNeuenWerten_data()
{
    QTest::addColumn<double>("frequenz");
    QTest::newRow("440 Hz") << 440.0;
    QTest::newRow("3.5 kHz") << 3500.0;
    // 6 kHz lies above half the target rate, so the filter has to remove it. What is left is then
    // nothing but the noise of the new 16-bit values.
    QTest::newRow("6 kHz, filtered away") << 6000.0;
}

void TestUmwandlung::rauschenBeiNeuenWerten()
{
    // A 16-bit source resampled to 16 bits: what is left besides the tone is
    // the dither's flat noise (about -96 dB full scale), not the distortion
    // of plain rounding (-93 to -95 dB).
    QFETCH(double, frequenz);
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "ton.wav"), aus = Pfad(dir, "aus.wav");
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, frequenz, {0.5}));
    QVERIFY(Wandle(quelle, aus, Pcm16));
    const TTonInhalt t = LiesTon(aus);
    QVERIFY(t.Ok);
    // A remainder of the 6 kHz tone would appear mirrored at 8000 - 6000 = 2000 Hz, so the fit
    // below looks for it there.
    const double f = frequenz < 4000.0 ? frequenz : 8000.0 - frequenz;
    // Half a second is cut off at both ends to keep the filter's start and end out of the
    // measurement. Of the 24000 samples of three seconds, about 16000 remain; a result under 4000
    // samples would make the unsigned difference wrap.
    const size_t von = 4000, bis = t.Kanal0.size() - 4000;
    // Sums for a least-squares fit of a * sin + b * cos to the samples. Both parts are needed
    // because the phase of the tone after resampling is not known.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = von; i < bis; ++i) {
        const double s = std::sin(2 * M_PI * f * double(i) / 8000.0);
        const double c = std::cos(2 * M_PI * f * double(i) / 8000.0);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += t.Kanal0[i] * s;
        yc += t.Kanal0[i] * c;
    }
    // The two normal equations, a * ss + b * sc = ys and a * sc + b * cc = yc, solved by
    // determinants. Over this many samples ss and cc are near half the count and sc is near zero,
    // so det is far from zero.
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det,
                 b = (yc * ss - ys * sc) / det;
    double rest = 0;
    for (size_t i = von; i < bis; ++i) {
        const double e = t.Kanal0[i] - a * std::sin(2 * M_PI * f * double(i) / 8000.0) -
                         b * std::cos(2 * M_PI * f * double(i) / 8000.0);
        rest += e * e;
    }
    // The rest is a mean square, hence the factor 10 and not 20. The limit of -95.5 dB lies
    // between the expected noise and the distortion named above.
    const double db = 10.0 * std::log10(rest / double(bis - von));
    QVERIFY2(db < -95.5, qPrintable(QString::number(db)));
}

void TestUmwandlung::nichtsHalbes()
{
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "lang.wav");
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 5.0));
    const QStringList vorher = Dateien(dir.path());

    // Cancelled after the first step.
    QString fehler = QStringLiteral("x");
    int schritte = 0;
    QVERIFY(!Wandle(quelle, Pfad(dir, "abgebrochen.wav"), Pcm16, &fehler, [&](double anteil) {
        ++schritte;
        // The progress is not negative, so this returns false at the first call and cancels. The
        // count of 1 then shows that no further step was reported.
        return anteil < 0.0;
    }));
    QCOMPARE(schritte, 1);
    QVERIFY(fehler.isEmpty());
    QCOMPARE(Dateien(dir.path()), vorher);

    // A name taken meanwhile is never written over.
    const QString belegt = Pfad(dir, "belegt.wav");
    QVERIFY(SchreibeDatei(belegt, "EIGENES"));
    QStringList mitBelegt = vorher + QStringList{QStringLiteral("belegt.wav")};
    mitBelegt.sort();
    QVERIFY(!Wandle(quelle, belegt, Pcm16, &fehler));
    QVERIFY(fehler.contains(QStringLiteral("belegt.wav")));
    // Found out before the work, not after it.
    TUmwandlung u;
    // The same refusal has to come from Beginne() alone, with the same text as from the one-call
    // form, before a block has been converted.
    QVERIFY(!u.Beginne(quelle, belegt, Pcm16));
    QCOMPARE(u.Fehlertext(), fehler);
    QCOMPARE(LiesDatei(belegt), QByteArray("EIGENES"));
    QCOMPARE(Dateien(dir.path()), mitBelegt);

    // A source that is no sound, a format libsndfile cannot write.
    QVERIFY(!Wandle(belegt, Pfad(dir, "x.wav"), Pcm16, &fehler));
    QVERIFY(!fehler.isEmpty());
    // The container and coding are ordinary; the 3000 channels are what makes this target
    // impossible.
    QVERIFY(!Wandle(quelle, Pfad(dir, "x.wav"),
                    TTonformat::AusSchluessel(QStringLiteral("AIFF ALAW 8000 3000")), &fehler));
    QCOMPARE(Dateien(dir.path()), mitBelegt);

    // The progress runs from the first step to the whole.
    std::vector<double> anteile;
    QVERIFY(Wandle(quelle, Pfad(dir, "ganz.wav"), Pcm16, nullptr, [&](double anteil) {
        anteile.push_back(anteil);
        return true;
    }));
    // The source has to be long enough for several steps; with five seconds at 44100 Hz more than
    // five reports are expected. Equal neighbours are accepted, and the last value may stay below
    // 1.
    QVERIFY(anteile.size() > 5);
    QVERIFY(std::is_sorted(anteile.begin(), anteile.end()));
    QVERIFY(anteile.front() > 0.0 && anteile.back() <= 1.0);
}

void TestUmwandlung::unmoeglicheFormate()
{
    // A header that claims 1 Hz would make 8000 s of sound at 8 kHz out of
    // 16 KB; a rate of 2^31 Hz as target gigabytes out of a second. Both are
    // refused before a byte is written.
    QTemporaryDir dir;
    const QString einHertz = Pfad(dir, "ein-hertz.wav"), quelle = Pfad(dir, "quelle.wav");
    // 8000 seconds at 1 Hz are only 8000 samples. The tone is set to 0.1 Hz because at this rate
    // nothing above 0.5 Hz can be represented.
    QVERIFY(SchreibeTon(einHertz, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 1, 8000.0, 0.1));
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0));
    const QStringList vorher = Dateien(dir.path());
    QString fehler;
    QVERIFY(!Wandle(einHertz, Pfad(dir, "aus.wav"), Pcm16, &fehler));
    QCOMPARE(fehler, QStringLiteral("Die Ansage hat 1 Hz, Mono, 16-Bit-PCM: 1 Hz ist keine "
                                    "Abtastrate eines Anrufbeantworters (4000 bis 192000 Hz)."));
    QVERIFY(!Wandle(quelle, Pfad(dir, "aus.wav"),
                    TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 2147483647 1")), &fehler));
    // Only the beginning is compared: the target's description has to come first, and the reason
    // after the colon is left open.
    QVERIFY2(fehler.startsWith(QStringLiteral("Das Zielformat 2147483647 Hz, Mono, 16-Bit-PCM "
                                              "kann nicht stimmen: ")),
             qPrintable(fehler));
    QCOMPARE(Dateien(dir.path()), vorher);
}

void TestUmwandlung::quelleGeaendert_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("gekuerzt");
    QTest::newRow("truncated, resampled") << 44100 << true;
    QTest::newRow("truncated, same rate") << 8000 << true;
    QTest::newRow("written over in place") << 44100 << false;
}

void TestUmwandlung::quelleGeaendert()
{
    // A source that changes after the first step gives no announcement of
    // part of it: the conversion fails and leaves nothing.
    QFETCH(int, rate);
    QFETCH(bool, gekuerzt);
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "quelle.wav");
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, 2, 8.0));
    const QStringList vorher = Dateien(dir.path());
    TUmwandlung u;
    QVERIFY(u.Beginne(quelle, Pfad(dir, "aus.wav"), Pcm16));
    // One block has to succeed first, so that the source is open and partly read when it changes.
    QCOMPARE(u.WandleBlock(), TUmwandlung::Weiter);
    QFile f(quelle);
    if (gekuerzt) {
        // The file is shortened in place and stays the same file on disk, so the conversion that
        // already has it open is affected.
        QVERIFY(f.resize(f.size() / 4));
    } else {
        // ReadWrite keeps the content, whereas WriteOnly would empty the file on opening. The size
        // stays the same in this case, so the change cannot be noticed by the length.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 4000));
        QCOMPARE(f.write(QByteArray(4000, '\x7f')), 4000);
        // Closing writes out the buffer of QFile, so the new bytes are in the file before the next
        // block is converted.
        f.close();
    }
    TUmwandlung::TStand stand;
    while ((stand = u.WandleBlock()) == TUmwandlung::Weiter) {
    }
    QCOMPARE(stand, TUmwandlung::Fehler);
    QCOMPARE(u.Fehlertext(), QStringLiteral("Die Ansage wurde während der Umwandlung verändert."));
    // u still exists at this point, so the failing step itself has to clean up and cannot leave it
    // to the destructor.
    QCOMPARE(Dateien(dir.path()), vorher);
}

void TestUmwandlung::zielName()
{
    QTemporaryDir dir;
    const QString quelle = Pfad(dir, "Büro.morgens.wav");
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.1));
    const QString erster = UmwandlungsZiel(quelle, Pcm16);
    // Only the last suffix is cut off, so the dot inside the name survives.
    QCOMPARE(erster, Pfad(dir, "Büro.morgens (8000 Hz Mono).wav"));
    QVERIFY(SchreibeDatei(erster, "da"));
    // Counting starts at 2. UmwandlungsZiel() only proposes the name and creates nothing under it,
    // otherwise the mkdir below would fail.
    QCOMPARE(UmwandlungsZiel(quelle, Pcm16), Pfad(dir, "Büro.morgens (8000 Hz Mono) 2.wav"));
    // A folder or a link to nowhere takes a name as well.
    QVERIFY(QDir().mkdir(Pfad(dir, "Büro.morgens (8000 Hz Mono) 2.wav")));
    // QFile::exists() follows a link and reports false for a broken one, so a search that relies
    // on it alone would propose this name.
    QVERIFY(QFile::link(Pfad(dir, "nirgends"), Pfad(dir, "Büro.morgens (8000 Hz Mono) 3.wav")));
    QCOMPARE(UmwandlungsZiel(quelle, Pcm16), Pfad(dir, "Büro.morgens (8000 Hz Mono) 4.wav"));
    // A-law is named and 16-bit PCM is not, so the two targets get different names, and this one
    // is still free without a number.
    QCOMPARE(UmwandlungsZiel(quelle, Alaw), Pfad(dir, "Büro.morgens (8000 Hz Mono A-law).wav"));
    QCOMPARE(
        UmwandlungsZiel(quelle, TTonformat::AusSchluessel(QStringLiteral("AIFF PCM_16 8000 2"))),
        Pfad(dir, "Büro.morgens (8000 Hz Stereo).aiff"));
}

void TestUmwandlung::zielNameImBenutzerordner()
{
    QTemporaryDir dir, home;
    const QString gesperrt = Pfad(dir, "gesperrt");
    QVERIFY(QDir().mkdir(gesperrt));
    const QString quelle = gesperrt + QStringLiteral("/ansage.wav");
    QVERIFY(SchreibeTon(quelle, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.1));
    QCOMPARE(chmod(QFile::encodeName(gesperrt).constData(), 0555), 0);
    // Root may write despite the mode 0555, and then the fallback to the user's folder would not
    // happen.
    if (CanCreateFilesIn(gesperrt + u'/'))
        QSKIP("this user may write into a read-only folder");
    // Set before the target is asked for, so that the fallback goes into the temporary folder and
    // not into the real settings of whoever runs the test.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const QString ziel = UmwandlungsZiel(quelle, Pcm16);
    QCOMPARE(ziel, home.path() + QStringLiteral("/Sagotron/Ansagen/ansage (8000 Hz Mono).wav"));
    // The test does not create Sagotron/Ansagen itself, so the folder has to come from proposing
    // the name or from the conversion.
    QVERIFY(Wandle(quelle, ziel, Pcm16));
    QCOMPARE(LiesTon(ziel).Info.samplerate, 8000);
    // A line of its own keeps them in its own folder.
    const QString linie = Pfad(dir, "linie/");
    SetzeLinie(linie);
    const QString beiDerLinie = UmwandlungsZiel(quelle, Pcm16);
    // The line applies beyond this function, so it is reset before the comparison: a failing
    // QCOMPARE returns at once and would leave it set for later tests.
    SetzeLinie(QString());
    QCOMPARE(beiDerLinie, linie + QStringLiteral("Ansagen/ansage (8000 Hz Mono).wav"));
    // Deleting a file needs write permission on its folder, so the mode is restored for the
    // removal of the temporary folder.
    chmod(QFile::encodeName(gesperrt).constData(), 0755);
}

void TestUmwandlung::achtBitNamen()
{
    // Names on disk in Windows-1252 (carried over from an 8-bit settings
    // file, or spelled byte for byte) convert as they are copied: the folder
    // "Ans\xe4gen", the file "B\xfcro.wav".
    QTemporaryDir dir;
    const QByteArray ordner = QFile::encodeName(dir.path()) + "/Ans\xe4gen";
    QVERIFY(::mkdir(ordner.constData(), 0700) == 0);
    const QString utf8 = Pfad(dir, "quelle.wav");
    QVERIFY(SchreibeTon(utf8, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5));
    // These names are declared before the guard, which refers to them when it runs, and so outlive
    // it.
    const QByteArray bytes = ordner + "/B\xfcro.wav",
                     nebenan = QFile::encodeName(dir.path()) + "/B\xfcro.wav";
    // Qt cannot name these to remove them with the folder.
    const auto weg = qScopeGuard([&] {
        // The files go first, because rmdir removes only an empty folder. Names that are not there
        // at that moment just make unlink fail, so the guard fits any point of return.
        for (const QByteArray& p : {bytes, ordner + "/B\xfcro (8000 Hz Mono).wav", nebenan})
            ::unlink(p.constData());
        ::rmdir(ordner.constData());
    });
    QVERIFY(::rename(QFile::encodeName(utf8).constData(), bytes.constData()) == 0);

    const QString roh = PathFromBytes(bytes);
    const QString ziel = UmwandlungsZiel(roh, Pcm16);
    // Compared as bytes, because folder and file name must both keep their Windows-1252 spelling;
    // a converted ü or ä would name a different path.
    QCOMPARE(PathBytes(ziel), ordner + "/B\xfcro (8000 Hz Mono).wav");
    QString fehler;
    QVERIFY2(Wandle(roh, ziel, Pcm16, &fehler), qPrintable(fehler));
    SF_INFO info{};
    SNDFILE* f = sf_open(PathBytes(ziel).constData(), SFM_READ, &info);
    QVERIFY(f);
    sf_close(f);
    QCOMPARE(info.samplerate, 8000);

    // The name as an 8-bit settings file gives it, in a folder of UTF-8.
    QVERIFY(::rename(bytes.constData(), nebenan.constData()) == 0);
    // Here the ü would be encoded as two bytes, but the file on disk has the one-byte name, so the
    // conversion has to find it under the other spelling.
    const QString alt = dir.path() + QStringLiteral("/B\u00fcro.wav");
    const QString ziel2 = UmwandlungsZiel(alt, Pcm16);
    QVERIFY2(Wandle(alt, ziel2, Pcm16, &fehler), qPrintable(fehler));
    QCOMPARE(LiesTon(ziel2).Info.samplerate, 8000);
}

QTEST_GUILESS_MAIN(TestUmwandlung)
#include "tst_umwandlung.moc"
