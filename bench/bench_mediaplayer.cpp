// CPU use of the preview player: idle (closed), open but stopped, playing,
// and idle again after closing. Prints process CPU time (all threads, SDL's
// audio thread included) per phase and the context switches it took.
// SDL_AUDIODRIVER picks the device (default here: dummy, which plays in real
// time without sound hardware).
#include "platform/widgets/MediaPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <sys/resource.h>
#include <vector>

namespace {

// Takes a snapshot of the process's CPU time and context switches at the borders of a phase and
// prints the differences next to the wall time. For two sample rates main writes a sine tone, then
// leads one player through closed, open, playing and closed again. The order matters, since a
// phase starts from the state the one before it left.
struct TSample
{
    double cpuMs;
    long switches;
};

TSample Now()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Both times come as seconds plus microseconds: 1 s and 250000 us give 1000 + 250 = 1250 ms.
    const double ms = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
                      (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    // Voluntary switches (the thread slept) plus involuntary ones (it was preempted).
    return {ms, u.ru_nvcsw + u.ru_nivcsw};
}

void Report(const char* phase, const TSample& a, const TSample& b, qint64 wallMs)
{
    const double cpu = b.cpuMs - a.cpuMs;
    std::printf("%-26s wall %5lld ms  cpu %6.1f ms", phase, static_cast<long long>(wallMs), cpu);
    // Under 100 ms a percentage would say little, so ten blanks take its place and keep the
    // columns aligned. CPU time sums over threads, so the figure can exceed 100 %.
    if (wallMs >= 100)
        std::printf(" (%5.2f %%)", 100.0 * cpu / double(wallMs));
    else
        std::printf("          ");
    std::printf("  context switches %ld\n", b.switches - a.switches);
}

void RunFor(int ms)
{
    // Sleeps in an event loop instead of blocking the thread, so timers and events of the player
    // still get served during the phase.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool MakeWave(const QString& path, int rate, double seconds)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // One channel, so frames equal samples: 8000 Hz for 3.0 s makes 24000.
    std::vector<float> data(std::size_t(rate * seconds));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = float(0.5 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    sf_writef_float(f, data.data(), sf_count_t(data.size()));
    return sf_close(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the player exists, because SDL reads the variable when its audio starts. A value
    // from the caller wins.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int phaseMs = 3000;
    std::printf("driver %s\n", qgetenv("SDL_AUDIODRIVER").constData());

    for (const int rate : {8000, 44100}) {
        const QString wave = dir.filePath(QStringLiteral("ansage-%1.wav").arg(rate));
        if (!MakeWave(wave, rate, phaseMs / 1000.0)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(wave));
            return 1;
        }
        std::printf("-- %d Hz, 16-bit mono, %d ms\n", rate, phaseMs);
        TMediaPlayer player;
        player.SetFileName(wave);

        QElapsedTimer wall;
        wall.start();
        TSample a = Now();
        RunFor(phaseMs);
        // restart() returns the elapsed time and starts the next phase's clock in one step.
        Report("closed, event loop idle", a, Now(), wall.restart());

        a = Now();
        player.Open();
        // One snapshot ends the Open phase and begins the stopped one, so no CPU time falls
        // between them.
        const TSample opened = Now();
        Report("Open", a, opened, wall.restart());
        RunFor(phaseMs);
        Report("open, stopped", opened, Now(), wall.restart());

        a = Now();
        player.Play();
        // As the entry dialog waits: sleeping until something happens.
        while (player.Mode() == mpPlaying)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Report("playing (to its end)", a, Now(), wall.restart());

        a = Now();
        player.Close();
        Report("Close", a, Now(), wall.restart());
        a = Now();
        RunFor(phaseMs);
        Report("closed again, idle", a, Now(), wall.restart());
    }
    return 0;
}
