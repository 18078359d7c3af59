#include "platform/core/Clock.h"
#include "schedule/Ansagewechsel.h"
#include "schedule/Entscheidung.h"
#include "schedule/Plansicht.h"
#include "schedule/Statustext.h"
#include "support/AppOrdner.h"
#include "support/ScriptedMessages.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Weekdays run from Sunday as 1 to Saturday as 7, both as index into Tage and as the day of a
// clock sample. Tuesday, Thursday and Friday appear below as plain 3, 5 and 6.
constexpr int So = 1, Mo = 2, Mi = 4, Sa = 7;

// Gives the time of day as a fraction of a day: 08:00 is 28800 / 86400.0, about 0.3333.
double Uhr(int h, int m, int s = 0)
{
    // The divisor must stay a floating-point number; with an int every time of day would become 0.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

} // namespace

class TstAnsagewechsel : public QObject
{
    Q_OBJECT

    TAppOrdner m_app;
    // Lives as long as the test object, so files of earlier tests and data rows are still there. A
    // test that needs a name to be absent has to remove it first or use one of its own.
    QTemporaryDir m_dir;
    TEintragListe m_liste;
    QString m_ziel;
    // Read and updated by each step: the announcement the step settled on. The tests expect it to
    // stay empty when the winning entry could not be copied.
    QString m_akt;
    // Kept by the steps next to m_akt and handed to ZielStand with it, which tells from both
    // whether the target is missing or holds foreign bytes.
    TZielInhalt m_inhalt;

