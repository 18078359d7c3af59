#include "platform/core/Clock.h"
#include "schedule/Ansagewechsel.h"
#include "schedule/Vorschau.h"
#include "support/AnsagenOrdner.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QtTest>
#include <ctime>

// Every local time below is Berlin's, whatever the machine's zone; set before
// any time is read.
static const bool berlin = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

namespace {

QDate Tag(const QString& t)
{
    return QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}
QDateTime Zeit(const QString& t)
{
    return QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy hh:mm"));
}
QString Text(const QDateTime& t)
{
    return t.toString(QStringLiteral("ddd dd.MM.yyyy hh:mm:ss"));
}

} // namespace

// The switch-now and dated exceptions in the real switching step, tick by
// tick over weeks of real (UTC) minutes, against the decision functions.
class TstVorrang : public QObject, TAnsagenOrdner
{
    Q_OBJECT

    // Lines "<first day>[/hh:mm] <last day>[/hh:mm] <letter>[ jährlich]".
    TAusnahmeListe Ausnahmen(const QStringList& zeilen)
    {
        TAusnahmeListe liste;
        for (const QString& z : zeilen) {
            const QStringList t = z.split(u' ');
            TAusnahme a;
            a.Von = Tag(t[0].section(u'/', 0, 0));
            a.Bis = Tag(t[1].section(u'/', 0, 0));
            a.VonZeit = QTime::fromString(t[0].section(u'/', 1), QStringLiteral("hh:mm"));
            a.BisZeit = QTime::fromString(t[1].section(u'/', 1), QStringLiteral("hh:mm"));
            a.Jaehrlich = t.size() > 3 && t[3] == QStringLiteral("jährlich");
            a.Ansage = m_pfad.value(t[2]);
            a.Name = z;
            if (!a.Von.isValid() || !a.Bis.isValid())
                qFatal("unreadable exception line %s", qPrintable(z));
            liste.push_back(a);
        }
        return liste;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(berlin);
        // The zone is really in force: the clocks went forward that night.
        QCOMPARE(QDateTime(Tag("29.03.2026"), QTime(12, 0)).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(Tag("28.03.2026"), QTime(12, 0)).offsetFromUtc(), 3600);
    }
    void init() { Ansagen({"a", "b", "c", "w", "u", "s"}); }
    void cleanup() { SetClock({}); }

    // Without exceptions and switch-now a date changes nothing.
    void ohneVorrangWieOhneDatum()
    {
        const TEintragListe liste =
            Plan({"1111111 00:00 23:59 a", "0111110 08:00 17:59 b", "0010000 12:00 12:00 -",
                  "1000001 23:59 23:59 c", "0100000 23:59:30 23:59:59 w"});
        const TAusnahmeListe keine;
        const TSofortansage aus;
        const TPlanSicht ohne(liste, m_ziel), mit(liste, m_ziel, &keine, &aus);
        const QDate montag = Tag("28.12.2026");
        for (const double sekunde : {0.0, 45.0}) {
            const std::vector<TStrecke> a = Woche(ohne, sekunde), b = Woche(mit, sekunde, montag);
            QCOMPARE(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                QCOMPARE(b[i].Von, a[i].Von);
                QCOMPARE(b[i].Ansage, a[i].Ansage);
                QCOMPARE(b[i].Eintrag, a[i].Eintrag);
                QCOMPARE(int(b[i].Grund), int(a[i].Grund));
            }
            TZielStand s;
            for (int m = -1; m < MinutenProWoche; m += 97) {
                const TWechsel x = NaechsterWechsel(ohne, s, TMoment{m, sekunde});
                const TWechsel y = NaechsterWechsel(mit, s, TMoment{m, sekunde, montag});
                QCOMPARE(y.Minuten, x.Minuten);
                QCOMPARE(y.Ansage, x.Ansage);
                QCOMPARE(y.Eintrag, x.Eintrag);
                QCOMPARE(int(y.Grund), int(x.Grund));
                QCOMPARE(y.Wann.Minute, x.Wann.Minute);
                if (x.Minuten > 0)
                    s.Haelt = s.AktAnsage = x.Ansage;
            }
        }
    }

