// Converting a 60-second 44.1 kHz stereo announcement into 8 kHz mono 16-bit
// PCM, next to sox doing the same conversion in the same run. Both run the
// same way: as a process of their own (this program started again with
// --wandle), timed from the start to the parent's wait, in interleaved
// pairs, each with its whole life's peak resident memory. Prints medians of
// five pairs and the ratios; the goal is not to be slower than sox. The
// conversion inside this process, without a start, is shown beside them.
#include "platform/core/Umwandlung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Generates a stereo source file, converts it repeatedly through the library and then through an
// external sox process, and compares the two medians. Both sides read the same source and write a
// new output file per round, so no round overwrites an earlier result. A failed conversion on
// either side ends the program with 1, while a machine without sox still gets the library's own
// figure and exit code 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Speech-like: two tones that wander, and a little noise.
bool Quelle(const QString& pfad)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.samplerate = 44100;
    info.channels = 2;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // One second of interleaved samples, left then right: 44100 frames make 88200 values. The
    // block is reused for all 60 seconds.
    std::vector<short> block(44100 * 2);
    unsigned zufall = 1;
    for (int s = 0; s < 60; ++s) {
        for (int i = 0; i < 44100; ++i) {
            // Time runs on across blocks, so the tones don't jump at the second marks.
            const double t = s + i / 44100.0;
            const double v = 0.3 * std::sin(2 * M_PI * (220 + 80 * std::sin(t)) * t) +
                             0.2 * std::sin(2 * M_PI * 1250 * t);
            // A small linear congruential generator; unsigned overflow wraps by definition. The
            // fixed start value makes the file the same in each run.
            zufall = zufall * 1103515245u + 12345u;
            // Takes bits 16 to 30, a value from 0 to 32767, and shifts it to the range -0.5 up to
            // just under 0.5.
            const double n = ((zufall >> 16) & 0x7fff) / 32768.0 - 0.5;
            // The tones reach at most 0.3 + 0.2 = 0.5 and the noise adds 0.005, so the peak is
            // about 16547 and fits a short.
            block[size_t(2 * i)] = short(32767 * (v + 0.01 * n));
            // The right channel is quieter and carries the noise inverted, so the channels differ
            // and mixing them down is real work.
            block[size_t(2 * i + 1)] = short(32767 * (0.9 * v - 0.01 * n));
        }
        // The count is in frames, not in single samples.
        sf_writef_short(f, block.data(), 44100);
    }
    // Closing completes the file, so its result decides whether the source counts as written.
    return sf_close(f) == 0;
}

const TTonformat Ziel = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));

struct TLauf
{
    double Ms = 0;
    long PeakKb = 0;
    bool Ok = false;
};

// Runs a program to its end, its output to /dev/null. The peak comes from
// GNU time when it is there: a child of this process would count this
// process's memory too (the kernel keeps the largest resident size seen,
// also before the exec), one of time's starts from time's few pages.
TLauf Lauf(const QString& programm, const QStringList& argumente, const QString& peakDatei)
{
    const QString zeit = QStringLiteral("/usr/bin/time");
    const bool mitZeit = QFile::exists(zeit);
    std::vector<QByteArray> teile;
    if (mitZeit)
        teile = {QFile::encodeName(zeit), "-f", "%M", "-o", QFile::encodeName(peakDatei)};
    teile.push_back(QFile::encodeName(programm));
    for (const QString& a : argumente)
        teile.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : teile)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    TLauf l;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int e = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (e != 0)
        return l;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return l;
    l.Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    l.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (mitZeit) {
        QFile f(peakDatei);
        if (f.open(QIODevice::ReadOnly))
            l.PeakKb = f.readAll().trimmed().split('\n').last().toLong();
    }
    return l;
}

// A tone of 0.5 (-6 dBFS) in both channels of a 5-second 44.1 kHz 16-bit file.
bool Ton(const QString& pfad, double frequenz)
{
    SF_INFO info{};
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    info.samplerate = 44100;
    info.channels = 2;
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<double> d(size_t(5 * 44100) * 2);
    for (size_t k = 0; k < d.size() / 2; ++k)
        d[2 * k] = d[2 * k + 1] = 0.5 * std::sin(2 * M_PI * frequenz * double(k) / 44100.0);
    sf_writef_double(f, d.data(), sf_count_t(d.size() / 2));
    return sf_close(f) == 0;
}

