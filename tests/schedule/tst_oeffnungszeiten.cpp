/*
 * Checks how a week of opening hours becomes plan entries that each name days, a time span and an
 * announcement. Compact day texts feed both sides: Zeiten turns them into the input of
 * OeffnungsPlan, while Soll works out the expected announcement directly from the same texts. The
 * main test compares the two for each minute of the week; the others pin the written form of the
 * entries and the messages for impossible hours.
 */
#include "platform/core/FormatSettings.h"
#include "schedule/Oeffnungszeiten.h"
#include "schedule/Plansicht.h"
#include "schedule/Wochenrechnung.h"

#include <QtTest>

namespace {

const QString Offen = QStringLiteral("offen.wav"), Pause = QStringLiteral("pause.wav"),
              Zu = QStringLiteral("zu.wav"), Frei = QStringLiteral("frei.wav");

// Needs two-digit hours, as the positions are fixed: "07:30" gives 7 · 60 + 30 = 450, and "24:00"
// gives 1440, one past the last minute of the day.
int Minute(const QString& hhmm)
{
    return hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
}

// One day per text, Monday first: "" closed all day, "08:00-18:00" or
// "08:00-18:00/12:00-13:00" (a break); "24:00" is the day's end.
TOeffnungszeiten Zeiten(const QStringList& tage, bool wochenende)
{
    TOeffnungszeiten z;
    z.Geoeffnet = Offen;
    z.Pause = Pause;
    z.Geschlossen = Zu;
    if (wochenende)
        z.Wochenende = Frei;
    for (int i = 0; i < 7; ++i) {
        // The texts start on Monday, but Tage counts Sunday as 1 and Monday as 2: i = 0 goes to 2,
        // i = 5 to 7 and i = 6 to 1.
        TTagesZeiten& t = z.Tage[size_t(i == 6 ? 1 : i + 2)];
        const QString& s = tage[i];
        t.Offen = !s.isEmpty();
        if (!t.Offen)
            continue;
        t.Von = Minute(s.mid(0, 5));
        t.Bis = Minute(s.mid(6, 5));
        // "08:00-18:00" has 11 characters; anything longer carries a break, whose times start at
        // positions 12 and 18.
        t.Pause = s.size() > 11;
        if (t.Pause) {
            t.PauseVon = Minute(s.mid(12, 5));
            t.PauseBis = Minute(s.mid(18, 5));
        }
    }
    return z;
}

// What a caller should hear in minute m of day i (Monday 0), read from the
// texts on their own.
QString Soll(const QStringList& tage, bool wochenende, int i, int m)
{
    const QString& s = tage[i];
    // The weekend announcement is for a Saturday or Sunday closed all day. On an open Saturday the
    // hours outside opening get the ordinary closed one.
    if (s.isEmpty())
        return wochenende && i >= 5 ? Frei : Zu;
    // The start belongs to the span and the end does not: with "08:00-18:00", 17:59 is open and
    // 18:00 is closed. The break follows the same rule.
    if (m < Minute(s.mid(0, 5)) || m >= Minute(s.mid(6, 5)))
        return Zu;
    if (s.size() > 11 && m >= Minute(s.mid(12, 5)) && m < Minute(s.mid(18, 5)))
        return Pause;
    return Offen;
}

} // namespace

