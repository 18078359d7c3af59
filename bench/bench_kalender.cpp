// A calendar of 16 000 events (timed ones in a zone of their own, all-day
// ones, a few weekly series) read and checked against a list that already
// holds every one of them, as a second import of the same file does. Next
// to it, in the same run, the check pair by pair that the import used
// before, and libical parsing the same bytes alone (the floor for reading).
// Prints milliseconds (medians of 5; wall clock, and the process's CPU time,
// which a busy machine inflates less) and the goal.
#include "dialogs/KalenderForm.h"
#include "schedule/Kalender.h"

#include <QApplication>

#include <QElapsedTimer>
#include <libical/ical.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

QByteArray Datei(int n)
{
    QByteArray d = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//DE\r\n"
                   "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                   "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                   "DTSTART:19810329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                   "END:DAYLIGHT\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                   "DTSTART:19961027T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                   "END:STANDARD\r\nEND:VTIMEZONE\r\n";
    const QDate erster(2026, 1, 1);
    for (int i = 0; i < n; ++i) {
        const QByteArray tag =
            erster.addDays(i % 730).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        d += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nSUMMARY:Termin " +
             QByteArray::number(i) + "\r\n";
        if (i % 4 == 0) {
            d += "DTSTART;VALUE=DATE:" + tag + "\r\n";
        } else {
            const QByteArray h = QByteArray::number(10 + i % 8);
            d += "DTSTART;TZID=Europe/Berlin:" + tag + "T" + h +
                 "0000\r\nDTEND;TZID=Europe/Berlin:" + tag + "T" + h + "3000\r\n";
        }
        if (i % 1000 == 1)
            d += "RRULE:FREQ=WEEKLY;COUNT=10\r\n";
        d += "DESCRIPTION:Besprechung mit Kunden\\, Raum 2\r\nEND:VEVENT\r\n";
    }
    return d + "END:VCALENDAR\r\n";
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = 16000;
    const QByteArray datei = Datei(n);
    TKalender k = LiesKalender(datei, 2026, 2027);
    TAusnahmeListe liste;
    for (const TKalenderTermin& t : k.Termine)
        liste.push_back(t.Ausnahme);
    std::printf("%d events, %.1f MB, %zu exceptions\n", n, double(datei.size()) / 1e6,
                k.Termine.size());

    std::vector<double> lesen, pruefen, ganz, paarweise, libical, cpu, cpuLibical;
    size_t da = 0, daAlt = 0;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer u;
        const double c0 = CpuMs();
        u.start();
        const TKalender g = LiesKalender(datei, 2026, 2027);
        const qint64 gelesen = u.nsecsElapsed();
        const std::vector<bool> schon = SchonEingetragen(liste, g.Termine);
        TAusnahmeListe gewaehlt;
        for (const TKalenderTermin& t : g.Termine)
            gewaehlt.push_back(t.Ausnahme);
        const TAusnahmeListe neu = NeueAusnahmen(liste, gewaehlt);
        const qint64 alles = u.nsecsElapsed();
        cpu.push_back(CpuMs() - c0);
        da = size_t(std::count(schon.begin(), schon.end(), true)) + neu.size();
        lesen.push_back(double(gelesen) / 1e6);
        pruefen.push_back(double(alles - gelesen) / 1e6);
        ganz.push_back(double(alles) / 1e6);
        // The check as it was: every event against the whole list.
        u.restart();
        daAlt = 0;
        for (const TAusnahme& a : gewaehlt)
            daAlt += std::any_of(liste.begin(), liste.end(), [&](const TAusnahme& b) {
                return b.Name == a.Name && b.Von == a.Von && b.Bis == a.Bis &&
                       b.VonZeit == a.VonZeit && b.BisZeit == a.BisZeit &&
                       b.Jaehrlich == a.Jaehrlich;
            });
        paarweise.push_back(double(u.nsecsElapsed()) / 1e6);
        u.restart();
        const double c1 = CpuMs();
        icalcomponent_free(icalparser_parse_string(datei.constData()));
        // glibc merges the small chunks just freed at the next large
        // request: part of freeing the parse, and left alone it would be
        // billed to the next round's read, which has its own.
        void* volatile gross = std::malloc(1 << 16);
        std::free(gross);
        libical.push_back(double(u.nsecsElapsed()) / 1e6);
        cpuLibical.push_back(CpuMs() - c1);
    }
    std::printf("read: %.1f ms\n", Median(lesen));
    std::printf("checked against the list (marks and new ones): %.2f ms (%zu marked, %zu found "
                "pair by pair)\n",
                Median(pruefen), da, daAlt);
    std::printf("read and checked: %.1f ms, CPU %.1f ms (goal < 150 ms)\n", Median(ganz),
                Median(cpu));
    std::printf("reference, the check pair by pair: %.1f ms\n", Median(paarweise));
    std::printf("reference, libical parsing the bytes alone: %.1f ms, CPU %.1f ms\n",
                Median(libical), Median(cpuLibical));
    // The import dialog listing them, every one marked as there already.
    {
        TKalenderLeser leser(datei);
        while (leser.LiesBlock() == TKalenderLeser::Weiter) {
        }
        leser.Jahre(2026, 2027);
        while (leser.ErweitereBlock() == TKalenderLeser::Weiter) {
        }
        QString letzte;
        QElapsedTimer u;
        u.start();
        TKalenderForm form(nullptr, leser, QDate(2026, 1, 1), letzte);
        const double offen = double(u.nsecsElapsed()) / 1e6;
        u.restart();
        form.SetVorhanden(liste);
        std::printf("import dialog: opened with the list %.1f ms, marked %.1f ms\n", offen,
                    double(u.nsecsElapsed()) / 1e6);
    }
    return 0;
}