    // A week shown weeks after a switch-now (still known, its end passed)
    // starts with what it left in the target.
    void wocheLangeNachSofortansage()
    {
        const TEintragListe keine;
        const TAusnahmeListe ohne;
        TSofortansage so;
        so.Ansage = m_pfad["s"];
        so.Seit = Zeit("01.12.2026 10:00");
        so.Bis = Zeit("09.12.2026 08:00");
        const TPlanSicht plan(keine, m_ziel, &ohne, &so);
        const std::vector<TStrecke> woche = Woche(plan, 30.0, Tag("23.12.2026"));
        QCOMPARE(woche.size(), size_t(1));
        QCOMPARE(woche[0].Ansage, m_pfad["s"]);
        QCOMPARE(int(woche[0].Grund), int(TGrund::Bleibt));
    }

    // Until when the reason holds, for the status texts.
    void bisWann()
    {
        const TEintragListe liste = Plan({"0111110 08:00 17:59 b"});
        const TAusnahmeListe ausn =
            Ausnahmen({"21.12.2026 08.01.2027 u", "24.12.2026 26.12.2026 w"});
        TSofortansage so;
        const TPlanSicht plan(liste, m_ziel, &ausn, &so);
        QVERIFY(!SofortBis(plan).isValid());
        so.Ansage = m_pfad["s"];
        so.Seit = Zeit("18.12.2026 20:00"); // Friday night: the plan's next word is an exception
        QCOMPARE(SofortBis(plan), Zeit("21.12.2026 00:00"));
        QCOMPARE(SofortBis(plan, 30).toString("hh:mm:ss"), QStringLiteral("00:00:30"));
        so.Seit = Zeit("20.12.2026 23:59").addSecs(40); // after the minute's tick
        QCOMPARE(SofortBis(plan, 30), Zeit("21.12.2026 00:00").addSecs(30));
        so.Seit = Zeit("09.01.2027 10:00"); // Saturday: until Monday's office hours
        QCOMPARE(SofortBis(plan), Zeit("11.01.2027 08:00"));
        so.Bis = Zeit("01.02.2027 12:00");
        QCOMPARE(SofortBis(plan), so.Bis);
        // An exception whose announcement is the plan's own ends nothing,
        // nor does the weekend after it, when no entry names anything.
        so.Bis = QDateTime();
        so.Seit = Zeit("23.12.2026 10:00");
        const TAusnahmeListe gleich{ausn[0]};
        const TPlanSicht nurUrlaub(liste, m_ziel, &gleich, &so);
        QCOMPARE(SofortBis(nurUrlaub), Zeit("11.01.2027 08:00"));
        const TEintragListe keine;
        const TPlanSicht leer(keine, m_ziel, &gleich, &so);
        so.Seit = Zeit("09.01.2027 10:00");
        QVERIFY(!SofortBis(leer).isValid()); // the plan never says anything again

        QCOMPARE(AusnahmeBis(ausn, 0, Tag("22.12.2026")), Tag("23.12.2026"));
        QCOMPARE(AusnahmeBis(ausn, 1, Tag("24.12.2026")), Tag("26.12.2026"));
        QCOMPARE(AusnahmeBis(ausn, 0, Tag("27.12.2026")), Tag("08.01.2027"));
        QVERIFY(!AusnahmeBis(ausn, 0, Tag("25.12.2026")).isValid());
    }

