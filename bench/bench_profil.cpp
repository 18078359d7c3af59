// Saving and loading plans of 100, 1000 and 10000 entries through the profile
// store, next to Python's configparser reading and writing the same file in
// the same run. Prints milliseconds (medians), the growth from one size to
// the next, the bytes written per save and the goals.
#include "components/EasyINI/EasyINI.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/ProfilStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Measures how the profile store scales by saving and loading generated plans of three sizes in a
// temporary directory. For one size main saves into no file, over a plan with other paths and over
// an identical plan, then loads cold and warm and lets a Python script process the resulting file.
// The steps build on each other: what one leaves in the file and the cache decides what the next
// one measures. The medians are gathered in rows, from which the table, the growth factors and the
// goals are printed at the end.
TEintragListe Plan(int n, const QString& tag)
{
    TEintragListe liste;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<TEintrag>();
        // Days use slots 1 to 7, and one day in three stays off: entry 0 skips days 3 and 6.
        for (int d = 1; d <= 7; ++d)
            e->Tage[d] = (i + d) % 3 != 0;
        e->Start = (i % 1440) / 1440.0;
        // Wraps at midnight: entry 1430 starts at minute 1430 and ends at 1460 - 1440 = 20, so
        // some windows end before they start.
        e->Ende = ((i + 30) % 1440) / 1440.0;
        // The tag is all that differs between two plans of the same size, so saving one over the
        // other changes only the paths.
        e->Ansage = QStringLiteral("/home/anrufer/ansagen/%1-ansage-%2.wav").arg(tag).arg(i);
        liste.push_back(std::move(e));
    }
    return liste;
}

// Takes a copy because sorting reorders it. The list must not be empty; with an odd count the
// result is the true middle value.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This process's written bytes so far: passed to write() and sent towards
// the disk.
std::pair<qint64, qint64> WrittenBytes()
{
    // Linux keeps running totals here, so callers subtract two readings. If the file can't be
    // opened both stay 0.
    QFile f(QStringLiteral("/proc/self/io"));
    qint64 wchar = 0, disk = 0;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n')) {
            // The prefixes are 7 and 13 characters long, which is where the numbers begin.
            // Matching at the line start also keeps cancelled_write_bytes out.
            if (line.startsWith("wchar: "))
                wchar = line.mid(7).toLongLong();
            else if (line.startsWith("write_bytes: "))
                disk = line.mid(13).toLongLong();
        }
    return {wchar, disk};
}

double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Times itself with perf_counter, so interpreter start and imports don't count. The rows read
// first serve as data for the write, which goes to a separate file and leaves the store's own one
// alone. The output is two numbers separated by a space, read then write, as main expects when it
// splits it.
const char* const PythonScript = R"(
import configparser, statistics, sys, time
path, section, out, reps = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
def read():
    cp = configparser.RawConfigParser(strict=False)
    cp.read(path, encoding='utf-8')
    s = cp[section]
    n = int(s['Lines'])
    return [(s['Tag%d' % i], s['Start%d' % i], s['Ende%d' % i], s['Ansage%d' % i]) for i in range(n)]
rows = read()
def write():
    cp = configparser.RawConfigParser()
    cp[section] = {'Lines': str(len(rows))}
    s = cp[section]
    for i, (t, a, e, w) in enumerate(rows):
        s['Tag%d' % i] = t; s['Start%d' % i] = a; s['Ende%d' % i] = e; s['Ansage%d' % i] = w
    with open(out, 'w', encoding='utf-8') as f:
        cp.write(f)
def ms(f):
    t = time.perf_counter(); f(); return (time.perf_counter() - t) * 1000
