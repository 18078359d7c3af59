// Ten years of one state's holidays added to a list of 30 000 exceptions:
// milliseconds, best of several runs, next to a scan of the whole list for
// each holiday (how it was done before) as the reference.
#include "schedule/Feiertage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double BestMillis(int runden, const TAusnahmeListe& liste,
                  const std::function<int(TAusnahmeListe&)>& f, int& neu)
{
    double best = 1e300;
    for (int i = 0; i < runden; ++i) {
        TAusnahmeListe l = liste;
        QElapsedTimer t;
        t.start();
        neu = f(l);
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// 30 000 exceptions over 2020 to 2040: most of them named by hand, one in
// ten a holiday of some year, a few yearly ones and ranges.
TAusnahmeListe Liste()
{
    const char* namen[] = {"Neujahr",      "Karfreitag",    "Ostermontag",     "Tag der Arbeit",
                           "Fronleichnam", "Allerheiligen", "1. Weihnachtstag"};
    QRandomGenerator z(4711);
    TAusnahmeListe l;
    for (int i = 0; i < 30000; ++i) {
        TAusnahme a;
        a.Von = QDate(2020, 1, 1).addDays(z.bounded(21 * 365));
        a.Bis = a.Von.addDays(z.bounded(10) == 0 ? z.bounded(14) : 0);
        a.Name = z.bounded(10) == 0 ? QString::fromUtf8(namen[z.bounded(7)])
                                    : QStringLiteral("Termin %1").arg(i);
        a.Jaehrlich = z.bounded(50) == 0;
        a.Ansage = QStringLiteral("/ansagen/zu.wav");
        l.push_back(std::move(a));
    }
    return l;
}

int Vorher(TAusnahmeListe& Ausnahmen, const QString& kuerzel, int von, int bis)
{
    int neu = 0;
    for (int jahr = von; jahr <= bis; ++jahr)
        for (const TFeiertag& f : Feiertage(jahr, kuerzel)) {
            const bool da =
                std::any_of(Ausnahmen.begin(), Ausnahmen.end(), [&](const TAusnahme& a) {
                    return a.Name == f.Name && a.GiltAm(f.Datum);
                });
            if (!da) {
                Ausnahmen.push_back(FeiertagAlsAusnahme(f, QStringLiteral("/f.wav")));
                ++neu;
            }
        }
    return neu;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const TAusnahmeListe liste = Liste();
    const QString land = QStringLiteral("BY");
    int neu = 0, neuVorher = 0;
    const double jetzt = BestMillis(
        20, liste,
        [&](TAusnahmeListe& l) {
            return FeiertageEintragen(l, land, 2027, 2036, QStringLiteral("/f.wav"));
        },
        neu);
    const double vorher = BestMillis(
        5, liste, [&](TAusnahmeListe& l) { return Vorher(l, land, 2027, 2036); }, neuVorher);
    std::printf("holidays of Bayern 2027-2036 into 30000 exceptions (%d added):\n", neu);
    std::printf("  FeiertageEintragen         %8.3f ms\n", jetzt);
    std::printf("  scan per holiday (before)  %8.3f ms (%d added)\n", vorher, neuVorher);
    int n = 0;
    const double vorschlag = BestMillis(
        20, liste,
        [&](TAusnahmeListe& l) {
            return int(FeiertageVorschlagen(l, land, 2027, 2036, true).size());
        },
        n);
    std::printf("  the dialog's list with local days (%d days) %8.3f ms\n", n, vorschlag);
    return neu == neuVorher ? 0 : 1;
}
