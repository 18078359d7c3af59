// Converting a 60-second 44.1 kHz stereo announcement into 8 kHz mono 16-bit
// PCM, next to sox doing the same conversion in the same run. Prints
// milliseconds (medians of five runs) and the ratio; the goal is not to be
// slower than sox.
#include "platform/core/Umwandlung.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <vector>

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ein = dir.filePath(QStringLiteral("ein.wav"));
    if (!Quelle(ein)) {
        std::printf("cannot write the source file\n");
        return 1;
    }
    const TTonformat ziel = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
    constexpr int Runden = 5;

    std::vector<double> wir;
    for (int i = 0; i < Runden; ++i) {
        const QString aus = dir.filePath(QStringLiteral("wir%1.wav").arg(i));
        QElapsedTimer t;
        t.start();
        QString fehler;
        if (!WandleUm(ein, aus, ziel, &fehler)) {
            std::printf("conversion failed: %s\n", qPrintable(fehler));
            return 1;
        }
        // Reached only after a successful conversion, so the median holds complete runs.
        wir.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("60 s 44.1 kHz stereo -> 8 kHz mono PCM 16 (median of %d)\n", Runden);
    std::printf("  sagotron (libsoxr HQ, mix-down first, dither): %8.1f ms\n", Median(wir));

    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty()) {
        std::printf("  sox: not installed (apt-get install sox), no comparison\n");
        return 0;
    }
    std::vector<double> sie;
    for (int i = 0; i < Runden; ++i) {
        const QString aus = dir.filePath(QStringLiteral("sox%1.wav").arg(i));
        QProcess p;
        QElapsedTimer t;
        // The clock starts before the process does, so launching sox is part of its figure.
        t.start();
        // sox's own defaults: high-quality rate, channels averaged, dither.
        p.start(sox, {ein, QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
                      QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), aus});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::printf("  sox failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        sie.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // A ratio below 1 means the library was faster: 90 ms against 120 ms gives 0.75. A missed goal
    // is only printed and leaves the exit code at 0.
    const double a = Median(wir), b = Median(sie);
    std::printf("  sox %-42s %8.1f ms\n", "(same conversion, process included):", b);
    std::printf("  ratio sagotron / sox: %.2f (goal: <= 1.00) %s\n", a / b,
                a <= b ? "met" : "NOT met");
    return 0;
}