r = statistics.median(ms(read) for _ in range(reps))
w = statistics.median(ms(write) for _ in range(reps))
print('%.3f %.3f' % (r, w))
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before the store is used, so that configuration looked up through this variable lands in
    // the temporary directory and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cfg"))));
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().TimeSeparator = u':';
    int boxes = 0;
    // Answers message boxes at once, since a waiting box would stall the run or spoil a timing.
    // The count is reported at the end.
    SetMessageResponder([&](const TMessageBox&) {
        ++boxes;
        return int(mrOk);
    });

    struct TRow
    {
        int n;
        double saveNew, saveChanged, saveSame, loadCold, load, pyRead, pyWrite;
        qint64 bytes;
        double wcharPerSave, diskPerSave;
    };
    std::vector<TRow> rows;
    const QString name = QStringLiteral("Werktag");
    for (int n : {100, 1000, 10000}) {
        const QString file = dir.filePath(QStringLiteral("bench%1.INI").arg(n));
        TIniEditor ini;
        ini.SetFileLocation(TIniEditor::PathInFileName);
        ini.SetFileName(file);
        const TEintragListe a = Plan(n, QStringLiteral("a"));
        const TEintragListe b = Plan(n, QStringLiteral("b"));
        // Fewer rounds for the largest plan to limit the running time; both counts are odd, which
        // the median and the alternation below rely on.
        const int reps = n >= 10000 ? 5 : 11;
        // Figures start at 0, so the Python columns show 0 when the script fails.
        TRow row{n, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

        std::vector<double> t;
        for (int r = 0; r < reps; ++r) {
            // Both steps stay outside the timing. Without them later rounds would find the plan
            // already in the file or the cache.
            QFile::remove(file);
            FlushPrivateProfileCache();
            t.push_back(Ms([&] { SpeichereProfil(a, ini, name); }));
        }
        row.saveNew = Median(t);
        t.clear();
        // The counters cover the whole process, so nothing but the saves runs between the two
        // readings.
        const auto io0 = WrittenBytes();
        // The file holds plan a from the loop before, so round 0 writes b, round 1 writes a and so
        // on: no round meets its own paths.
        for (int r = 0; r < reps; ++r)
            t.push_back(Ms([&] { SpeichereProfil(r % 2 ? a : b, ini, name); }));
        const auto io1 = WrittenBytes();
        row.saveChanged = Median(t);
        row.wcharPerSave = double(io1.first - io0.first) / reps;
        row.diskPerSave = double(io1.second - io0.second) / reps;
        // With an odd number of rounds the last one wrote b. This untimed save puts a back, so the
        // timed ones below find nothing to change.
        SpeichereProfil(a, ini, name);
        t.clear();
        for (int r = 0; r < reps; ++r)
            t.push_back(Ms([&] { SpeichereProfil(a, ini, name); }));
        row.saveSame = Median(t);
        row.bytes = QFileInfo(file).size();

        TEintragListe geladen;
        // Empties the cache for one cold load; that load warms it again, so the cold figure is a
        // single sample and not a median.
        FlushPrivateProfileCache();
        row.loadCold = Ms([&] { LadeProfil(geladen, ini, name); });
        t.clear();
        for (int r = 0; r < 3 * reps; ++r)
            t.push_back(Ms([&] { LadeProfil(geladen, ini, name); }));
        row.load = Median(t);
        if (int(geladen.size()) != n)
            fprintf(stderr, "loaded %zu of %d entries\n", geladen.size(), n);

        QProcess py;
        py.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(PythonScript), file, name,
                  dir.filePath(QStringLiteral("py%1.ini").arg(n)), QString::number(3 * reps)});
        // Allows two minutes. A missing interpreter, a timeout or a failing script only prints a
        // message, and the benchmark goes on.
        if (py.waitForFinished(120000) && py.exitCode() == 0) {
            const QList<QByteArray> f = py.readAllStandardOutput().trimmed().split(' ');
            if (f.size() == 2) {
                row.pyRead = f[0].toDouble();
                row.pyWrite = f[1].toDouble();
            }
        } else {
            fprintf(stderr, "python3: %s\n", py.readAllStandardError().constData());
        }
        rows.push_back(row);
    }

    printf("Profile store, milliseconds (median); file in %s\n", qPrintable(dir.path()));
    printf("save(new): into no file; save(paths): over the same plan with other announcement\n"
           "paths (a quarter of the writes change the file); save(same): nothing changes;\n"
           "py: configparser reading the whole section / writing the file once\n");
    printf("%6s %9s %12s %12s %10s %10s %9s %10s %10s\n", "Eintr.", "bytes", "save(new)",
           "save(paths)", "save(same)", "load(cold)", "load", "py read", "py write");
    for (const TRow& r : rows)
        printf("%6d %9lld %12.2f %12.2f %10.2f %10.2f %9.2f %10.2f %10.2f\n", r.n, r.bytes,
               r.saveNew, r.saveChanged, r.saveSame, r.loadCold, r.load, r.pyRead, r.pyWrite);
    // Sizes grow tenfold per step, so linear cost shows as about 10x and quadratic cost as about
    // 100x.
    for (size_t i = 1; i < rows.size(); ++i)
        printf("growth %d->%d: save(new) %.1fx, save(paths) %.1fx, load %.1fx, py read %.1fx\n",
               rows[i - 1].n, rows[i].n, rows[i].saveNew / rows[i - 1].saveNew,
               rows[i].saveChanged / rows[i - 1].saveChanged, rows[i].load / rows[i - 1].load,
               rows[i].pyRead / rows[i - 1].pyRead);
    for (const TRow& r : rows)
        printf("bytes per save(paths) of %d entries: %.0f written (%.2fx the file), %.0f to the "
               "disk (%.2fx)\n",
               r.n, r.wcharPerSave, r.wcharPerSave / double(r.bytes), r.diskPerSave,
               r.diskPerSave / double(r.bytes));
    // These indexes follow the order of the sizes in the loop above; changing that list means
    // changing them too.
    const TRow& r100 = rows[0];
    const TRow& r1000 = rows[1];
    const TRow& r10000 = rows[2];
    auto mark = [](bool met) { return met ? "met" : "MISSED"; };
    // The slower of the two kinds of save has to meet the goal.
    const double save1000 = std::max(r1000.saveNew, r1000.saveChanged);
    printf("goals:\n");
    printf("  save 1000: new %.2f ms, over a changed plan %.2f ms (< 15) %s\n", r1000.saveNew,
           r1000.saveChanged, mark(save1000 < 15));
    printf("  save 1000 within 3x configparser's write (%.2f ms): %.1fx %s\n", r1000.pyWrite,
           save1000 / r1000.pyWrite, mark(save1000 <= 3 * r1000.pyWrite));
    const double growNew = r10000.saveNew / r100.saveNew;
    const double growChanged = r10000.saveChanged / r100.saveChanged;
    // A hundredfold plan may cost 120 times as much: linear growth with a fifth to spare.
    printf("  save growth 100->10000: new %.1fx, changed %.1fx (<= 120) %s\n", growNew, growChanged,
           mark(std::max(growNew, growChanged) <= 120));
    printf("  load 1000 %.2f ms (cold %.2f) (< 8) %s\n", r1000.load, r1000.loadCold,
           mark(r1000.load < 8));
    double worst = 0;
    // Takes the larger of the two byte counters, so a plan passes only if both stay within twice
    // its file size.
    for (const TRow& r : rows)
        worst = std::max(worst, std::max(r.wcharPerSave, r.diskPerSave) / double(r.bytes));
    printf("  bytes written per save at most %.2fx the file (<= 2) %s\n", worst, mark(worst <= 2));
    if (boxes)
        printf("(%d message boxes were answered)\n", boxes);
    return 0;
}
