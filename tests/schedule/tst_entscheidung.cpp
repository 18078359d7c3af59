/*
 * Tests the functions that forecast announcement changes against the step that carries them out.
 * Plans are built from text lines, and a moment is a minute of the week, with 0 for Monday 00:00,
 * plus a second. Fixed cases check a single forecast, the stretches of a week and the conversion
 * to a clock sample. The long test then runs two weeks of ticks on a target file and compares each
 * tick with the forecast made just before it. State passes from tick to tick, so forecast,
 * decision, clock and step must keep their order.
 */
#include "platform/core/Clock.h"
#include "schedule/Ansagewechsel.h"
#include "schedule/Vorschau.h"
#include "support/AnsagenOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A plan line: "<7 day digits, Sunday first> <start> <end> <announcement>";
// the announcement is a letter a-d, "-" for none, "ziel" for the target and
// "ziel2" for the target under another spelling.
QString Zeile(const QString& tage, int von, int bis, const QString& ansage)
{
    // Turns seconds since midnight into clock text, for example 64830 into 18:00:30. From 86400 on
    // the hour would read 24 or more.
    auto t = [](int s) {
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600, 2, 10, QChar(u'0'))
            .arg(s / 60 % 60, 2, 10, QChar(u'0'))
            .arg(s % 60, 2, 10, QChar(u'0'));
    };
    return tage + u' ' + t(von) + u' ' + t(bis) + u' ' + ansage;
}

// Draws a plan of 1 to 8 lines, as bounded excludes its upper limit. The draws come from the
// caller's generator in a fixed order, so adding or moving one changes the plans that follow.
QStringList ZufallsPlan(QRandomGenerator& z)
{
    // a and b stand here twice, so overlapping lines with the same file come up more often. The
    // draw below relies on the length of 8.
    static const char* const ansagen[] = {"a", "a", "b", "b", "c", "d", "-", "ziel2"};
    QStringList plan;
    const int n = z.bounded(1, 9);
    for (int i = 0; i < n; ++i) {
        QString tage;
        for (int t = 0; t < 7; ++t)
            tage += z.bounded(10) < 4 ? u'1' : u'0';
        // Whole minutes mostly; now and then seconds, a reversed window or
        // one that runs to the end of the day.
        int von = z.bounded(1440) * 60, bis = von + z.bounded(600) * 60;
        if (z.bounded(6) == 0)
            von += z.bounded(60), bis += z.bounded(60);
        if (z.bounded(8) == 0)
            bis = 23 * 3600 + 59 * 60;
        // von reaches 86399 at most (1439 * 60 + 59), but bis can run past midnight: 23:00 plus
        // 300 minutes would be 28:00. The cut keeps both within the day, also after a swap.
        bis = std::min(bis, 86399);
        if (z.bounded(12) == 0)
            std::swap(von, bis);
        plan << Zeile(tage, von, bis, QLatin1String(ansagen[z.bounded(8)]));
    }
    return plan;
}

} // namespace

class TstEntscheidung : public QObject, TAnsagenOrdner
{
    Q_OBJECT

    void Vorbereiten()
    {
        Ansagen({"a", "b", "c", "d"});
        // These names are no files of their own: one stands for an empty path, the others are two
        // different strings for the same target.
        m_pfad.insert("-", QString());
        m_pfad.insert("ziel", m_ziel);
        m_pfad.insert("ziel2", m_app.Pfad("./ziel.wav"));
    }

private slots:
    void init() { Vorbereiten(); }
    // The week test installs a clock that stands still at one tick. Clearing it here also covers a
    // row that stops early at a failed compare.
    void cleanup() { SetClock({}); }

    void einfacheWoche()
    {
        TEintragListe liste = Plan({"0111110 08:00 17:59 a", "0111110 18:00 23:59 b"});
        const TPlanSicht plan(liste, m_ziel);
        const TZielStand stand{m_pfad["a"], m_pfad["a"]};
        const TWechsel w = NaechsterWechsel(plan, stand, TMoment{12 * 60, 0});
        QCOMPARE(w.Minuten, 6 * 60);
        QCOMPARE(w.Wann.Minute, 18 * 60);
        QCOMPARE(w.Ansage, m_pfad["b"]);
        QCOMPARE(w.Eintrag, 1);
        const std::vector<TStrecke> woche = Woche(plan);
        // Monday starts with Friday evening's announcement kept.
        QCOMPARE(woche.front().Von, 0);
        QCOMPARE(woche.front().Bis, 8 * 60 - 1);
        QCOMPARE(woche.front().Ansage, m_pfad["b"]);
        QCOMPARE(int(woche.front().Grund), int(TGrund::Bleibt));
        QCOMPARE(woche[1].Eintrag, 0);
        QCOMPARE(woche[1].Bis, 18 * 60 - 1);
        QCOMPARE(woche.back().Bis, MinutenProWoche - 1);
    }

