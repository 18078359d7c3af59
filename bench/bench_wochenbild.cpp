// Redrawing the week view for a large plan, and the status line's
// decision (Entscheide + NaechsterWechsel) for the largest plan.
#include "components/EasyINI/EasyINI.h"
#include "dialogs/WochenBild.h"
#include "dialogs/WochenForm.h"
#include "schedule/Statustext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

// The seed is fixed and an entry takes ten draws, so two plans of the same size agree in days and
// times and differ only in Ansage. ansagen is a divisor and must be above 0.
static TEintragListe Plan(int n, int ansagen, const QString& ordner)
{
    std::mt19937 rng(14);
    TEintragListe l;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<TEintrag>();
        for (int t = 1; t <= 7; ++t)
            e->Tage[size_t(t)] = rng() % 2;
        const int von = int(rng() % 1440), dauer = int(rng() % 240);
        e->Start = von / 1440.0;
        // Times are fractions of a day, 720 minutes being 0.5. An entry ends at minute 1439 at the
        // latest: von 1400 with dauer 100 gives 1500, cut to 1439, so none runs past midnight.
        e->Ende = std::min(1439, von + dauer) / 1440.0;
        e->Ansage = QStringLiteral("%1/ansage%2.wav").arg(ordner).arg(int(rng() % ansagen));
        l.push_back(std::move(e));
    }
    return l;
}

// The shortest round counts, since other load on the machine can only lengthen one. runden must be
// at least 1, or the starting value 1e18 comes back.
template <class F> static double BesteMikros(int runden, F&& f)
{
    double best = 1e18;
    QElapsedTimer t;
    for (int i = 0; i < runden; ++i) {
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1000.0);
    }
    return best;
}

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TIniEditor ini;
    ini.SetFileLocation(TIniEditor::PathInFileName);
    ini.SetFileName(dir.filePath("Sagotron.INI"));
    const QString ziel = dir.filePath("ziel.wav");
    const TClockSample jetzt{0.5, 4};

    TWochenForm f(nullptr, ini);
    f.resize(1000, 800);
    f.show();
    // Names are drawn with repeats: 40 names serve about 25 entries each, while 1000 names leave
    // some 632 different ones among the 1000 entries.
    for (int ansagen : {40, 1000}) {
        const TEintragListe plan = Plan(1000, ansagen, dir.path());
        f.Zeige(plan, ziel, jetzt);
        TWochenBild* b = f.Bild();
        QImage img(b->size(), QImage::Format_RGB32);
        std::printf("week view %dx%d, 1000 entries, %d announcements, %zu stretches\n", b->width(),
                    b->height(), ansagen, b->Strecken().size());
        std::printf("  redraw (paintEvent): %.0f us\n", BesteMikros(50, [&] { b->render(&img); }));
        std::printf("  plan change (Woche, legend, redraw): %.0f us\n", BesteMikros(20, [&] {
                        f.Zeige(plan, ziel, jetzt);
                        b->render(&img);
                    }));
        // A calendar week, as the main window shows it: an exception day and
        // a switch-now in it.
        TAusnahme fest;
        // The 22nd, 23rd and 24th are Tuesday to Thursday of one week, so the switch-now, the
        // shown date and the exception fall together.
        fest.Von = fest.Bis = QDate(2026, 12, 24);
        fest.Ansage = plan[0]->Ansage;
        fest.Name = QStringLiteral("Fest");
        const TAusnahmeListe ausnahmen = {fest};
        TSofortansage sofort;
        sofort.Ansage = plan[1]->Ansage;
        sofort.Seit = QDateTime(QDate(2026, 12, 22), QTime(10, 0));
        sofort.Bis = QDateTime(QDate(2026, 12, 22), QTime(15, 0));
        const TClockSample datiert{0.5, 4, QDate(2026, 12, 23)};
        std::printf("  plan change, calendar week with exception and switch-now: %.0f us\n",
                    BesteMikros(20, [&] {
                        // The view is given the addresses of ausnahmen and sofort, so both must
                        // outlive it.
                        f.Zeige(TPlanSicht(plan, ziel, &ausnahmen, &sofort), datiert);
                        b->render(&img);
                    }));
    }

    for (int ansagen : {40, 32767}) {
        const TEintragListe gross = Plan(32767, ansagen, dir.path());
        const TZielStand stand{gross[0]->Ansage, gross[0]->Ansage};
        std::printf("status line, 32767 entries, %d announcements: %.0f us\n", ansagen,
                    BesteMikros(10, [&] {
                        // Built anew in each round, so that its file checks are part of the time.
                        const TPlanSicht sicht(gross, ziel);
                        Statustext(sicht, StatusLage(sicht, stand, jetzt, QString()));
                    }));
        // The same with the file checks already made (one plan view kept).
        const TPlanSicht sicht(gross, ziel);
        // The first round may still have checks to make; taking the shortest of ten leaves it out.
        std::printf("  of which the decision, files known: %.0f us\n", BesteMikros(10, [&] {
                        Statustext(sicht, StatusLage(sicht, stand, jetzt, QString()));
                    }));
    }
    return 0;
}
