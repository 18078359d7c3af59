// CPU time the about box uses while it stands open with the banner running.
// Prints the figures; run: ./build/bench/bench_about [seconds]
#include "dialogs/About/About.h"
#include "ui_AboutForm.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// User and system time of the whole process added up, in seconds: 2 s and 500000 us give 2.5.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

class TTickCounter : public QObject
{
public:
    int Ticks = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only counted, not consumed: returning false lets the event through, so the banner keeps
        // moving.
        if (e->type() == QEvent::Timer)
            ++Ticks;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the application object, which reads the variable. A platform or display
    // already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;

    TAboutForm box;
    TTickCounter ticks;
    box.Controls()->HSmoothScroll1->installEventFilter(&ticks);
    double start = 0;
    // Runs once the event loop turns, so building the box is not part of the measurement.
    QTimer::singleShot(0, &box, [&] {
        start = CpuSeconds();
        ticks.Ticks = 0;
    });
    // Set up beforehand because ShowModal blocks until the box is closed.
    QTimer::singleShot(seconds * 1000, &box, [&] { box.Controls()->BOK->click(); });
    box.ShowModal();
    const double cpu = CpuSeconds() - start;

    // With 0.02 s of CPU, 10 s open and 200 ticks this prints 20.0 ms, 0.20 % and 100.0 us per
    // tick. Without ticks the last figure is 0.0 instead of a division by zero.
    std::printf("platform %s: about box open %d s, %d banner ticks, CPU %.1f ms "
                "(%.2f %% of one core, %.1f us per tick)\n",
                qPrintable(QGuiApplication::platformName()), seconds, ticks.Ticks, cpu * 1e3,
                cpu * 100.0 / seconds, ticks.Ticks ? cpu * 1e6 / ticks.Ticks : 0.0);
    return 0;
}