    // The moment of a clock sample and back.
    void momente()
    {
        for (const TMoment m :
             {TMoment{0, 0}, TMoment{1439, 59.5}, TMoment{10079, 30}, TMoment{6 * 1440, 0}}) {
            const TMoment z = MomentAus(Zeitpunkt(m));
            QCOMPARE(z.Minute, m.Minute);
            QCOMPARE(z.Sekunde, m.Sekunde);
        }
        // Two counts of days meet here: TMoment begins the week on Monday, DayOfWeek begins it on
        // Sunday with 1.
        QCOMPARE(Zeitpunkt(TMoment{0, 0}).DayOfWeek, 2);            // Monday
        QCOMPARE(Zeitpunkt(TMoment{6 * 1440, 0}).DayOfWeek, 1);     // Sunday
        QCOMPARE(Zeitpunkt(TMoment{5 * 1440 + 5, 0}).DayOfWeek, 7); // Saturday
    }

    // Two weeks of real ticks, one a minute at the same second, against the
    // decision functions: before every tick the next change predicted from
    // the program's state must be what the ticks then do, and in the second
    // week the target must hold what Woche says for each minute.
    void wocheWieDieTicks_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<double>("sekunde");
        QTest::addColumn<int>(
            "fremd"); // minute of the first week at which someone else writes the target

        QTest::newRow("ueberlappung, spaeterer gewinnt")
            << QStringList{"0111110 00:00 23:59 a", "0111110 08:00 17:59 b",
                           "0010000 12:00 12:30 c"}
            << 0.0 << -1;
        QTest::newRow("luecken, ziel bleibt")
            << QStringList{"0100000 08:00 09:00 a", "0001000 10:00 10:30 b"} << 30.0 << -1;
        QTest::newRow("leere ansage und ziel als ansage")
            << QStringList{"1111111 00:00 23:59 a",     "0100000 12:00 13:00 -",
                           "0010000 12:00 12:00 b",     "0010000 14:00 15:00 ziel",
                           "0001000 09:00 10:00 ziel2", "0001000 09:30 09:40 b"}
            << 0.0 << -1;
        QTest::newRow("mitternacht")
            << QStringList{"0100000 18:00 23:59 a", "0010000 00:00 07:59 b",
                           "1000001 23:59 23:59 c", "0000010 23:59:30 23:59:59 d"}
            << 45.0 << -1;
        // Without the line for d: ticks at second 0 come at 23:59:00 and 00:00:00, so none would
        // fall between 23:59:30 and 23:59:59.
        QTest::newRow("mitternacht, ticks zu beginn der minute")
            << QStringList{"0100000 18:00 23:59 a", "0010000 00:00 07:59 b",
                           "1000001 23:59 23:59 c"}
            << 0.0 << -1;
        QTest::newRow("nichts gilt je")
            << QStringList{"0000000 00:00 23:59 a", "1111111 12:00 11:00 b",
                           "1111111 00:00 23:59 -"}
            << 0.0 << -1;
        QTest::newRow("leerer plan") << QStringList{} << 0.0 << -1;
        QTest::newRow("gleiche datei abwechselnd")
            << QStringList{"1111111 00:00 23:59 a", "1111111 08:00 17:59 b",
                           "1111111 08:00 17:59 a", "1111111 12:00 12:59 b",
                           "1111111 12:00 12:59 a"}
            << 0.0 << -1;
        // Monday 09:00: the target rewritten while AktAnsage is its
        // announcement; only a copy asked for again puts it right.
        QTest::newRow("fremd geschrieben, bleibt")
            << QStringList{"0111110 08:00 17:59 a"} << 0.0 << 9 * 60;
        QTest::newRow("fremd geschrieben, leere ansage davor")
            << QStringList{"0100000 11:00 11:30 -", "0111110 08:00 17:59 a"} << 0.0 << 9 * 60;
        QTest::newRow("fremd geschrieben, andere ansage davor")
            << QStringList{"0100000 11:00 11:30 b", "0111110 08:00 17:59 a",
                           "0100000 11:10 11:20 a"}
            << 30.0 << 9 * 60;

