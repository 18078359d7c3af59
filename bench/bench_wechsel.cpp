// The minute tick against the bare walk over the plan, and the in-place copy
// against cp and dd conv=notrunc. Medians of interleaved pairs; each line
// gives the reference, the figure and their ratio. The whole tick is the
// main window's own (step, notices, status line, tray, and the paint of what
// changed), on the platform the environment names (offscreen when none).
#include "app/MainForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Messages.h"
#include "schedule/Ansagewechsel.h"
#include "schedule/Entscheidung.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of a and b, interleaved in rounds of n calls each.
std::pair<double, double> Paare(int runden, int n, const std::function<void()>& a,
                                const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    for (int r = 0; r < runden; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            a();
        ta.push_back(double(t.nsecsElapsed()) / 1000.0 / n);
        t.start();
        for (int i = 0; i < n; ++i)
            b();
        tb.push_back(double(t.nsecsElapsed()) / 1000.0 / n);
    }
    return {Median(ta), Median(tb)};
}

// The switching step as the plain walk over the list: each entry's day and
// window compared, the announcement compared with the one copied last.
QString BlosserGang(const TEintragListe& liste, const TClockSample& jetzt, QString akt)
{
    for (const auto& e : liste)
        if (Gilt(*e, jetzt) && e->Ansage != akt)
            akt = e->Ansage;
    return akt;
}

void Zeile(const char* was, double referenz, double wert, const char* ziel)
{
    std::printf("%-58s reference %9.2f us  figure %9.2f us  ratio %6.2f%s%s\n", was, referenz, wert,
                wert / referenz, *ziel ? "  goal " : "", ziel);
}

TEintragListe ZufallsPlan(int n, const QStringList& ansagen)
{
    QRandomGenerator z(4711);
    TEintragListe liste;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<TEintrag>();
        for (int t = 1; t <= 7; ++t)
            e->Tage[size_t(t)] = z.bounded(2) != 0;
        const int von = z.bounded(1440);
        e->Start = von * 60 / 86400.0;
        e->Ende = std::min(1439, von + z.bounded(240)) * 60 / 86400.0;
        e->Ansage = ansagen[z.bounded(int(ansagen.size()))];
        liste.push_back(std::move(e));
    }
    return liste;
}

