// The main window with a plan of 32767 entries: one edit (new, change,
// delete), timed from the press of "OK" until the command is done, next to
// the same command left with "Abbruch" (the dialog's own closing), a close with nothing changed and
// the start to the first paint next to a minimal window in the same process, and the write of
// edits without a close (one edit at 1000 entries, a burst at 32767). Prints milliseconds
// (medians), the reference, the ratio and the goal, at two fixed moments: one where no entry
// applies and one where all do. The announcements are real files, so a copy succeeds as it would
// for a user.
#include "app/MainForm.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int N = 32767;

// Started when a dialog's button is pressed.
QElapsedTimer gedrueckt;

// Replacements of the settings file.
int ersetzt = 0;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// From the press of the dialog's button until the command is done.
double AbDruck(const std::function<void()>& f)
{
    f();
    return double(gedrueckt.nsecsElapsed()) / 1e6;
}

// Presses the button of the next modal dialog, after ticking "Montag" (a
// new entry) or turning it round (a change that changes something).
void Druecke(const char* knopf, bool umkehren = false)
{
    QTimer::singleShot(0, [knopf, umkehren] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            Druecke(knopf, umkehren);
            return;
        }
        if (auto* cb = w->findChild<QCheckBox*>(QStringLiteral("CBMontag")))
            cb->setChecked(!umkehren || !cb->isChecked());
        QPushButton* b = w->findChild<QPushButton*>(QLatin1String(knopf));
        gedrueckt.start();
        b->click();
    });
}