        QRandomGenerator z(4711);
        for (int i = 0; i < 8; ++i) {
            // Gives 0, 15, 30 or 45, plus half a second in odd rows, so at most 45.5 and still
            // within the minute. Rows 0, 3 and 6 also get a foreign write.
            const double sekunde = z.bounded(4) * 15.0 + (i % 2 ? 0.5 : 0.0);
            const int fremd = i % 3 == 0 ? z.bounded(MinutenProWoche) : -1;
            QTest::newRow(qPrintable(QStringLiteral("zufall %1").arg(i)))
                << ZufallsPlan(z) << sekunde << fremd;
        }
    }
    void wocheWieDieTicks()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(double, sekunde);
        QFETCH(int, fremd);
        const TEintragListe liste = Plan(zeilen);
        const TPlanSicht plan(liste, m_ziel);
        const std::vector<TStrecke> woche = Woche(plan, sekunde);
        std::vector<const TStrecke*> proMinute(MinutenProWoche, nullptr);
        int naechste = 0;
        // The stretches must join from minute 0 to 10079 without gap or overlap, so that each
        // minute has its stretch. The pointers lead into woche, which must not change while they
        // are in use.
        for (const TStrecke& s : woche) {
            QCOMPARE(s.Von, naechste);
            QVERIFY(s.Bis >= s.Von);
            for (int m = s.Von; m <= s.Bis; ++m)
                proMinute[size_t(m)] = &s;
            naechste = s.Bis + 1;
        }
        QCOMPARE(naechste, MinutenProWoche);

        // akt and inhalt carry the program's state from tick to tick, so they live outside the
        // loop: ZielStand reads them before the step that receives them.
        QString akt;
        TZielInhalt inhalt;
        QString vorher = Inhalt();
        TWechsel erwartet;
        bool hatErwartung = false;
        for (int t = 0; t < 2 * MinutenProWoche; ++t) {
            const int m = t % MinutenProWoche;
            // Happens once at most, in the first week; -1 matches no tick. vorher is read again so
            // that the foreign write doesn't count as the tick's change, and the older forecast is
            // dropped because it knew nothing of it.
            if (t == fremd) {
                QVERIFY(SchreibeDatei(m_ziel, "FREMD, VIEL LAENGER ALS JEDE ANSAGE"));
                vorher = Inhalt();
                hatErwartung = false;
            }
            const TZielStand stand = ZielStand(akt, inhalt, m_ziel);
            // Asks from the moment of the previous tick, so a result of 1 means this very tick.
            // For m = 0 the minute is -1, just before the week begins.
            const TWechsel w = NaechsterWechsel(plan, stand, TMoment{m - 1, sekunde});
            if (hatErwartung && erwartet.Minuten != 1) {
                // Nothing changed since the last prediction: it just comes nearer.
                QCOMPARE(w.Minuten, erwartet.Minuten < 0 ? -1 : erwartet.Minuten - 1);
                QCOMPARE(w.Ansage, erwartet.Ansage);
            }
            // Must come before the step, because stand describes the target as it was before this
            // tick.
            const TEntscheidung d = Entscheide(plan, stand, Zeitpunkt(TMoment{m, sekunde}));

            // WechselSchritt gets no time argument, so the clock is set to the same moment that
            // Entscheide was given.
            SetClock([=] { return Zeitpunkt(TMoment{m, sekunde}); });
            WechselSchritt(liste, m_ziel, akt, inhalt);
            const QString jetzt = Inhalt();

            const auto ort = [&] {
                return qPrintable(QStringLiteral("tick %1 (Tag %2, %3:%4)")
                                      .arg(t)
                                      .arg(m / 1440)
                                      .arg(m % 1440 / 60)
                                      .arg(m % 60));
            };
            // Holds in both directions: a forecast change must alter the target at this tick, and
            // without one the target must stay as it was.
            if (w.Minuten == 1) {
                QVERIFY2(jetzt != vorher, ort());
                QCOMPARE(jetzt, w.Ansage);
                QCOMPARE(w.Eintrag, d.Gewinner);
            } else {
                QVERIFY2(jetzt == vorher, ort());
            }
            // The first week starts with no announcement carried over from a Sunday, so Woche is
            // compared from the second week on. Rows with a foreign write are left out, as Woche
            // knows just the plan and the second.
            if (t >= MinutenProWoche && fremd < 0) {
                const TStrecke& s = *proMinute[size_t(m)];
                QVERIFY2(s.Ansage == jetzt, ort());
                QCOMPARE(s.Eintrag, d.Gewinner);
                QCOMPARE(int(s.Grund), int(d.Gewinner >= 0   ? TGrund::Eintrag
                                           : jetzt.isEmpty() ? TGrund::Leer
                                                             : TGrund::Bleibt));
            }
            erwartet = w;
            hatErwartung = true;
            vorher = jetzt;
        }
    }
};

QTEST_GUILESS_MAIN(TstEntscheidung)
#include "tst_entscheidung.moc"