    // "Until the plan's next change" ends where the plan names another
    // announcement, never where it names nothing.
    void bisPlanwechsel_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QString>("seit");
        QTest::addColumn<double>("sekunde");
        QTest::addColumn<QString>("ende"); // empty: never
        QTest::newRow("one entry all week: midnight is no change")
            << QStringList{"1111111 00:00 23:59 a"} << "23.12.2026 10:00" << 30.0 << "";
        QTest::newRow("gap after the window keeps it")
            << QStringList{"0111110 08:00 17:59 a", "0111110 18:00 23:59 b"} << "23.12.2026 10:00"
            << 30.0 << "23.12.2026 18:00";
        QTest::newRow("only change earlier that weekday: next week's")
            << QStringList{"0100000 08:00 08:59 a"} << "21.12.2026 12:00" << 0.0
            << "28.12.2026 08:00";
        QTest::newRow("switched in a gap: the next window")
            << QStringList{"0111110 08:00 17:59 a"} << "21.12.2026 19:00" << 0.0
            << "22.12.2026 08:00";
        QTest::newRow("same announcement after the gap")
            << QStringList{"0111110 08:00 17:59 a", "0000010 20:00 21:00 a",
                           "0000001 09:00 10:00 b"}
            << "25.12.2026 12:00" << 15.0 << "26.12.2026 09:00";
    }
    void bisPlanwechsel()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(QString, seit);
        QFETCH(double, sekunde);
        QFETCH(QString, ende);
        const TEintragListe liste = Plan(zeilen);
        const TAusnahmeListe keine;
        TSofortansage so;
        so.Ansage = m_pfad["s"];
        so.Seit = Zeit(seit);
        const TPlanSicht plan(liste, m_ziel, &keine, &so);
        const QDateTime bis = SofortBis(plan, sekunde);
        QCOMPARE(bis.isValid() ? bis.toString("dd.MM.yyyy hh:mm") : QString(), ende);
    }

    // Ticks over clock changes: the October night's repeated hour and a
    // clock set back. A switch-now holds from its start however the clock
    // goes back; a fixed end is the wall-clock time as typed.
    void sofortUeberZeitspruenge_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        // "<local start> <ticks>": that many ticks a real minute apart.
        QTest::addColumn<QStringList>("uhr");
        QTest::addColumn<int>("schalten"); // tick at which it is switched
        QTest::addColumn<QString>("bis");  // fixed end; empty: until the plan changes
        QTest::addColumn<int>("ende");     // tick at which it ends; -1: not within the ticks
        const QStringList nacht{"1111111 00:00 07:59 a", "1111111 08:00 23:59 b"};
        const QStringList buero{"0111110 08:00 17:59 a", "0111110 18:00 23:59 b"};
        QTest::newRow("october night, switched in the first 02:30")
            << nacht << QStringList{"25.10.2026 01:50 100"} << 40 << "" << -1;
        QTest::newRow("october night, fixed end in the hour")
            << nacht << QStringList{"25.10.2026 01:50 100"} << 5 << "25.10.2026 02:45" << 55;
        QTest::newRow("clock set back an hour")
            << buero << QStringList{"21.12.2026 12:00 10", "21.12.2026 11:00 30"} << 5 << "" << -1;
        QTest::newRow("clock set back, then the plan's change")
            << buero << QStringList{"21.12.2026 17:50 5", "21.12.2026 17:40 30"} << 2 << "" << 25;
    }
    void sofortUeberZeitspruenge()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(QStringList, uhr);
        QFETCH(int, schalten);
        QFETCH(QString, bis);
        QFETCH(int, ende);
        std::vector<QDateTime> ticks;
        for (const QString& z : uhr) {
            const QStringList t = z.split(u' ');
            const QDateTime start = Zeit(t[0] + u' ' + t[1]);
            for (int i = 0; i < t[2].toInt(); ++i)
                ticks.push_back(start.addSecs(60 * i));
        }
        const TEintragListe liste = Plan(zeilen);
        const TAusnahmeListe keine;
        TSofortansage so;
        const TPlanSicht plan(liste, m_ziel, &keine, &so);
        QString akt;
        TZielInhalt inhalt;
        for (int k = 0; k < int(ticks.size()); ++k) {
            const TClockSample jetzt = SampleOf(ticks[size_t(k)]);
            const auto ort = [&] {
                return qPrintable(QStringLiteral("tick %1, %2").arg(k).arg(Text(ticks[size_t(k)])));
            };
            if (k == schalten) {
                so.Ansage = m_pfad["s"];
                so.Seit = DateTimeOf(jetzt);
                so.Bis = bis.isEmpty() ? QDateTime() : Zeit(bis);
            }
            const TZielStand stand = ZielStand(akt, inhalt, m_ziel);
            TMoment vorher = MomentAus(jetzt);
            vorher.Minute -= 1;
            const TWechsel w = NaechsterWechsel(plan, stand, vorher);
            const QString zuvor = Inhalt();
            SetClock([=] { return jetzt; });
            const bool vorbei =
                WechselSchritt(liste, m_ziel, akt, inhalt, &keine, &so).SofortVorbei;
            const bool haelt = k >= schalten && (ende < 0 || k < ende);
            QVERIFY2(vorbei == (k == ende), ort());
            QVERIFY2(so.Aktiv() == haelt, ort());
            if (haelt)
                QVERIFY2(Inhalt() == m_pfad["s"], ort());
            else if (k > schalten)
                QVERIFY2(Inhalt() != m_pfad["s"], ort());
            // The status line's next change, made before the tick, came true.
            if (k > schalten && w.Minuten == 1)
                QVERIFY2(Inhalt() == w.Ansage && Inhalt() != zuvor, ort());
            else if (k > schalten && k != ende)
                QVERIFY2(Inhalt() == zuvor, ort());
        }
    }

    void wochenWieDieTicks_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<QStringList>("ausnahmen");
        QTest::addColumn<QString>("erster"); // Monday of the first week
        QTest::addColumn<int>("wochen");
        QTest::addColumn<double>("sekunde");
        // "<moment> <letter>" with " bis <moment>" or not; empty: none.
        QTest::addColumn<QStringList>("sofort");
        // Ticks of the one whole exception day on which the clocks change.
        QTest::addColumn<int>("umstellung");
        // "<day> <hh:mm> <letter>": what the target holds after that tick.
        QTest::addColumn<QStringList>("proben");
        // Every midnight is covered by an entry, so a week's first state
        // follows from the week before it.
        const QStringList plan{"1111111 00:00 07:59 a", "0111110 08:00 17:59 b",
                               "0111110 12:00 12:59 -", "0000010 18:00 23:59 c"};

        QTest::newRow("jahreswechsel, ueberlappend, ein tag, vergangen")
            << plan
            << QStringList{"22.12.2026 23.12.2026 s", // under the one after it: never applies
                           "21.12.2026 08.01.2027 u", "24.12.2026 26.12.2026 w",
                           "31.12.2026 31.12.2026 c", "01.01.2020 05.01.2020 w",
                           "30.11.2026 01.12.2026 c"}
            << "23.11.2026" << 7 << 30.0 << QStringList{} << 0 << QStringList{};
        QTest::newRow("sofort bis zu einem zeitpunkt und bis zum planwechsel")
            << plan << QStringList{"10.12.2026 10.12.2026 w"} << "30.11.2026" << 3 << 0.0
            << QStringList{"01.12.2026 10:00 s bis 03.12.2026 08:00",
                           "08.12.2026 09:30 u", // the gap after b keeps it: until a at 00:00
                           "09.12.2026 19:00 s"} // in a gap: until the exception day
            << 0 << QStringList{};
        QTest::newRow("sommerzeit in einer ausnahme")
            << plan << QStringList{"28.03.2026 30.03.2026 w"} << "16.03.2026" << 3 << 15.5
            << QStringList{"27.03.2026 20:00 s"} << 1380 << QStringList{};
        // Weeks whose start depends on more than the week before them.
        QTest::newRow("ohne wochenplan, einsame ausnahme")
            << QStringList{} << QStringList{"03.12.2026 03.12.2026 w"} << "30.11.2026" << 3 << 0.0
            << QStringList{} << 0 << QStringList{"17.12.2026 12:00 w"};
        QTest::newRow("montagmorgen nach einer ausnahme am samstag")
            << QStringList{"0111110 08:00 17:59 b"} << QStringList{"05.12.2026 05.12.2026 w"}
            << "30.11.2026" << 2 << 0.0 << QStringList{} << 0 << QStringList{"07.12.2026 03:00 w"};
        QTest::newRow("winterzeit in einer ausnahme")
            << plan << QStringList{"24.10.2026 25.10.2026 w", "25.10.2026 25.10.2026 u"}
            << "12.10.2026" << 3 << 45.0 << QStringList{"23.10.2026 22:00 s bis 24.10.2026 12:00"}
            << 1500 << QStringList{};
        // New Year's Eve twice: a yearly range over the new year and, after
        // it in the list, the afternoon of 31 December every year.
        const QStringList silvester{"27.12.2026 02.01.2027 w jährlich",
                                    "31.12.2026/14:00 31.12.2026 u jährlich"};
        for (const int jahr : {2026, 2027}) {
            const QString j = QString::number(jahr), n = QString::number(jahr + 1);
            const QString montag =
                jahr == 2026 ? QStringLiteral("14.12.2026") : QStringLiteral("13.12.2027");
            QTest::addRow("silvester %d", jahr)
                << plan << silvester << montag << 4 << 20.0 << QStringList{} << 0
                << QStringList{"26.12." + j + " 23:59 a", "27.12." + j + " 00:00 w",
                               "31.12." + j + " 13:59 w", "31.12." + j + " 14:00 u",
                               "31.12." + j + " 23:59 u", "01.01." + n + " 00:00 w",
                               "02.01." + n + " 23:59 w", "03.01." + n + " 00:00 a"};
        }
        // The clocks go back inside a part-day exception: from Saturday
        // 14:00 to Monday 10:00 on the wall clock.
        QTest::newRow("winterzeit in einer teiltags-ausnahme")
            << plan << QStringList{"24.10.2026/14:00 26.10.2026/10:00 w"} << "12.10.2026" << 3
            << 10.0 << QStringList{} << 1500
            << QStringList{"24.10.2026 13:59 a", "24.10.2026 14:00 w", "26.10.2026 09:59 w",
                           "26.10.2026 10:00 b"};
        QTest::newRow("sommerzeit in einer teiltags-ausnahme")
            << plan << QStringList{"28.03.2026/20:00 30.03.2026/07:30 w"} << "16.03.2026" << 3
            << 0.0 << QStringList{} << 1380
            << QStringList{"28.03.2026 19:59 a", "28.03.2026 20:00 w", "29.03.2026 03:00 w",
                           "30.03.2026 07:29 w", "30.03.2026 07:30 a"};
    }
    void wochenWieDieTicks()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(QStringList, ausnahmen);
        QFETCH(QString, erster);
        QFETCH(int, wochen);
        QFETCH(double, sekunde);
        QFETCH(QStringList, sofort);
        QFETCH(int, umstellung);
        QFETCH(QStringList, proben);
        QMap<QString, QString> probe;
        for (const QString& p : proben)
            probe.insert(p.left(16), m_pfad.value(p.mid(17)));
        const TEintragListe liste = Plan(zeilen);
        const TAusnahmeListe ausn = Ausnahmen(ausnahmen);
        TSofortansage so;
        const TPlanSicht plan(liste, m_ziel, &ausn, &so);

        // Switch-nows to start: tick moment -> state.
        struct TStart
        {
            QDateTime Wann;
            TSofortansage Sofort;
        };
        std::vector<TStart> starts;
        for (const QString& z : sofort) {
            const QStringList t = z.split(u' ');
            TStart s;
            s.Wann = Zeit(t[0] + u' ' + t[1]);
            s.Sofort.Ansage = m_pfad.value(t[2]);
            if (t.size() > 3)
                s.Sofort.Bis = Zeit(t[4] + u' ' + t[5]);
            starts.push_back(s);
        }

        QString akt;
        TZielInhalt inhalt;
        const QDateTime anfang(Tag(erster), QTime(0, 0).addMSecs(int(sekunde * 1000)));
        QVERIFY(anfang.isValid());
        std::vector<TStrecke> woche;
        std::vector<const TStrecke*> proMinute;
        auto wocheFuer = [&](const QDate& montag) {
            woche = Woche(plan, sekunde, montag);
            proMinute.assign(MinutenProWoche, nullptr);
            for (const TStrecke& s : woche)
                for (int m = s.Von; m <= s.Bis; ++m)
                    proMinute[size_t(m)] = &s;
        };
        TWechsel erwartet;
        bool hatErwartung = false;
        QDateTime sofortEnde; // what SofortBis said when it was switched
        int sofortTicks = 0, enden = 0;
        QMap<QDate, int> ticksAm, ausnahmeTicksAm;
        QSet<QDate> sofortAm;
        const qint64 ticks = qint64(wochen) * MinutenProWoche + 1440;
        for (qint64 k = 0; k < ticks; ++k) {
            const QDateTime t = anfang.addMSecs(k * 60000);
            const TClockSample jetzt = SampleOf(t);
            const TMoment moment = MomentAus(jetzt);
            const auto ort = [&] { return qPrintable(Text(t.toLocalTime())); };
            if (moment.Minute == 0 || k == 0)
                wocheFuer(moment.Woche);

            bool frisch = false;
            for (const TStart& s : starts)
                if (DateTimeOf(jetzt).toString("dd.MM.yyyy hh:mm") ==
                    s.Wann.toString("dd.MM.yyyy hh:mm")) {
                    so = s.Sofort;
                    so.Seit = DateTimeOf(jetzt);
                    sofortEnde = SofortBis(plan, sekunde);
                    QVERIFY2(sofortEnde.isValid(), ort());
                    frisch = true;
                    hatErwartung = false;
                    wocheFuer(moment.Woche);
                }

            const TZielStand stand = ZielStand(akt, inhalt, m_ziel);
            const TEntscheidung d = Entscheide(plan, stand, jetzt);
            if (!hatErwartung) {
                TMoment vorher = moment;
                vorher.Minute -= 1;
                erwartet = NaechsterWechsel(plan, stand, vorher);
                hatErwartung = true;
            }
            const QString zuvor = Inhalt();
            SetClock([=] { return jetzt; });
            const bool vorbei = WechselSchritt(liste, m_ziel, akt, inhalt, &ausn, &so).SofortVorbei;
            const QString nun = Inhalt();
            const QString wo = t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
            if (probe.contains(wo)) {
                QVERIFY2(nun == probe.value(wo), ort());
                probe.remove(wo);
            }

            // What the decision says is what the step did.
            QCOMPARE(vorbei, d.SofortVorbei);
            if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
                QVERIFY2(nun == d.Vorrang, ort());
                QCOMPARE(d.Gewinner, -1);
            }
            if (d.Grund == TGrund::Ausnahme) {
                QCOMPARE(d.Ausnahme, AusnahmeAm(ausn, jetzt.Date,
                                                t.toLocalTime().time().msecsSinceStartOfDay()));
                ++ausnahmeTicksAm[jetzt.Date];
            }
            ++ticksAm[jetzt.Date];
            if (d.Grund == TGrund::Sofort) {
                ++sofortTicks;
                sofortAm.insert(jetzt.Date);
            }
            if (frisch)
                QVERIFY2(d.Grund == TGrund::Sofort && nun == so.Ansage, ort());
            if (vorbei) {
                // It ends at the first tick from what SofortBis named, and
                // nothing of it is kept.
                ++enden;
                QVERIFY(!so.Aktiv());
                QCOMPARE(DateTimeOf(jetzt).toString("dd.MM.yyyy hh:mm"),
                         sofortEnde.toString("dd.MM.yyyy hh:mm"));
            }

            // The prediction of the next change comes true at its tick and
            // not before.
            const bool faellig = erwartet.Minuten > 0 && erwartet.Wann.Woche == moment.Woche &&
                                 erwartet.Wann.Minute == moment.Minute;
            if (faellig) {
                QVERIFY2(nun != zuvor, ort());
                QVERIFY2(nun == erwartet.Ansage, ort());
                QCOMPARE(int(erwartet.Grund), int(d.Grund));
                QCOMPARE(erwartet.Ausnahme, d.Ausnahme);
                hatErwartung = false;
            } else {
                QVERIFY2(nun == zuvor || frisch, ort());
            }
            // A new prediction each midnight, so none has to look further
            // than a week.
            if (jetzt.Time * 86400 < 60 || vorbei)
                hatErwartung = false;

            // The week as drawn is what the target held.
            if (k >= MinutenProWoche) {
                const TStrecke& s = *proMinute[size_t(moment.Minute)];
                QVERIFY2(s.Ansage == nun, ort());
                if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
                    QCOMPARE(int(s.Grund), int(d.Grund));
                    QCOMPARE(s.Ausnahme, d.Ausnahme);
                } else {
                    QCOMPARE(s.Eintrag, d.Gewinner);
                }
            }
        }
        // A day of an exception is the exception's from its first tick to
        // its last, however many the clocks give it.
        QList<int> ganzeTage;
        for (auto it = ausnahmeTicksAm.cbegin(); it != ausnahmeTicksAm.cend(); ++it) {
            const QDate tag = it.key();
            const std::vector<TAusnahmeAbschnitt> ganz = AusnahmenDesTages(ausn, tag);
            if (sofortAm.contains(tag) || ganz.size() != 1 || ganz[0].Ausnahme < 0 ||
                tag == anfang.date())
                continue;
            const int minuten = int(
                QDateTime(tag, QTime(0, 0)).secsTo(QDateTime(tag.addDays(1), QTime(0, 0))) / 60);
            if (ticksAm.value(tag) == minuten) {
                QCOMPARE(it.value(), minuten);
                ganzeTage << minuten;
            }
        }
        // Each row exercises what it names.
        QVERIFY(!ganzeTage.isEmpty() || ausnahmen.isEmpty());
        if (umstellung)
            QVERIFY2(ganzeTage.contains(umstellung), qPrintable(QString::number(ganzeTage.size())));
        QCOMPARE(sofortTicks > 0, !sofort.isEmpty());
        QCOMPARE(enden, int(sofort.size()));
        QVERIFY2(probe.isEmpty(), qPrintable(probe.keys().join(u',')));
    }
};

QTEST_GUILESS_MAIN(TstVorrang)
#include "tst_vorrang.moc"