// The main window on a plan written to its settings file: its tick, and
// the paint that the tick's changes ask for.
struct TFenster
{
    TFenster(const QTemporaryDir& dir, const TEintragListe& eintraege, const QString& ziel,
             const QString& sofort = QString(), const QDateTime& seit = QDateTime())
    {
        QByteArray ini =
            "[System]\nFirst=1\nAktProfil=Plan\nZiel=" + QFile::encodeName(ziel) + "\n";
        if (!sofort.isEmpty())
            ini += "SofortAnsage=\"" + QFile::encodeName(sofort) + "\"\nSofortSeit=" +
                   seit.toString(QStringLiteral("dd.MM.yyyy hh:mm")).toLatin1() + "\n";
        ini += "\n[Plan]\nLines=" + QByteArray::number(qint64(eintraege.size())) + "\n";
        for (size_t i = 0; i < eintraege.size(); ++i) {
            const TEintrag& e = *eintraege[i];
            const QByteArray n = QByteArray::number(qint64(i));
            ini += "Tag" + n + "=\"" + TageAlsZiffern(e.Tage).toLatin1() + "\"\nStart" + n + "=\"" +
                   ZeitAlsText(e.Start).toLatin1() + "\"\nEnde" + n + "=\"" +
                   ZeitAlsText(e.Ende).toLatin1() + "\"\nAnsage" + n + "=\"" +
                   QFile::encodeName(e.Ansage) + "\"\n";
        }
        QFile f(dir.filePath(QStringLiteral("Sagotron.INI")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(ini);
        f.close();
        Form = std::make_unique<TMainForm>();
        if (Form->Eintraege.size() != eintraege.size()) {
            std::printf("the window did not load the plan\n");
            std::exit(1);
        }
        Form->show();
        while (!Form->isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::processEvents();
    }
    std::unique_ptr<TMainForm> Form;

    void Tick()
    {
        Form->TimerTimer();
        QApplication::processEvents();
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No notification reaches the desktop of whoever runs it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/sagotron-bench");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetApplicationDirectory(dir.path() + u'/');
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    FormatSettings().TimeSeparator = u':';
    SetMessageResponder([](const TMessageBox& b) {
        return b.Kind == TMessageBox::Confirmation ? int(mrNo) : int(mrOk);
    });
    const QString ziel = dir.filePath("ziel.wav");
    QStringList ansagen;
    for (int i = 0; i < 8; ++i) {
        ansagen << dir.filePath(QStringLiteral("ansage%1.wav").arg(i));
        QFile f(ansagen.back());
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(44 + i, 'a'));
    }
    // Monday 28.12.2026 12:00:17, the tick's second as the timer leaves it.
    const TClockSample jetzt = SampleOf(QDateTime(QDate(2026, 12, 28), QTime(12, 0, 17)));
    SetClock([=] { return jetzt; });

    {
        // None applies: Tuesday entries only.
        TEintragListe liste;
        for (int i = 0; i < 32767; ++i) {
            auto e = std::make_unique<TEintrag>();
            e->Tage[3] = true;
            e->Ende = 0.99;
            e->Ansage = QStringLiteral("/nicht/da/%1.wav").arg(i);
            liste.push_back(std::move(e));
        }
        QString akt;
        TZielInhalt inhalt;
        const auto [ref, wert] = Paare(
            15, 20, [&] { BlosserGang(liste, jetzt, QString()); },
            [&] { WechselSchritt(liste, ziel, akt, inhalt); });
        Zeile("step, 32767 entries, none applying", ref, wert, "");
        // One applies: copied at the first tick, then held.
        liste[16000]->Tage[2] = true;
        liste[16000]->Ansage = ansagen[0];
        const auto [ref1, wert1] = Paare(
            15, 20, [&] { BlosserGang(liste, jetzt, ansagen[0]); },
            [&] { WechselSchritt(liste, ziel, akt, inhalt); });
        Zeile("step, 32767 entries, one applying", ref1, wert1, "");
    }

    {
        // All apply, each with a file of its own, as at a start on Monday.
        QDir().mkpath(dir.filePath(QStringLiteral("alle")));
        TEintragListe liste;
        for (int i = 0; i < 32767; ++i) {
            auto e = std::make_unique<TEintrag>();
            e->Tage[2] = true;
            e->Ende = 0.99;
            e->Ansage = dir.filePath(QStringLiteral("alle/%1.wav").arg(i));
            QFile f(e->Ansage);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(44, 'a'));
            liste.push_back(std::move(e));
        }
        TFenster fenster(dir, liste, ziel);
        fenster.Tick();
        const auto [ref, wert] = Paare(
            15, 10, [&] { BlosserGang(liste, jetzt, QString()); }, [&] { fenster.Tick(); });
        Zeile("whole tick of the window, 32767 entries, all apply", ref, wert, "< 1000 us");
    }

    for (const int n : {20, 32767}) {
        const TEintragListe liste = ZufallsPlan(n, ansagen);
        char was[100];
        {
            TFenster fenster(dir, liste, ziel);
            fenster.Tick();
            const auto [ref, wert] = Paare(
                15, n > 1000 ? 10 : 200, [&] { BlosserGang(liste, jetzt, QString()); },
                [&] { fenster.Tick(); });
            std::snprintf(was, sizeof was, "whole tick of the window, %d entries", n);
            Zeile(was, ref, wert, n > 1000 ? "< 1000 us" : "< 50 us");
        }
        // A switch-now until the plan changes adds its end to the line.
        TFenster fenster(dir, liste, ziel, ansagen[7], DateTimeOf(jetzt).addSecs(-600));
        fenster.Tick();
        const auto [refS, wertS] = Paare(
            15, n > 1000 ? 10 : 200, [&] { BlosserGang(liste, jetzt, QString()); },
            [&] { fenster.Tick(); });
        std::snprintf(was, sizeof was, "the same under a switch-now, %d entries", n);
        Zeile(was, refS, wertS, "");
    }

    // The copy of a large announcement: in place with room reserved first,
    // against cp (a new file's worth of writes) and dd conv=notrunc (the
    // bare in-place writes).
    const QString quelle = dir.filePath("quelle.wav");
    {
        QFile f(quelle);
        f.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 64; ++i)
            f.write(block);
    }
    std::vector<double> eigen, cp, dd;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        WechsleAnsage(quelle, ziel);
        eigen.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        QProcess::execute(QStringLiteral("cp"), {quelle, ziel});
        cp.push_back(double(t.nsecsElapsed()) / 1e6);
        t.start();
        QProcess::execute(QStringLiteral("dd"),
                          {QStringLiteral("if=") + quelle, QStringLiteral("of=") + ziel,
                           QStringLiteral("bs=2048"), QStringLiteral("conv=notrunc"),
                           QStringLiteral("status=none")});
        dd.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double e = Median(eigen), c = Median(cp), d = Median(dd);
    std::printf("WechsleAnsage 64 MiB: %.1f ms; cp %.1f ms (ratio %.2f); dd bs=2048 "
                "conv=notrunc %.1f ms (ratio %.2f)\n",
                e, c, e / c, d, e / d);
    return 0;
}