    QString Datei(const QString& name, const QByteArray& inhalt)
    {
        const QString p = m_dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(inhalt);
        return p;
    }
    static QByteArray Lies(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    void Neu(std::initializer_list<int> tage, double start, double ende, const QString& ansage)
    {
        auto e = std::make_unique<TEintrag>();
        for (int t : tage)
            e->Tage[t] = true;
        e->Start = start;
        e->Ende = ende;
        e->Ansage = ansage;
        m_liste.push_back(std::move(e));
    }
    TWechselErgebnis Tick(int tag, double zeit)
    {
        SetClock([=] { return TClockSample{zeit, tag}; });
        return WechselSchritt(m_liste, m_ziel, m_akt, m_inhalt);
    }
    // Modification counter of the target: every create/truncate changes it.
    qint64 Aenderung()
    {
        struct stat st;
        return ::stat(QFile::encodeName(m_ziel).constData(), &st) == 0
                   ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec
                   : -1;
    }
    bool SchreibeIni(const QByteArray& inhalt)
    {
        QFile f(m_app.Ini());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(inhalt) == inhalt.size();
    }
    static struct stat Stat(const QString& p)
    {
        struct stat st = {};
        ::stat(QFile::encodeName(p).constData(), &st);
        return st;
    }

private slots:
    // Runs before each test function and each data row. The path in m_ziel is set anew as well,
    // since several tests point it elsewhere.
    void init()
    {
        m_liste.clear();
        m_akt.clear();
        // Without this, knowledge of the previous test's copy would reach a target that has just
        // been written afresh.
        m_inhalt.Vergessen();
        // The known starting text lets a test prove that a step left the target alone.
        m_ziel = Datei("ziel.wav", "ANRUFBEANTWORTER");
    }
    // Replaces the test's clock by an empty function, so its fixed moment does not outlive it.
    void cleanup() { SetClock({}); }

    void werktagsFenster()
    {
        const QString buero = Datei("buero.wav", QByteArray(5000, 'B'));
        Neu({Mo, 3, Mi, 5, 6}, Uhr(8, 0), Uhr(17, 59), buero);
        Tick(Sa, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("ANRUFBEANTWORTER"));
        Tick(Mi, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray(5000, 'B'));
        QCOMPARE(m_akt, buero);
        // Later ticks in the same window copy nothing.
        const qint64 kopiert = Aenderung();
        QTest::qSleep(20);
        Tick(Mi, Uhr(12, 1));
        QCOMPARE(Aenderung(), kopiert);
    }

    // Both ends belong to the window, but the end is the exact moment 17:59:00 and not the whole
    // minute. 17:59 is 64740 / 86400, about 0.74931, and 17:59:30 is about 0.74965, so the latter
    // is already outside.
    void grenzen_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<double>("jetzt");
        QTest::addColumn<bool>("gilt");
        QTest::newRow("start") << Mo << Uhr(8, 0) << true;
        QTest::newRow("vor start") << Mo << Uhr(7, 59, 59) << false;
        QTest::newRow("17:59:00") << Mo << Uhr(17, 59) << true;
        QTest::newRow("17:59:30") << Mo << Uhr(17, 59, 30) << false;
        QTest::newRow("anderer tag") << So << Uhr(12, 0) << false;
    }
    void grenzen()
    {
        QFETCH(int, tag);
        QFETCH(double, jetzt);
        QFETCH(bool, gilt);
        const QString buero = Datei("buero.wav", "BUERO");
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), buero);
        Tick(tag, jetzt);
        QCOMPARE(Lies(m_ziel), gilt ? QByteArray("BUERO") : QByteArray("ANRUFBEANTWORTER"));
    }

    void keinTagNieGueltig()
    {
        // The window covers noon on whatever day is tried, so only the missing day flags can keep
        // the entry out.
        Neu({}, Uhr(0, 0), Uhr(23, 59), Datei("a.wav", "A"));
        for (int t = 1; t <= 7; ++t)
            Tick(t, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("ANRUFBEANTWORTER"));
    }

    void spaetererEintragGewinnt()
    {
        const QString a = Datei("a.wav", "A"), b = Datei("b.wav", "B");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), a);
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), b);
        // Noon lies in both windows, so the position in the list decides.
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("B"));
        QCOMPARE(m_akt, b);
    }

    // Overlapping windows: the file the answering machine plays is written
    // once, not truncated and rewritten every minute.
    void ueberlappungSchreibtEinmal()
    {
        const QString a = Datei("a.wav", "A"), b = Datei("b.wav", QByteArray(10000, 'B'));
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), a);
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), b);
        Tick(Mo, Uhr(12, 0));
        const qint64 vorher = Aenderung();
        // Lets the clock behind the file times move on. Without the pause a rewrite could get the
        // same modification time as the first copy and go unnoticed.
        QTest::qSleep(20);
        for (int m = 1; m <= 3; ++m)
            Tick(Mo, Uhr(12, m));
        // Comparing the content alone would not do: writing A and then B in every minute would end
        // with the same bytes.
        QCOMPARE(Aenderung(), vorher);
        QCOMPARE(Lies(m_ziel), QByteArray(10000, 'B'));
        // When the later window ends, the earlier one takes over again.
        Tick(Mo, Uhr(18, 0));
        // 18:00 is past the second entry's end at 17:59, so only the all-day entry is left.
        QCOMPARE(Lies(m_ziel), QByteArray("A"));
    }

    // Two entries that apply together and name the same file must not cause another copy at the
    // next tick.
    void gleicheDateiEinmal()
    {
        const QString a = Datei("a.wav", "A");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), a);
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), a);
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("A"));
        const qint64 vorher = Aenderung();
        QTest::qSleep(20);
        Tick(Mo, Uhr(12, 1));
        QCOMPARE(Aenderung(), vorher);
    }

    // A readable file of zero bytes is a valid announcement and empties the target, unlike a
    // source that cannot be read, which leaves it alone.
    void nullByteAnsage()
    {
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), Datei("leer.wav", ""));
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray(""));
    }

    // Sources that cannot be read leave the target as it was, and the next
    // tick tries again. A file whose first read fails (as on a network share
    // that went away) stands in as a link to the process's own memory, whose
    // read at offset 0 is an I/O error.
    void quelleNichtLesbar_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("fehlt") << "fehlt";
        QTest::newRow("ordner") << "ordner";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("lesefehler") << "lesefehler";
    }
    void quelleNichtLesbar()
    {
        QFETCH(QString, art);
        const QString q = m_dir.filePath(art + ".wav");
        if (art == "ordner")
            QVERIFY(QDir().mkdir(q));
        else if (art == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(q).constData(), 0600), 0);
        else if (art == "lesefehler")
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), q));
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), q);
        Tick(Mo, Uhr(12, 0)); // a FIFO must not block here
        QCOMPARE(Lies(m_ziel), QByteArray("ANRUFBEANTWORTER"));
        QVERIFY(m_akt.isEmpty());
        if (art == "ordner")
            QVERIFY(QDir().rmdir(q));
        else
            QFile::remove(q);
        Datei(art + ".wav", "JETZT DA");
        Tick(Mo, Uhr(12, 1));
        QCOMPARE(Lies(m_ziel), QByteArray("JETZT DA"));
    }

    void schreibgeschuetzteAnsage()
    {
        // The right to read the source has to be enough; opening it for writing too would be
        // refused to an ordinary user.
        const QString q = Datei("ro.wav", "NUR LESEN");
        QFile::setPermissions(q, QFile::ReadOwner);
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), q);
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("NUR LESEN"));
    }

    void zielNichtAnlegbar()
    {
        // The parent directory does not exist, so the file cannot be created. Further down the
        // target path is empty altogether; both must count as not copied.
        m_ziel = m_dir.filePath("gibtsnicht/ziel.wav");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), Datei("a.wav", "A"));
        Tick(Mo, Uhr(12, 0));
        QVERIFY(m_akt.isEmpty());
        m_ziel.clear();
        Tick(Mo, Uhr(12, 1));
        QVERIFY(m_akt.isEmpty());
    }

    // A failed copy says why, from the call that failed, in the tick's
    // result and in the status line after the existing sentence.
    void fehlgrund_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("grund");
        QTest::newRow("ziel ist ein ordner") << "zielordner"
                                             << "Zieldatei ist ein Ordner";
        QTest::newRow("ziel in schreibgeschuetztem ordner") << "zielnurlesen"
                                                            << "keine Schreibberechtigung";
        QTest::newRow("ansage fehlt") << "ansagefehlt"
                                      << "Ansage nicht vorhanden";
        QTest::newRow("ansage nicht lesbar") << "ansagenurschreiben"
                                             << "Ansage nicht lesbar";
    }
    void fehlgrund()
    {
        QFETCH(QString, art);
        QFETCH(QString, grund);
        // Root passes the permission bits (as in CI), but sysfs still refuses
        // it a new file and the read of a write-only attribute.
        const bool root = ::geteuid() == 0;
        const QString nurSchreiben = QStringLiteral("/sys/bus/platform/drivers_probe");
        if (root && art == "ansagenurschreiben" && !QFileInfo::exists(nurSchreiben))
            QSKIP("no sysfs here, and root reads regardless of the permissions");
        QString ansage = Datei("fehlgrund.wav", "NEU");
        const QString ordner = root ? QStringLiteral("/sys") : m_dir.filePath("nurlesen");
        if (art == "zielordner") {
            m_ziel = m_dir.filePath("zielordner.wav");
            QVERIFY(QDir().mkdir(m_ziel));
        } else if (art == "zielnurlesen") {
            if (!root) {
                QVERIFY(QDir().mkdir(ordner));
                QVERIFY(QFile::setPermissions(ordner, QFile::ReadOwner | QFile::ExeOwner));
            }
            m_ziel = ordner + "/ziel.wav";
        } else if (art == "ansagefehlt") {
            ansage = m_dir.filePath("gibtsnicht.wav");
        } else if (root) {
            ansage = m_dir.filePath("nurschreiben.wav");
            QVERIFY(QFile::link(nurSchreiben, ansage));
        } else {
            QVERIFY(QFile::setPermissions(ansage, QFile::WriteOwner));
        }
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), ansage);
        const TWechselErgebnis e = Tick(Mo, Uhr(12, 0));
        const TPlanSicht plan(m_liste, m_ziel, nullptr, nullptr);
        const TStatus s =
            Statustext(plan, StatusLage(plan, ZielStand(m_akt, m_inhalt, m_ziel),
                                        TClockSample{Uhr(12, 0), Mo}, e.Fehlgeschlagen, e.Grund));
        if (art == "zielnurlesen" && !root)
            QFile::setPermissions(ordner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else if (art == "zielordner")
            QDir().rmdir(m_ziel);
        QCOMPARE(e.Fehlgeschlagen, ansage);
        QCOMPARE(e.Grund, grund);
        QCOMPARE(s.Text, QStringLiteral("Kopie von %1 fehlgeschlagen (%2) – neuer Versuch jede "
                                        "Minute")
                             .arg(QFileInfo(ansage).fileName(), grund));
        QVERIFY(s.Tooltip.startsWith(
            QStringLiteral("Kopie von %1 fehlgeschlagen (%2)\n").arg(ansage, grund)));
    }

    // An empty announcement, or the target itself under another spelling,
    // copies nothing and is no failure; an earlier entry that applies too
    // is copied in its place.
    void schreibtNichts_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("davor");
        // Each case runs twice, alone and with an ordinary entry before it in the list.
        for (const bool davor : {false, true}) {
            const char* mit = davor ? ", davor ein anderer" : "";
            QTest::addRow("leer%s", mit) << "leer" << davor;
            QTest::addRow("gleicher name%s", mit) << "gleich" << davor;
            QTest::addRow("anderer weg%s", mit) << "weg" << davor;
            QTest::addRow("symlink%s", mit) << "link" << davor;
        }
    }
    void schreibtNichts()
    {
        QFETCH(QString, art);
        QFETCH(bool, davor);
        if (davor)
            Neu({Mo}, Uhr(0, 0), Uhr(23, 59), Datei("davor.wav", "DAVOR"));
        // Stays empty in the "leer" rows, which have no branch below.
        QString q;
        if (art == "gleich")
            q = m_ziel;
        else if (art == "weg")
            q = m_dir.path() + "/./unter/../ziel.wav", QDir().mkdir(m_dir.filePath("unter"));
        else if (art == "link")
            q = m_dir.filePath("link.wav"), QFile::link(m_ziel, q);
        // Added last, so it wins over the entry added before it, if there is one.
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), q);
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), davor ? QByteArray("DAVOR") : QByteArray("ANRUFBEANTWORTER"));
        // The winning entry counts as settled although none of its bytes were copied. With an
        // earlier entry the target holds DAVOR, yet m_akt is still q.
        QCOMPARE(m_akt, q);
    }
    // A link put at the target is never written through, whether it leads to
    // a file or nowhere yet, and whether it was there before our first copy
    // or took the place of one: the copy fails and is tried again.
    void zielIstLink_data()
    {
        QTest::addColumn<bool>("nachKopie");
        QTest::addColumn<bool>("insLeere");
        QTest::newRow("vor der ersten Kopie, auf eine Datei") << false << false;
        QTest::newRow("vor der ersten Kopie, ins Leere") << false << true;
        QTest::newRow("an Stelle unserer Kopie") << true << false;
    }
    void zielIstLink()
    {
        QFETCH(bool, nachKopie);
        QFETCH(bool, insLeere);
        // The flags become part of the names, so each row has its own pair: a link put in place of
        // a copy is link-10.wav and leads to opfer-10.
        const QString opfer =
            m_dir.filePath(QStringLiteral("opfer-%1%2").arg(nachKopie).arg(insLeere));
        QFile::remove(opfer);
        if (!insLeere)
            Datei(QFileInfo(opfer).fileName(), "OPFER");
        m_ziel = m_dir.filePath(QStringLiteral("link-%1%2.wav").arg(nachKopie).arg(insLeere));
        QFile::remove(m_ziel);
        const QString a = Datei("a.wav", "A");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), a);
        // Here a first tick makes a regular target and fills m_akt and m_inhalt, so the link
        // appears while the steps already believe in a copy of their own.
        if (nachKopie) {
            Tick(Mo, Uhr(12, 0));
            QCOMPARE(Lies(m_ziel), QByteArray("A"));
            QVERIFY(QFile::remove(m_ziel));
        }
        // The link is created even if opfer does not exist. Writing through it would then create
        // the file, which the check for "<fehlt>" below would reveal.
        QVERIFY(QFile::link(opfer, m_ziel));
        // Two ticks, because a failure must not be remembered as settled: the second has to report
        // the same announcement again.
        for (int minute = 1; minute <= 2; ++minute) {
            SetClock([=] { return TClockSample{Uhr(12, minute), Mo}; });
            QCOMPARE(WechselSchritt(m_liste, m_ziel, m_akt, m_inhalt).Fehlgeschlagen, a);
        }
        QCOMPARE(Lies(opfer), insLeere ? QByteArray("<fehlt>") : QByteArray("OPFER"));
        QVERIFY(QFileInfo(m_ziel).isSymLink());
    }

    // A later entry that cannot be copied does not keep the earlier one
    // out; it is tried again every tick, without rewriting the target.
    void spaeterUnlesbarFruehererGilt()
    {
        const QString nacht = Datei("nacht.wav", "NACHT");
        // Only a path for now; the file is written further down, before the tick at 12:02.
        const QString buero = m_dir.filePath("spaeter.wav");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), nacht);
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), buero);
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("NACHT"));
        // NACHT has been copied, but the entry that should win is still open, so m_akt must not
        // name the replacement.
        QVERIFY(m_akt.isEmpty());
        const qint64 vorher = Aenderung();
        QTest::qSleep(20);
        Tick(Mo, Uhr(12, 1));
        QCOMPARE(Aenderung(), vorher);
        Datei("spaeter.wav", "BUERO");
        Tick(Mo, Uhr(12, 2));
        QCOMPARE(Lies(m_ziel), QByteArray("BUERO"));
        QCOMPARE(m_akt, buero);
    }

    // Whether the target still holds our copy is read from the file: a
    // target rewritten by someone else is put right by the next copy asked
    // for, an untouched one is not written again.
    void fremdGeschriebenesZiel()
    {
        const QString buero = Datei("buero.wav", "BUERO");
        Neu({Mo}, Uhr(8, 0), Uhr(17, 59), buero);
        // Wins from 12:00 to 12:30 with an empty announcement, so m_akt stays empty and each tick
        // asks for the copy of buero again. With the first entry alone, m_akt would name buero and
        // the foreign bytes would stay, as in geloeschtUndFremd.
        Neu({Mo}, Uhr(12, 0), Uhr(12, 30), QString());
        Tick(Mo, Uhr(12, 0));
        QCOMPARE(Lies(m_ziel), QByteArray("BUERO"));
        const qint64 vorher = Aenderung();
        QTest::qSleep(20);
        Tick(Mo, Uhr(12, 1));
        QCOMPARE(Aenderung(), vorher);
        Datei("ziel.wav", "FREMD");
        Tick(Mo, Uhr(12, 2));
        QCOMPARE(Lies(m_ziel), QByteArray("BUERO"));
    }

    // A target deleted or rewritten by another program gets the applying
    // announcement again at the next tick, once. The same under an entry, an
    // exception and a switch-now.
    void geloeschtUndFremd_data()
    {
        QTest::addColumn<QString>("grund");
        QTest::newRow("entry") << "eintrag";
        QTest::newRow("exception") << "ausnahme";
        QTest::newRow("switch-now") << "sofort";
    }
    void geloeschtUndFremd()
    {
        QFETCH(QString, grund);
        const QString a = Datei("a.wav", "AAAA");
        Neu({1, 2, 3, 4, 5, 6, 7}, Uhr(0, 0), Uhr(23, 59),
            grund == "eintrag" ? a : Datei("plan.wav", "PLAN"));
        const QDate tag(2026, 12, 21);
        TAusnahmeListe ausnahmen;
        if (grund == "ausnahme") {
            TAusnahme x;
            x.Von = x.Bis = tag;
            x.Ansage = a;
            ausnahmen.push_back(x);
        }
        TSofortansage sofort;
        if (grund == "sofort") {
            sofort.Ansage = a;
            sofort.Seit = QDateTime(tag, QTime(9, 0));
        }
        auto tick = [&](int minute) {
            const TClockSample s = SampleOf(QDateTime(tag, QTime(12, minute)));
            SetClock([=] { return s; });
            return WechselSchritt(m_liste, m_ziel, m_akt, m_inhalt, &ausnahmen, &sofort);
        };
        tick(0);
        QCOMPARE(Lies(m_ziel), QByteArray("AAAA"));
        QVERIFY(QFile::remove(m_ziel));
        QVERIFY(ZielStand(m_akt, m_inhalt, m_ziel).Fehlt);
        QVERIFY(tick(1).Fehlgeschlagen.isEmpty());
        QCOMPARE(Lies(m_ziel), QByteArray("AAAA"));
        const qint64 einmal = Aenderung();
        QTest::qSleep(20);
        tick(2);
        QCOMPARE(Aenderung(), einmal);

        Datei("ziel.wav", "EIGENE ANSAGE");
        const TZielStand stand = ZielStand(m_akt, m_inhalt, m_ziel);
        QVERIFY(stand.Fremd && !stand.Fehlt && stand.Haelt.isEmpty());
        QVERIFY(tick(3).FremdErsetzt);
        QCOMPARE(Lies(m_ziel), QByteArray("AAAA"));
        const qint64 zurueck = Aenderung();
        QTest::qSleep(20);
        QVERIFY(!tick(4).FremdErsetzt);
        QCOMPARE(Aenderung(), zurueck);
    }

    // Where no entry applies the plan keeps what the target holds, and so
    // another program's content stays until the next window.
    void fremdInDerLuecke()
    {
        Neu({Mo}, Uhr(8, 0), Uhr(11, 59), Datei("buero.wav", "BUERO"));
        Tick(Mo, Uhr(11, 0));
        Datei("ziel.wav", "EIGENE ANSAGE");
        QVERIFY(!Tick(Mo, Uhr(12, 0)).FremdErsetzt);
        QCOMPARE(Lies(m_ziel), QByteArray("EIGENE ANSAGE"));
    }

    // The announcement is copied into the target's own inode: hard links,
    // mode and owner stay.
    void kopieAmOrt()
    {
        // Shares the target's inode. If the copy were written to a new file and renamed over the
        // target, this name would still read the old text and st_ino would differ.
        const QString link = m_dir.filePath("hartlink.wav");
        QCOMPARE(::link(QFile::encodeName(m_ziel).constData(), QFile::encodeName(link).constData()),
                 0);
        QCOMPARE(::chmod(QFile::encodeName(m_ziel).constData(), 0640), 0);
        const struct stat vorher = Stat(m_ziel);
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), Datei("a.wav", "A"));
        Tick(Mo, Uhr(12, 0));
        const struct stat nachher = Stat(m_ziel);
        QCOMPARE(Lies(link), QByteArray("A"));
        QCOMPARE(nachher.st_ino, vorher.st_ino);
        QCOMPARE(nachher.st_mode, vorher.st_mode);
        QCOMPARE(nachher.st_nlink, vorher.st_nlink);
    }

    // Only a regular file (or none yet) is a target; anything else counts
    // as a failed copy and is not written to, a FIFO with a reader that does
    // not read included (it must not block the tick). So does the settings
    // file in use, whatever path names it.
    void zielKeineDatei_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("ordner") << "ordner";
        QTest::newRow("socket") << "socket";
        QTest::newRow("geraet") << "geraet";
        QTest::newRow("einstellungsdatei") << "ini";
    }
    void zielKeineDatei()
    {
        QFETCH(QString, art);
        m_ziel = m_dir.filePath("ziel-" + art);
        const QByteArray z = QFile::encodeName(m_ziel);
        // Stays -1 where nothing has to be held open.
        int fd = -1;
        if (art == "fifo") {
            QCOMPARE(::mkfifo(z.constData(), 0600), 0);
            // Opening for reading and writing gives the FIFO a reader without a second process.
            // Nothing drains it, so a blocking write of the 200000 bytes would hang once the pipe
            // is full.
            fd = ::open(z.constData(), O_RDWR | O_NONBLOCK);
        } else if (art == "ordner") {
            QVERIFY(QDir().mkdir(m_ziel));
        } else if (art == "socket") {
            fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a = {};
            a.sun_family = AF_UNIX;
            qstrncpy(a.sun_path, z.constData(), sizeof a.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
            ::listen(fd, 1);
        } else if (art == "ini") {
            QVERIFY(SchreibeIni("[System]\nZiel=x\n"));
            QVERIFY(QFile::link(m_app.Ini(), m_ziel));
        } else {
            // Writing here would succeed, so only a look at the kind of file can make this count
            // as a failed copy.
            m_ziel = "/dev/null";
        }
        QVERIFY(fd >= 0 || art == "ordner" || art == "geraet" || art == "ini");
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), Datei("gross.wav", QByteArray(200000, 'G')));
        Tick(Mo, Uhr(12, 0));
        QVERIFY(m_akt.isEmpty());
        if (art == "fifo") {
            char c;
            // The descriptor is non-blocking, so an empty FIFO gives -1; a single byte written by
            // the step would give 1.
            QCOMPARE(::read(fd, &c, 1), ssize_t(-1));
        }
        if (art == "ordner")
            QVERIFY(QDir(m_ziel).isEmpty());
        if (art == "ini")
            QCOMPARE(Lies(m_app.Ini()), QByteArray("[System]\nZiel=x\n"));
        if (fd >= 0)
            ::close(fd);
    }

    // An announcement that does not fit leaves the old bytes in the target
    // (no fragment counted as done) and is tried again; the next tick with
    // room copies it whole.
    void passtNicht_data()
    {
        QTest::addColumn<bool>("vollesDateisystem");
        QTest::addColumn<int>("altGroesse");
        QTest::newRow("dateigroesse begrenzt") << false << 3000;
        // The old file has room already: only the limit stops the writes.
        QTest::newRow("dateigroesse begrenzt, altes ziel groesser") << false << 12000;
        QTest::newRow("dateisystem voll") << true << 3000;
    }
    void passtNicht()
    {
        QFETCH(bool, vollesDateisystem);
        QFETCH(int, altGroesse);
        // Old and new bytes differ in letter and length, so a partly overwritten target cannot
        // pass for either.
        const QByteArray alt(altGroesse, 'O');
        const QString quelle = Datei("gross.wav", QByteArray(10000, 'N'));
        QTemporaryDir klein;
        bool eingehaengt = false;
        if (vollesDateisystem) {
            if (::geteuid() != 0)
                QSKIP("mounting a small tmpfs needs root");
            if (::mount("tmpfs", QFile::encodeName(klein.path()).constData(), "tmpfs", 0,
                        "size=8k") != 0)
                QSKIP("no tmpfs can be mounted here");
            eingehaengt = true;
            m_ziel = klein.filePath("ziel.wav");
        }
        QFile f(m_ziel);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(alt);
        f.close();
        Neu({Mo}, Uhr(0, 0), Uhr(23, 59), quelle);

        struct rlimit alte = {};
        ::getrlimit(RLIMIT_FSIZE, &alte);
        // By default this signal ends the process when a write goes past the limit. Ignored, it
        // lets the write fail with an error that the step can handle.
        void (*sig)(int) = std::signal(SIGXFSZ, SIG_IGN);
        if (!vollesDateisystem) {
            struct rlimit r = alte;
            // Only the soft limit is lowered, so it can be raised again without privileges. The
            // 10000 new bytes cannot get past 4096. In the row with 12000 old bytes, whatever lies
            // beyond 4096 must not be cut off, as it could not be written back.
            r.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        Tick(Mo, Uhr(12, 0));
        ::setrlimit(RLIMIT_FSIZE, &alte);
        // Limit and signal are restored before anything is checked, because a failing QCOMPARE
        // leaves the function at once.
        std::signal(SIGXFSZ, sig);
        // Results are kept in variables and compared only after the unmount further down.
        const QByteArray danach = Lies(m_ziel);
        const QString akt = m_akt;

        if (eingehaengt) // room again
            QCOMPARE(::mount("tmpfs", QFile::encodeName(klein.path()).constData(), "tmpfs",
                             MS_REMOUNT, "size=64k"),
                     0);
        Tick(Mo, Uhr(12, 1));
        const QByteArray spaeter = Lies(m_ziel);
        if (eingehaengt)
            ::umount(QFile::encodeName(klein.path()).constData());
        QCOMPARE(danach, alt);
        QVERIFY(akt.isEmpty());
        QCOMPARE(spaeter, QByteArray(10000, 'N'));
    }
};

QTEST_GUILESS_MAIN(TstAnsagewechsel)
#include "tst_ansagewechsel.moc"