void Zeige(QWidget& w)
{
    w.show();
    // Until the first paint has been flushed.
    bool gemalt = false;
    QTimer::singleShot(0, [&] { gemalt = true; });
    while (!gemalt || !w.isVisible())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

void Zeile(const char* was, double wert, double ref, const char* refName, const char* ziel)
{
    std::printf("%-34s %9.2f ms   %-22s %9.2f ms   ratio %6.2f   goal %s\n", was, wert, refName,
                ref, ref > 0 ? wert / ref : 0.0, ziel);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetApplicationDirectory(dir.path() + u'/');
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    FormatSettings().TimeSeparator = u':';
    // The announcements are a few samples of silence: the question whether
    // to use one all the same is answered yes, every other one no.
    SetMessageResponder([](const TMessageBox& b) {
        if (b.Kind != TMessageBox::Confirmation)
            return int(mrOk);
        return b.Text.endsWith(QStringLiteral("Trotzdem verwenden?")) ? int(mrYes) : int(mrNo);
    });
    // A short sound in the answering machine's format.
    QByteArray wav("RIFF\x34\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0"
                   "\x02\0\x10\0data\x10\0\0\0",
                   44);
    wav += QByteArray(16, '\0');
    QDir().mkpath(dir.filePath("ansagen"));
    QByteArray ini =
        "[System]\nFirst=1\nAktProfil=Gross\nZiel=" + QFile::encodeName(dir.filePath("ziel.wav")) +
        "\n\n[Gross]\nLines=" + QByteArray::number(N) + "\n";
    for (int i = 0; i < N; ++i) {
        const QByteArray nr = QByteArray::number(i);
        const QString ansage = dir.filePath(QStringLiteral("ansagen/ansage-%1.wav").arg(i));
        QFile a(ansage);
        if (!a.open(QIODevice::WriteOnly) || a.write(wav) != wav.size())
            return 1;
        ini += "Tag" + nr + "=\"0111110\"\nStart" + nr + "=\"" +
               QByteArray::number(8 + i % 10).rightJustified(2, '0') + ":00\"\nEnde" + nr +
               "=\"18:59\"\nAnsage" + nr + "=\"" + QFile::encodeName(ansage) + "\"\n";
    }
    QFile z(dir.filePath("ziel.wav"));
    if (!z.open(QIODevice::WriteOnly) || z.write(wav) != wav.size())
        return 1;
    z.close();
    const auto schreibeIni = [&] {
        QFile::remove(dir.filePath("Sagotron.INI"));
        QFile g(dir.filePath("Sagotron.INI"));
        return g.open(QIODevice::WriteOnly) && g.write(ini) == ini.size();
    };
    if (!schreibeIni())
        return 1;

    const int runden = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Sunday noon: no entry applies. Wednesday 18:30: all of them do.
    const struct
    {
        const char* Name;
        QDateTime Wann;
    } momente[] = {
        {"no entry applies (Sunday 12:00)", QDateTime(QDate(2026, 12, 27), QTime(12, 0))},
        {"all entries apply (Wednesday 18:30)", QDateTime(QDate(2026, 12, 23), QTime(18, 30))},
    };
    for (const auto& moment : momente) {
        const TClockSample probe = SampleOf(moment.Wann);
        SetClock([probe] { return probe; });
        std::vector<double> start, startRef, schliessen, schliessenRef;
        std::vector<double> neu, neuAb, aendern, aendernAb, loeschen;
        for (int r = 0; r < runden; ++r) {
            {
                QMainWindow m;
                m.menuBar()->addMenu(QStringLiteral("&Datei"));
                m.resize(450, 300);
                startRef.push_back(Ms([&] { Zeige(m); }));
                schliessenRef.push_back(Ms([&] { m.close(); }));
            }
            TMainForm* w = nullptr;
            start.push_back(Ms([&] {
                w = new TMainForm;
                Zeige(*w);
            }));
            // Each edit alone, the dialog left at once: its own cost is the
            // reference.
            Druecke("BitBtn4");
            neuAb.push_back(AbDruck([&] { w->Neu1Click(); }));
            Druecke("BitBtn3");
            neu.push_back(AbDruck([&] { w->Neu1Click(); }));
            w->Grid()->setCurrentIndex(w->Grid()->model()->index(N / 2, 0));
            Druecke("BitBtn4", true);
            aendernAb.push_back(AbDruck([&] { w->Bearbeiten1Click(); }));
            Druecke("BitBtn3", true);
            aendern.push_back(AbDruck([&] { w->Bearbeiten1Click(); }));
            loeschen.push_back(Ms([&] { w->Loeschen1Click(); }));
            // The plan as loaded again (one new entry, one deleted; the
            // changed one goes back through the file): a close that saves
            // only when something changed.
            w->close();
            delete w;
            if (!schreibeIni())
                return 1;
            w = new TMainForm;
            Zeige(*w);
            schliessen.push_back(Ms([&] { w->close(); }));
            delete w;
            if (!schreibeIni())
                return 1;
        }
        std::printf("main window, %d entries, %s, medians of %d rounds\n", N, moment.Name, runden);
        Zeile("new entry (from OK)", Median(neu), Median(neuAb), "Abbruch", "< 5 ms");
        Zeile("change (from OK)", Median(aendern), Median(aendernAb), "Abbruch", "< 5 ms");
        Zeile("delete", Median(loeschen), 5.0, "goal", "< 5 ms");
        // In one process the minimal window's start and close cost almost
        // nothing; the goals compare whole processes (bench/startup.sh).
        Zeile("close, nothing changed", Median(schliessen), Median(schliessenRef), "minimal window",
              "process ratio < 2, bench/startup.sh");
        Zeile("construct to first paint", Median(start), Median(startRef), "minimal window",
              "process ratio < 2, bench/startup.sh");
    }
    // Edits of a named profile are written without a close: one delete's
    // write at 1000 entries (timed alone, next to the close's write of the
    // same plan), and at N entries how often a burst of edits, each less
    // than the delay after the one before, is written.
    SetClock([] { return SampleOf(QDateTime(QDate(2026, 12, 27), QTime(12, 0))); });
    SetProfileReplaceHook([](TReplaceStep s) { ersetzt += s == TReplaceStep::Replaced; });
    for (const int n : {1000, N}) {
        QByteArray klein = ini;
        if (n < N) {
            const qsizetype ab = klein.indexOf("Tag" + QByteArray::number(n) + "=");
            klein.truncate(ab);
            klein.replace("Lines=" + QByteArray::number(N), "Lines=" + QByteArray::number(n));
        }
        std::vector<double> schreiben, schliessen;
        std::vector<int> schuebe;
        for (int r = 0; r < runden; ++r) {
            QFile::remove(dir.filePath("Sagotron.INI"));
            QFile g(dir.filePath("Sagotron.INI"));
            if (!g.open(QIODevice::WriteOnly) || g.write(klein) != klein.size())
                return 1;
            g.close();
            auto* w = new TMainForm;
            Zeige(*w);
            w->Grid()->setCurrentIndex(w->Grid()->model()->index(n / 2, 0));
            w->Loeschen1Click();
            schreiben.push_back(Ms([&] { w->AenderungenSchreiben(); }));
            // Five more, a fifth of the delay apart.
            ersetzt = 0;
            for (int i = 0; i < 5; ++i) {
                w->Loeschen1Click();
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < TMainForm::PlanSchreibVerzug / 5)
                    QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 2 * TMainForm::PlanSchreibVerzug)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            schuebe.push_back(ersetzt);
            w->Loeschen1Click();
            schliessen.push_back(Ms([&] { w->close(); }));
            delete w;
        }
        std::printf("main window, %d entries, edits written without a close, medians of %d "
                    "rounds\n",
                    n, runden);
        if (n < N)
            Zeile("one edit's write", Median(schreiben), Median(schliessen), "close after an edit",
                  "< 10 ms");
        std::sort(schuebe.begin(), schuebe.end());
        std::printf("%-34s %9d      (most in a round %d)                         goal 1\n",
                    "writes per burst of 5 edits", schuebe[schuebe.size() / 2], schuebe.back());
    }
    SetProfileReplaceHook(nullptr);
    SetClock({});
    return 0;
}