class TstOeffnungszeiten : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and data row. The expected plan texts still use
    // a colon, so they must not follow this separator.
    void init() { FormatSettings().TimeSeparator = u'.'; }

    void jedeMinute_data()
    {
        QTest::addColumn<QStringList>("tage"); // Mo ... So
        QTest::addColumn<bool>("wochenende");
        QTest::addColumn<int>("eintraege");
        const QString buero = QStringLiteral("08:00-18:00/12:00-13:00");
        // Five entries for Monday to Friday (closed, open, break, open, closed) and one for the
        // weekend.
        QTest::newRow("Büro mit Mittag, Wochenende")
            << QStringList{buero, buero, buero, buero, buero, "", ""} << true << 6;
        // Only days that are equal as a whole share entries. Friday is closed until 08:00 like the
        // days before it, but still gets its own three: 3 + 3 + 3 + 1 = 10.
        QTest::newRow("Freitag kürzer, Samstag vormittags") << QStringList{"08:00-17:00",
                                                                           "08:00-17:00",
                                                                           "08:00-17:00",
                                                                           "08:00-17:00",
                                                                           "08:00-14:00",
                                                                           "09:00-12:00",
                                                                           ""}
                                                            << false << 10;
        QTest::newRow("Mittwoch zu, kurze Pause") << QStringList{"07:30-16:00/12:00-12:30",
                                                                 "07:30-16:00/12:00-12:30",
                                                                 "",
                                                                 "07:30-16:00/12:00-12:30",
                                                                 "07:30-16:00/12:00-12:30",
                                                                 "",
                                                                 ""}
                                                  << true << 7;
        // Without a weekend announcement, Wednesday, Saturday and Sunday are equal closed days and
        // share one entry: 3 + 1 = 4.
        QTest::newRow("Mittwoch zu, ohne Wochenendansage")
            << QStringList{"07:30-16:00", "07:30-16:00", "", "07:30-16:00", "07:30-16:00", "", ""}
            << false << 4;
        // Spans that touch midnight must leave no empty closed entry: Monday needs 1, Tuesday 4,
        // Wednesday to Saturday 1 together and Sunday 2.
        QTest::newRow("ganzer Tag und bis Mitternacht")
            << QStringList{"00:00-24:00", "10:00-24:00/23:00-23:30", "", "", "", "", "00:00-06:00"}
            << false << 8;
        QTest::newRow("ganze Woche zu") << QStringList{"", "", "", "", "", "", ""} << true << 2;
    }

    // Every minute of the week is covered by exactly one entry, by the plan's
    // own rule, and it is the intended announcement; equal days share their
    // entries.
    void jedeMinute()
    {
        QFETCH(QStringList, tage);
        QFETCH(bool, wochenende);
        QFETCH(int, eintraege);
        const TOeffnungsPlan p = OeffnungsPlan(Zeiten(tage, wochenende));
        QVERIFY2(p.Fehler.isEmpty(), qPrintable(p.Fehler.join(u'\n')));
        QCOMPARE(int(p.Eintraege.size()), eintraege);
        // m counts from Monday 00:00, so m / 1440 is the day and m % 1440 the minute in it: 7920
        // is day 5, minute 720, Saturday noon.
        for (int m = 0; m < MinutenProWoche; ++m) {
            const TClockSample jetzt = Zeitpunkt(TMoment{m, 0.0, QDate()});
            QStringList gelten;
            // Collecting every match instead of stopping at the first exposes both faults: a gap
            // leaves the list empty, an overlap puts two names in it.
            for (const TEintrag& e : p.Eintraege)
                if (Gilt(e, jetzt))
                    gelten << e.Ansage;
            const QString soll = Soll(tage, wochenende, m / 1440, m % 1440);
            QVERIFY2(
                gelten == QStringList{soll},
                qPrintable(
                    QStringLiteral("Minute %1: %2 statt %3").arg(m).arg(gelten.join(u','), soll)));
        }
    }

    void wieDerPlanSchreibt()
    {
        const QString buero = QStringLiteral("08:00-18:00/12:00-13:00");
        const TOeffnungsPlan p =
            OeffnungsPlan(Zeiten({buero, buero, buero, buero, buero, "", ""}, true));
        QStringList zeilen;
        for (const TEintrag& e : p.Eintraege)
            zeilen << TageAlsText(e.Tage) + u' ' + UhrzeitText(e) + u' ' + e.Ansage;
        // Entries end on their last minute, so closing at 18:00 is written as 17:59 and the day
        // ends at 23:59. The order is pinned too: by time within a group of days, weekdays before
        // the weekend.
        QCOMPARE(zeilen, (QStringList{"Mo-Fr 00:00-07:59 zu.wav", "Mo-Fr 08:00-11:59 offen.wav",
                                      "Mo-Fr 12:00-12:59 pause.wav", "Mo-Fr 13:00-17:59 offen.wav",
                                      "Mo-Fr 18:00-23:59 zu.wav", "Sa, So 00:00-23:59 frei.wav"}));
        QVERIFY(p.BrauchtGeoeffnet && p.BrauchtPause && p.BrauchtGeschlossen &&
                p.BrauchtWochenende);
        // The entries are those the entry dialog makes from the typed times.
        QCOMPARE(p.Eintraege[1].Start, ZeitAusText("08:00"));
        // Compares the stored value itself, so an end that merely prints as 11:59 would not pass.
        QCOMPARE(p.Eintraege[1].Ende, ZeitAusText("11:59"));
        QCOMPARE(ZeitAlsText(p.Eintraege[1].Ende), QStringLiteral("11:59"));
    }

    void fehler_data()
    {
        QTest::addColumn<QStringList>("tage");
        QTest::addColumn<QStringList>("fehler");
        // Equal times are refused too, as Sunday shows. Messages run from Monday to Sunday,
        // although Sunday comes first in Tage.
        QTest::newRow("Schluss vor Beginn")
            << QStringList{"18:00-08:00", "", "", "", "", "", "09:00-09:00"}
            << QStringList{"Montag: Die Schließzeit muss nach der Öffnungszeit liegen!",
                           "Sonntag: Die Schließzeit muss nach der Öffnungszeit liegen!"};
        // Three ways to fail: a break starting before opening, one ending before it starts, and
        // one lasting until closing time, which does not count as inside.
        QTest::newRow("Pause außerhalb")
            << QStringList{"08:00-18:00/07:00-09:00",
                           "08:00-18:00/13:00-12:00",
                           "",
                           "",
                           "",
                           "08:00-12:00/11:00-12:00",
                           ""}
            << QStringList{"Montag: Die Pause muss innerhalb der Öffnungszeit liegen!",
                           "Dienstag: Die Pause muss innerhalb der Öffnungszeit liegen!",
                           "Samstag: Die Pause muss innerhalb der Öffnungszeit liegen!"};
    }

    void fehler()
    {
        QFETCH(QStringList, tage);
        QFETCH(QStringList, fehler);
        const TOeffnungsPlan p = OeffnungsPlan(Zeiten(tage, false));
        QCOMPARE(p.Fehler, fehler);
        // A single bad day holds back the whole plan, including entries for the valid days.
        QVERIFY(p.Eintraege.empty());
    }
};

QTEST_GUILESS_MAIN(TstOeffnungszeiten)
#include "tst_oeffnungszeiten.moc"
