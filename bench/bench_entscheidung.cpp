// Next change and the week's stretches for the largest plan (32767 entries),
// and one tick's decision; microseconds, best of several runs.
#include "schedule/Vorschau.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

// Times the schedule queries over two generated plans: random windows spread over several files,
// and entries that all cover the whole week with one file. For both cases main builds the list,
// puts a plan view over it and hands lambdas to the timer, which keeps the lowest run. The list
// outlives the views made from it, and results leave the lambdas by reference for the final print.
static double BestMicros(int runden, const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < runden; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1000.0);
    }
    return best;
}

static TEintragListe Plan(const QStringList& ansagen, bool gleich)
{
    // The fixed seed yields the same plan in each run of the program, so figures stay comparable.
    QRandomGenerator z(1234);
    TEintragListe liste;
    for (int i = 0; i < 32767; ++i) {
        auto e = std::make_unique<TEintrag>();
        for (int t = 1; t <= 7; ++t)
            e->Tage[size_t(t)] = gleich || z.bounded(2);
        const int von = gleich ? 0 : z.bounded(1440);
        // Minutes of the day, capped at 1439 (23:59): a window from 1400 that draws 200 ends at
        // 1439 instead of running past midnight.
        const int bis = gleich ? 1439 : std::min(1439, von + z.bounded(240));
        // Times are fractions of a day: minute 720 becomes 43200 / 86400 = 0.5.
        e->Start = von * 60 / 86400.0;
        e->Ende = bis * 60 / 86400.0;
        e->Ansage = ansagen[gleich ? 0 : z.bounded(int(ansagen.size()))];
        liste.push_back(std::move(e));
    }
    return liste;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ziel = dir.filePath("ziel.wav");
    QStringList ansagen;
    for (int i = 0; i < 8; ++i) {
        ansagen << dir.filePath(QStringLiteral("ansage%1.wav").arg(i));
        QFile f(ansagen.back());
        f.open(QIODevice::WriteOnly);
    }
    struct Fall
    {
        const char* name;
        bool gleich;
    };
    for (const Fall& fall : {Fall{"random windows, 8 files", false},
                             Fall{"whole week, one file (no change: full walk)", true}}) {
        const TEintragListe liste = Plan(ansagen, fall.gleich);
        const TZielStand stand{ansagen[0], ansagen[0]};
        // A single run with the view constructed inside the lambda, so the construction counts
        // too.
        const double kalt = BestMicros(1, [&] {
            const TPlanSicht plan(liste, ziel);
            NaechsterWechsel(plan, stand, TMoment{12 * 60, 17});
        });
        const TPlanSicht plan(liste, ziel);
        // Untimed, so that first-use work on this view stays out of the runs below.
        NaechsterWechsel(plan, stand, TMoment{0, 0});
        TWechsel w;
        const double naechster = BestMicros(20, [&] {
            w = NaechsterWechsel(plan, stand, TMoment{12 * 60, 17});
        });
        size_t strecken = 0;
        const double woche = BestMicros(20, [&] { strecken = Woche(plan).size(); });
        const double tick = BestMicros(20, [&] {
            Entscheide(plan, stand, Zeitpunkt(TMoment{12 * 60, 17}));
        });
        std::printf("%s, 32767 entries:\n"
                    "  NaechsterWechsel %.0f us (goal < 5000; in %d minutes)\n"
                    "  the same with a new plan view (first look at the files) %.0f us\n"
                    "  Woche %.0f us (%zu stretches)\n"
                    "  Entscheide (one tick) %.0f us\n",
                    fall.name, naechster, w.Minuten, kalt, woche, strecken, tick);
    }
    return 0;
}