// What is left of the first channel besides the tone (or its alias), away
// from both ends, in dB full scale: the noise floor.
double Rauschboden(const QString& pfad, double frequenz)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(pfad).constData(), SFM_READ, &info);
    if (!f)
        return 0.0;
    std::vector<double> d(size_t(info.frames) * size_t(info.channels));
    sf_readf_double(f, d.data(), info.frames);
    sf_close(f);
    const double rate = info.samplerate;
    const double fa = frequenz < rate / 2 ? frequenz : rate - frequenz;
    const size_t von = size_t(rate / 2), bis = size_t(info.frames) - size_t(rate / 2);
    auto wert = [&](size_t i) { return d[i * size_t(info.channels)]; };
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = von; i < bis; ++i) {
        const double sn = std::sin(2 * M_PI * fa * double(i) / rate);
        const double cs = std::cos(2 * M_PI * fa * double(i) / rate);
        ss += sn * sn;
        cc += cs * cs;
        sc += sn * cs;
        ys += wert(i) * sn;
        yc += wert(i) * cs;
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det,
                 b = (yc * ss - ys * sc) / det;
    double rest = 0;
    for (size_t i = von; i < bis; ++i) {
        const double e = wert(i) - a * std::sin(2 * M_PI * fa * double(i) / rate) -
                         b * std::cos(2 * M_PI * fa * double(i) / rate);
        rest += e * e;
    }
    return 10.0 * std::log10(rest / double(bis - von));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--wandle") == 0)
        return WandleUm(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), Ziel) ? 0 : 1;
    QTemporaryDir dir;
    const QString ein = dir.filePath(QStringLiteral("ein.wav"));
    if (!Quelle(ein)) {
        std::printf("cannot write the source file\n");
        return 1;
    }
    constexpr int Runden = 5;

    std::vector<double> drinnen;
    for (int i = 0; i < Runden; ++i) {
        const QString aus = dir.filePath(QStringLiteral("drinnen%1.wav").arg(i));
        QElapsedTimer t;
        t.start();
        if (const TResult<> r = WandleUm(ein, aus, Ziel); !r) {
            std::printf("conversion failed: %s\n", qPrintable(r.Failure().Text));
            return 1;
        }
        drinnen.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("60 s 44.1 kHz stereo -> 8 kHz mono PCM 16 (medians of %d interleaved pairs)\n",
                Runden);

    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        std::printf("  in this process: %.1f ms\n  sox: not installed (apt-get install sox), no "
                    "comparison\n",
                    Median(drinnen));
        return 0;
    }
    const QString selbst = QCoreApplication::applicationFilePath();
    std::vector<double> wir, sie, wirKb, sieKb;
    for (int i = 0; i < Runden; ++i) {
        const QString peak = dir.filePath(QStringLiteral("peak.txt"));
        const TLauf a = Lauf(
            selbst,
            {QStringLiteral("--wandle"), ein, dir.filePath(QStringLiteral("wir%1.wav").arg(i))},
            peak);
        // sox's own defaults: high-quality rate, channels averaged, dither.
        const TLauf b =
            Lauf(sox,
                 {ein, QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
                  QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                  dir.filePath(QStringLiteral("sox%1.wav").arg(i))},
                 peak);
        if (!a.Ok || !b.Ok) {
            std::printf("  a conversion failed (%s)\n", a.Ok ? "sox" : "sagotron");
            return 1;
        }
        wir.push_back(a.Ms);
        sie.push_back(b.Ms);
        wirKb.push_back(double(a.PeakKb));
        sieKb.push_back(double(b.PeakKb));
    }
    const double a = Median(wir), b = Median(sie);
    std::printf("  %-52s sox %8.1f ms   sagotron %8.1f ms   ratio %.2f (goal: <= 1.00) %s\n",
                "process start to end (libsoxr HQ, mix-down, dither):", b, a, a / b,
                a <= b ? "met" : "NOT met");
    if (Median(sieKb) > 0)
        std::printf("  %-52s sox %8.0f kB   sagotron %8.0f kB   ratio %.2f\n",
                    "peak resident memory, whole life (GNU time):", Median(sieKb), Median(wirKb),
                    Median(wirKb) / Median(sieKb));
    else
        std::printf("  peak memory: needs /usr/bin/time (apt-get install time)\n");
    std::printf("  %-52s %8.1f ms\n",
                "the conversion alone, inside this process:", Median(drinnen));

    // The noise floor at the same bit depth (goal: within 1 dB of sox's).
    std::printf("noise floor, 16-bit tone of -6 dBFS at 44.1 kHz stereo -> 8 kHz mono PCM 16\n");
    for (const double frequenz : {440.0, 3500.0, 6000.0}) {
        const QString ton = dir.filePath(QStringLiteral("ton.wav")),
                      wirTon = dir.filePath(QStringLiteral("wir-ton.wav")),
                      soxTon = dir.filePath(QStringLiteral("sox-ton.wav"));
        QFile::remove(wirTon);
        QFile::remove(soxTon);
        const QString peak = dir.filePath(QStringLiteral("peak.txt"));
        if (!Ton(ton, frequenz) || !WandleUm(ton, wirTon, Ziel) ||
            !Lauf(sox,
                  {ton, QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
                   QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), soxTon},
                  peak)
                 .Ok) {
            std::printf("  %.0f Hz: a conversion failed\n", frequenz);
            return 1;
        }
        const double wirDb = Rauschboden(wirTon, frequenz), soxDb = Rauschboden(soxTon, frequenz);
        std::printf("  %6.0f Hz: sox %7.2f dBFS   sagotron %7.2f dBFS   difference %+.2f dB %s\n",
                    frequenz, soxDb, wirDb, wirDb - soxDb,
                    wirDb - soxDb <= 1.0 ? "met" : "NOT met");
    }
    return 0;
}
