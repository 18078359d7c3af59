// Minute tick over the largest plan, and the in-place copy against cp.
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "schedule/Ansagewechsel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

static double TickMicros(TEintragListe& liste, const QString& ziel, int runden)
{
    TTimer timer;
    QString akt;
    TZielInhalt inhalt;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runden; ++i)
        WechselSchritt(liste, ziel, akt, inhalt, timer);
    return t.nsecsElapsed() / 1000.0 / runden;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ziel = dir.filePath("ziel.wav");
    const QString quelle = dir.filePath("quelle.wav");
    {
        QFile f(quelle);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i)
            f.write(block);
    }
    SetClock([] { return TClockSample{0.5, 2}; }); // Monday 12:00

    TEintragListe liste;
    for (int i = 0; i < 32767; ++i) {
        auto e = std::make_unique<TEintrag>();
        e->Tage[3] = true; // Tuesday: never applies on Monday
        e->Ende = 0.99;
        e->Ansage = QStringLiteral("/nicht/da/%1.wav").arg(i);
        liste.push_back(std::move(e));
    }
    std::printf("tick, 32767 entries, none applying: %.1f us\n", TickMicros(liste, ziel, 200));
    liste[16000]->Tage[2] = true;
    liste[16000]->Ansage = dir.filePath("klein.wav");
    QFile(liste[16000]->Ansage).open(QIODevice::WriteOnly);
    std::printf("tick, 32767 entries, one applying (copied once, then held): %.1f us\n",
                TickMicros(liste, ziel, 200));

    QElapsedTimer t;
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        t.start();
        WechsleAnsage(quelle, ziel);
        best = std::min(best, double(t.nsecsElapsed()));
    }
    double bestCp = 1e18;
    for (int i = 0; i < 5; ++i) {
        t.start();
        QProcess::execute(QStringLiteral("cp"), {quelle, ziel});
        bestCp = std::min(bestCp, double(t.nsecsElapsed()));
    }
    std::printf("WechsleAnsage 64 MiB: %.1f ms; cp: %.1f ms; ratio %.2f\n", best / 1e6,
                bestCp / 1e6, best / bestCp);
    return 0;
}
