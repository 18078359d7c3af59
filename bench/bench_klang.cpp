// The sound check (loudness, true peak, clipping, silence at the ends) of a
// 10-minute 44.1 kHz stereo announcement, next to `sox FILE -n stats` on the
// same file in the same run; and of a 60-second 8 kHz mono one. Prints
// milliseconds (medians) and the ratio; the goals are a ratio of at most 1
// and under 5 ms for the 8 kHz file. The first measurement of a file is
// what the dialogs and the first status line pay; later ones are answered
// from memory (PruefeKlang), which is timed too.
#include "platform/core/Klang.h"
#include "platform/core/Umwandlung.h"
#include "schedule/Klangbefund.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ebur128.h>
#include <sndfile.h>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Speech-like: two tones that wander, and a little noise.
bool Quelle(const QString& pfad, int rate, int kanaele, int sekunden)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.samplerate = rate;
    info.channels = kanaele;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<short> block(size_t(rate) * size_t(kanaele));
    unsigned zufall = 1;
    for (int s = 0; s < sekunden; ++s) {
        for (int i = 0; i < rate; ++i) {
            const double t = s + double(i) / rate;
            const double v = 0.1 * std::sin(2 * M_PI * (220 + 80 * std::sin(t)) * t) +
                             0.05 * std::sin(2 * M_PI * 1250 * t);
            zufall = zufall * 1103515245u + 12345u;
            const double n = ((zufall >> 16) & 0x7fff) / 32768.0 - 0.5;
            for (int c = 0; c < kanaele; ++c)
                block[size_t(kanaele * i + c)] = short(32767 * (v + 0.01 * n * (c ? -1 : 1)));
        }
        sf_writef_short(f, block.data(), rate);
    }
    return sf_close(f) == 0;
}

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// "median ms (least-most)"
QByteArray Zeiten(const std::vector<double>& v)
{
    const auto [wenig, viel] = std::minmax_element(v.begin(), v.end());
    return QByteArray::number(Median(v), 'f', 2) + " ms (" + QByteArray::number(*wenig, 'f', 2) +
           "-" + QByteArray::number(*viel, 'f', 2) + ")";
}

std::vector<short> Werte(const QString& pfad)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_READ, &info);
    std::vector<short> w(size_t(info.frames) * size_t(info.channels));
    if (f) {
        sf_readf_short(f, w.data(), info.frames);
        sf_close(f);
    }
    return w;
}

// libebur128's integrated loudness alone, as the check sets it up, in
// blocks as the check reads them.
double Boden(const std::vector<short>& w, int rate, int kanaele)
{
    QElapsedTimer t;
    t.start();
    ebur128_state* st =
        ebur128_init(unsigned(kanaele), static_cast<unsigned long>(rate), EBUR128_MODE_I);
    if (kanaele == 1)
        ebur128_set_channel(st, 0, EBUR128_DUAL_MONO);
    const size_t frames = w.size() / size_t(kanaele), block = 16384;
    for (size_t i = 0; i < frames; i += block)
        ebur128_add_frames_short(st, w.data() + i * size_t(kanaele), std::min(block, frames - i));
    double l = 0.0;
    ebur128_loudness_global(st, &l);
    ebur128_destroy(&st);
    return Ms(t);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString lang = dir.filePath(QStringLiteral("lang.wav"));
    const QString kurz = dir.filePath(QStringLiteral("kurz.wav"));
    if (!Quelle(lang, 44100, 2, 600) || !Quelle(kurz, 8000, 1, 60)) {
        std::printf("cannot write the source files\n");
        return 1;
    }

    // Each round: our check, sox, and libebur128 alone on the samples in
    // memory, the floor of any check that measures the loudness with it.
    const std::vector<short> langWerte = Werte(lang), kurzWerte = Werte(kurz);
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    std::vector<double> wir, ref, boden;
    TKlangMessung m;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        m = MissKlang(lang);
        wir.push_back(Ms(t));
        if (!sox.isEmpty()) {
            QProcess p;
            t.restart();
            p.start(sox, {lang, QStringLiteral("-n"), QStringLiteral("stats")});
            p.waitForFinished(-1);
            ref.push_back(Ms(t));
            if (p.exitCode() != 0) {
                std::printf("sox failed: %s\n", p.readAllStandardError().constData());
                return 1;
            }
        }
        boden.push_back(Boden(langWerte, 44100, 2));
    }
    if (!m.Ok) {
        std::printf("measurement failed: %s\n", qPrintable(m.Fehler));
        return 1;
    }
    std::printf("sound check of 10 min, 44.1 kHz stereo (median of 5, range):\n");
    std::printf("  sagotron (libebur128, true peak): %s  (%.1f LUFS, %.1f dBTP)\n",
                Zeiten(wir).constData(), m.Lautheit, m.Spitze);
    std::printf("  libebur128 alone, in memory:      %s\n", Zeiten(boden).constData());
    if (sox.isEmpty()) {
        std::printf("  sox: not installed (apt-get install sox), no comparison\n");
    } else {
        std::printf("  sox FILE -n stats:                %s\n", Zeiten(ref).constData());
        std::printf("  ratio sagotron / sox:             %8.2f (goal: at most 1), "
                    "libebur128 alone / sox: %.2f\n",
                    Median(wir) / Median(ref), Median(boden) / Median(ref));
    }

    std::vector<double> acht, achtBoden;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        m = MissKlang(kurz);
        acht.push_back(Ms(t));
        achtBoden.push_back(Boden(kurzWerte, 8000, 1));
    }
    std::printf("sound check of 60 s, 8 kHz mono (median of 21, range): %s (goal: under 5 ms); "
                "libebur128 alone %s\n",
                Zeiten(acht).constData(), Zeiten(achtBoden).constData());

    // What "auf gleiche Lautheit bringen" adds to a conversion: a pass that
    // measures (and one more where the limiter works) before the one that
    // writes.
    const QString minute = dir.filePath(QStringLiteral("minute.wav"));
    if (!Quelle(minute, 44100, 2, 60))
        return 1;
    const TTonformat ziel = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
    for (const bool an : {false, true}) {
        std::vector<double> zeiten;
        for (int i = 0; i < 5; ++i) {
            const QString aus = dir.filePath(QStringLiteral("aus%1%2.wav").arg(an).arg(i));
            TAngleichung a;
            a.An = an;
            QElapsedTimer t;
            t.start();
            if (!WandleUm(minute, aus, ziel, {}, a))
                return 1;
            zeiten.push_back(Ms(t));
            QFile::remove(aus);
        }
        std::printf("conversion of 60 s 44.1 kHz stereo to 8 kHz mono, %s: %.1f ms\n",
                    an ? "same loudness" : "as it is", Median(zeiten));
    }

    // What the minute tick pays for a file it measured before: a stat and
    // a look-up.
    PruefeKlang(lang);
    QElapsedTimer t;
    t.start();
    constexpr int N = 10000;
    for (int i = 0; i < N; ++i)
        PruefeKlang(lang);
    std::printf("remembered finding (per call, median file unchanged): %.2f µs\n",
                Ms(t) * 1000.0 / N);
    return 0;
}
