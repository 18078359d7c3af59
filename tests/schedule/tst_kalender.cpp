/*
 * Checks that iCalendar text becomes the right dated exceptions, and that a faulty file gives a
 * message and no events. The tests build small calendars with Kalender() and Termin() or use a
 * sample file, read them for a span of years and mostly compare the results as text from Text().
 * Two tests drive TKalenderLeser directly, where order matters: read all blocks, set the years,
 * then expand block by block. Expected times are Berlin wall clock, so initTestCase() has to set
 * the zone before the first calendar is read.
 */
#include "schedule/Kalender.h"

#include <QFile>
#include <QtTest>
#include <ctime>

namespace {

// A time is shown only when it is valid; without one the exception reaches to the edge of the day.
// Noon to midnight on 24 December reads "24.12.2026 12:00 - 24.12.2026". Seconds are cut off.
QString Text(const TAusnahme& a)
{
    QString t = a.Name + QStringLiteral(": ") + DatumAlsText(a.Von);
    if (a.VonZeit.isValid())
        t += u' ' + a.VonZeit.toString(QStringLiteral("hh:mm"));
    t += QStringLiteral(" - ") + DatumAlsText(a.Bis);
    if (a.BisZeit.isValid())
        t += u' ' + a.BisZeit.toString(QStringLiteral("hh:mm"));
    if (a.Jaehrlich)
        t += QStringLiteral(" jährlich");
    return t;
}

QStringList Texte(const std::vector<TKalenderTermin>& l)
{
    QStringList t;
    for (const TKalenderTermin& a : l)
        t << Text(a.Ausnahme);
    return t;
}

QByteArray Kalender(const QByteArray& termine)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + termine +
           "END:VCALENDAR\r\n";
}

// Both changes fall on the last Sunday of their month: in March at 02:00 from +01:00 to +02:00, in
// October back at 03:00.
const QByteArray Berlin = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                          "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                          "DTSTART:19810329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                          "END:DAYLIGHT\r\n"
                          "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                          "DTSTART:19961027T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                          "END:STANDARD\r\nEND:VTIMEZONE\r\n";

// END:VEVENT follows zeilen directly, so each line in it, the last one too, has to bring its own
// CR LF.
QByteArray Termin(const QByteArray& name, const QByteArray& zeilen)
{
    return "BEGIN:VEVENT\r\nSUMMARY:" + name + "\r\n" + zeilen + "END:VEVENT\r\n";
}

} // namespace

class TstKalender : public QObject
{
    Q_OBJECT

    QByteArray m_fixture; // the file without its broken line

private slots:
    void initTestCase()
    {
        // UTC times of the file turn into Berlin's wall clock.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take over the new TZ, which it may otherwise have read already.
        tzset();
        QFile f(QFINDTESTDATA("kalender.ics"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_fixture = f.readAll();
        // The line stays in m_fixture; termine() takes it out of a copy with replace(), which
        // silently does nothing if the text is not found. This check stops the run before that,
        // for example if the file had CR LF line ends.
        QVERIFY(m_fixture.contains("Diese Zeile ist kaputt\n"));
    }

    // One broken line: nothing is taken, and the message names the line.
    void kaputteZeile()
    {
        const TKalender k = LiesKalender(m_fixture, 2026, 2027);
        QVERIFY(k.Termine.empty());
        // The form of a fault message: cause, line number counted from 1, then the line itself
        // after a line break. fehler() and grenzen() expect the same form.
        QCOMPARE(k.Fehler, QStringLiteral("Die Kalenderdatei ist fehlerhaft: unlesbare Zeile in "
                                          "Zeile 62:\nDiese Zeile ist kaputt"));
    }

    void termine()
    {
        QByteArray gut = m_fixture;
        gut.replace("Diese Zeile ist kaputt\n", "");
        const TKalender k = LiesKalender(gut, 2026, 2027);
        QCOMPARE(k.Fehler, QString());
        QStringList erwartet{
            "Betriebsurlaub: 28.12.2026 - 01.01.2027",
            "Heiligabend ab Mittag: 24.12.2026 12:00 - 24.12.2026",
            "Silvester: 31.12.2026 14:00 - 01.01.2027 06:00",
            "Tag der Deutschen Einheit: 03.10.2026 - 03.10.2026 jährlich",
        };
        // The first Monday of every month, 08:00 to 12:00, in both years;
        // June 2026's is taken out.
        for (QDate m(2026, 1, 1); m.year() <= 2027; m = m.addMonths(1)) {
            // Goes from the 1st to the month's first Monday, at most six steps. In June 2026 that
            // is the 1st, which is skipped, so 23 of the 24 months remain.
            QDate d = m;
            while (d.dayOfWeek() != Qt::Monday)
                d = d.addDays(1);
            if (d == QDate(2026, 6, 1))
                continue;
            erwartet << QStringLiteral("Inventur: %1 08:00 - %1 12:00").arg(DatumAlsText(d));
        }
        QCOMPARE(Texte(k.Termine), erwartet);
        // Other years expand the rule differently; its count ends it.
        const std::vector<TKalenderTermin> spaeter = LiesKalender(gut, 2028, 2030).Termine;
        // The four events above come whatever years are asked for; only the rule is cut to the
        // years. Six of its dates are left, the first Mondays of January to June 2028.
        QCOMPARE(spaeter.size(), size_t(4 + 6));
        QCOMPARE(Text(spaeter.back().Ausnahme),
                 QStringLiteral("Inventur: 05.06.2028 08:00 - 05.06.2028 12:00"));
    }

    void fehler_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("empty") << QByteArray() << "Die Datei ist leer und kein Kalender.";
        QTest::newRow("not a calendar")
            << QByteArray("Name;Datum\nNeujahr;01.01.2027\n")
            << "Die Kalenderdatei ist fehlerhaft: BEGIN:VCALENDAR erwartet in Zeile 1:\n"
               "Name;Datum";
        // END:VCALENDAR meets an event that is still open, so the message names this END and not
        // the line where the event began.
        QTest::newRow("event not ended")
            << QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270101\nEND:VCALENDAR\n")
            << "Die Kalenderdatei ist fehlerhaft: END ohne passendes BEGIN in Zeile 4:\n"
               "END:VCALENDAR";
        QTest::newRow("calendar not ended")
            << QByteArray("BEGIN:VCALENDAR\nVERSION:2.0\n")
            << "Die Kalenderdatei ist fehlerhaft: END:VCALENDAR fehlt in Zeile 2:\nVERSION:2.0";
        QTest::newRow("month 13")
            << Kalender("BEGIN:VEVENT\r\nSUMMARY:X\r\nDTSTART:20271301\r\nEND:VEVENT\r\n")
            << "Die Kalenderdatei ist fehlerhaft: Beginn fehlt oder ist unlesbar in Zeile 6:\n"
               "DTSTART:20271301";
        QTest::newRow("unreadable end")
            << Kalender("BEGIN:VEVENT\r\nSUMMARY:X\r\nDTSTART:20270101T100000\r\n"
                        "DTEND:morgen\r\nEND:VEVENT\r\n")
            << "";
        QTest::newRow("no start")
            << Kalender("BEGIN:VEVENT\r\nSUMMARY:X\r\nEND:VEVENT\r\n")
            << "Die Kalenderdatei ist fehlerhaft: Beginn fehlt oder ist unlesbar in Zeile 4:\n"
               "BEGIN:VEVENT";
    }
    void fehler()
    {
        QFETCH(QByteArray, datei);
        QFETCH(QString, fehler);
        const TKalender k = LiesKalender(datei, 2026, 2027);
        QVERIFY(k.Termine.empty());
        if (fehler.isEmpty()) {
            // libical's own finding, with the line of the event's start.
            QVERIFY2(k.Fehler.startsWith(QStringLiteral("Die Kalenderdatei ist fehlerhaft: ")),
                     qPrintable(k.Fehler));
            QVERIFY2(k.Fehler.contains(QStringLiteral("in Zeile 6:\nDTSTART:20270101T100000")),
                     qPrintable(k.Fehler));
        } else {
            QCOMPARE(k.Fehler, fehler);
        }
    }

    // Rules that used to keep the program busy for minutes or hours: each
    // is refused or expanded within the bound of occurrences looked at,
    // from the first chosen year on.
    void aufwendig_data()
    {
        QTest::addColumn<QByteArray>("termin");
        // The number of texts decides the case: none means no occurrences and no error, two are
        // the first and last occurrence, and a single one is the message of a refusal.
        QTest::addColumn<QStringList>("erwartet"); // first and last; or the refusal
        const QString zuOft = QStringLiteral(
            "Der Termin „X“ (Zeile 4) wiederholt sich zu oft, um ihn für die Jahre 2026 bis 2027 "
            "auszurechnen (mehr als 1000000 Wiederholungen zu prüfen). Wählen Sie weniger Jahre.");
        // 1 000 000 seconds are less than 12 days, so a rule by the second passes the bound long
        // before two years are through.
        QTest::newRow("secondly, a moment")
            << Termin("X", "DTSTART:20260101T100000\r\nDTEND:20260101T100000\r\n"
                           "RRULE:FREQ=SECONDLY\r\n")
            << QStringList{zuOft};
        QTest::newRow("secondly from 1900")
            << Termin("X", "DTSTART:19000101T100000\r\nDTEND:19000101T100001\r\n"
                           "RRULE:FREQ=SECONDLY\r\n")
            << QStringList{zuOft};
        // 2026 and 2027 alone have 1 051 200 minutes, just over the bound, and what COUNT leaves
        // for them depends on some 66 million minutes before.
        QTest::newRow("minutely from 1900, counted")
            << Termin("X", "DTSTART:19000101T100000\r\nDTEND:19000101T100100\r\n"
                           "RRULE:FREQ=MINUTELY;COUNT=100000000\r\n")
            << QStringList{zuOft};
        // 31 February does not exist, so a search for the next occurrence has no natural end. The
        // result has to be an empty list without an error.
        QTest::newRow("never, yearly")
            << Termin("X", "DTSTART:19000101T100000\r\nDTEND:19000101T110000\r\n"
                           "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31\r\n")
            << QStringList();
        QTest::newRow("never, daily")
            << Termin("X", "DTSTART:19000101T100000\r\nDTEND:19000101T110000\r\n"
                           "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31\r\n")
            << QStringList();
        // Every third minute makes 480 steps a day. Even from the start of 2025 to the end of 2027
        // that is 525 600, below the bound, so this is an empty result and not a refusal.
        QTest::newRow("never, minutely")
            << Termin("X", "DTSTART:20250101T100000\r\nDTEND:20250101T100100\r\n"
                           "RRULE:FREQ=MINUTELY;INTERVAL=3;BYMONTH=2;BYMONTHDAY=31\r\n")
            << QStringList();
        // Every hour of two years, in step with the start of year 23.
        QTest::newRow("hourly from year 23")
            << Termin("X", "DTSTART:00230101T093000\r\nDTEND:00230101T100000\r\n"
                           "RRULE:FREQ=HOURLY;INTERVAL=5\r\n")
            << QStringList{"X: 01.01.2026 00:30 - 01.01.2026 01:00",
                           "X: 31.12.2027 19:30 - 31.12.2027 20:00"};
        // Of the five, 22:00 and 23:00 fall in 2025 and still use up the count, which leaves
        // 00:00, 01:00 and 02:00. The first starts at midnight, so it shows no time.
        QTest::newRow("counted hours from 2025")
            << Termin("X", "DTSTART:20251231T220000\r\nDTEND:20251231T223000\r\n"
                           "RRULE:FREQ=HOURLY;COUNT=5\r\n")
            << QStringList{"X: 01.01.2026 - 01.01.2026 00:30",
                           "X: 01.01.2026 02:00 - 01.01.2026 02:30"};
    }
    void aufwendig()
    {
        QFETCH(QByteArray, termin);
        QFETCH(QStringList, erwartet);
        // The order of calls: LiesBlock() until it no longer returns Weiter, then Jahre(), then
        // ErweitereBlock() in the same way. Work comes back to the caller after each block, so a
        // long expansion need not hold it up.
        TKalenderLeser l(Kalender(termin));
        while (l.LiesBlock() == TKalenderLeser::Weiter) {
        }
        l.Jahre(2026, 2027);
        int bloecke = 0;
        TKalenderLeser::TStand s;
        while ((s = l.ErweitereBlock()) == TKalenderLeser::Weiter)
            ++bloecke;
        if (erwartet.size() == 1) {
            QCOMPARE(s, TKalenderLeser::Fehler);
            QCOMPARE(l.Fehlertext(), erwartet[0]);
            QVERIFY(l.Termine().empty());
            return;
        }
        QCOMPARE(s, TKalenderLeser::Fertig);
        const QStringList t = Texte(l.Termine());
        QCOMPARE(t.isEmpty() ? QStringList() : QStringList({t.first(), t.last()}), erwartet);
        // Two years of 365 days have 17 520 hours, and one start every five hours makes 3504. From
        // 00:30 on 1 January 2026, 3503 steps of five hours lead to 19:30 on 31 December 2027.
        if (QTest::currentDataTag() == QLatin1String("hourly from year 23"))
            QCOMPARE(t.size(), 3504);
        // Looking through a year of minutes goes in many blocks.
        if (QTest::currentDataTag() == QLatin1String("never, minutely"))
            QVERIFY2(bloecke > 10, qPrintable(QString::number(bloecke)));
    }

    // A reader expands other years from what it read, as often as asked,
    // and each expansion stands alone.
    void andereJahre()
    {
        TKalenderLeser l(Kalender(Termin("W", "DTSTART;VALUE=DATE:20260105\r\n"
                                              "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n")));
        while (l.LiesBlock() == TKalenderLeser::Weiter) {
        }
        // Every second Monday gives 26 dates in 2026; 105 steps after the start comes 14 January
        // 2030. The first span is repeated after the longer one, so anything left over from an
        // earlier expansion would show. 2025 lies before the start and gives none.
        for (const auto& [von, bis, anzahl, erster] :
             {std::tuple{2026, 2026, 26, "05.01.2026"}, std::tuple{2030, 2031, 52, "14.01.2030"},
              std::tuple{2026, 2026, 26, "05.01.2026"}, std::tuple{2025, 2025, 0, ""}}) {
            l.Jahre(von, bis);
            while (l.ErweitereBlock() == TKalenderLeser::Weiter) {
            }
            QCOMPARE(int(l.Termine().size()), anzahl);
            if (anzahl > 0)
                QCOMPARE(DatumAlsText(l.Termine()[0].Ausnahme.Von), QString::fromLatin1(erster));
        }
    }

    // Files that used to be refused, or read wrongly: the same two events
    // from each.
    void lesarten_data()
    {
        QTest::addColumn<QByteArray>("datei");
        // The DTEND is folded: a line break followed by a space continues the line, so the two
        // pieces read as 20270105T120000. The variants below change the line end inside this fold
        // too.
        const QByteArray utf8 =
            Kalender(Termin("Büro zu", "DTSTART;VALUE=DATE:20270104\r\n") +
                     Termin("Inventur", "DTSTART:20270105T080000\r\nDTEND:20270105T12\r\n"
                                        " 0000\r\n"));
        QTest::newRow("UTF-8") << utf8;
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + utf8;
        const QString text = QString::fromUtf8(utf8);
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        // Writes each UTF-16 unit as two bytes, low byte first into le and high byte first into
        // be. The mark at the start tells a reader which order it is.
        for (const QChar c : text) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 LE") << le;
        QTest::newRow("UTF-16 BE") << be;
        QTest::newRow("CR only") << QByteArray(utf8).replace("\r\n", "\r");
        QTest::newRow("LF only") << QByteArray(utf8).replace("\r\n", "\n");
        QByteArray gemischt = utf8;
        // Takes CR, LF and CR LF in turn. ++i steps past the line end just written; without it a
        // CR LF put back would be found again and turned into CR.
        for (int i = 0, n = 0; (i = int(gemischt.indexOf("\r\n", i))) >= 0; ++n)
            gemischt.replace(i, 2, n % 3 == 0 ? "\r" : n % 3 == 1 ? "\n" : "\r\n"), ++i;
        QTest::newRow("mixed") << gemischt;
        // The length 9 is needed, with ü as two bytes, because without it the array would end at
        // the NUL. The expected name is the usual one, so the reader has to drop the NUL.
        QTest::newRow("NUL in a name")
            << QByteArray(utf8).replace("Büro zu", QByteArray("Büro\0 zu", 9));
        // Component names match whatever their case, non-ASCII letters too.
        QTest::newRow("names in small letters")
            << QByteArray(utf8)
                   .replace("BEGIN:VEVENT", "begin:vEvent")
                   .replace("END:VCALENDAR", "BEGIN:X-ÄRGER\r\nEND:x-ärger\r\nend:vcalendar");
    }
    void lesarten()
    {
        QFETCH(QByteArray, datei);
        const TKalender k = LiesKalender(datei, 2027, 2027);
        QCOMPARE(k.Fehler, QString());
        QCOMPARE(Texte(k.Termine), QStringList({"Büro zu: 04.01.2027 - 04.01.2027",
                                                "Inventur: 05.01.2027 08:00 - 05.01.2027 12:00"}));
    }

    // Repeating events of 1900 and 1901, in floating, UTC and zoned times
    // and as dates; the hour skipped in spring is taken with the offset
    // from before it (RFC 5545), floating or zoned.
    void zeiten()
    {
        // The years 1900 to 1902 limit only the repeating events; the two single ones of 2026 are
        // returned all the same.
        const TKalender k = LiesKalender(
            Kalender(
                Berlin +
                Termin("Alt", "DTSTART:19010107T100000\r\nDTEND:19010107T110000\r\n"
                              "RRULE:FREQ=WEEKLY;COUNT=2\r\n") +
                Termin("UTC", "DTSTART:19001231T090000Z\r\nDTEND:19001231T100000Z\r\n"
                              "RRULE:FREQ=YEARLY;COUNT=2\r\n") +
                Termin("Tag", "DTSTART;VALUE=DATE:19010301\r\nRRULE:FREQ=MONTHLY;COUNT=2\r\n") +
                Termin("Zone", "DTSTART;TZID=Europe/Berlin:20260329T023000\r\n"
                               "DTEND;TZID=Europe/Berlin:20260329T050000\r\n") +
                Termin("Ohne", "DTSTART:20260329T023000\r\nDTEND:20260329T050000\r\n")),
            1900, 1902);
        QCOMPARE(k.Fehler, QString());
        // 02:30 does not exist on 29 March 2026. With the offset from before the change, +01:00,
        // it is 01:30 UTC, which is 03:30 in summer time. The UTC event moves by one hour, 09:00
        // to 10:00, since it is in winter.
        QCOMPARE(Texte(k.Termine),
                 QStringList({"Alt: 07.01.1901 10:00 - 07.01.1901 11:00",
                              "Alt: 14.01.1901 10:00 - 14.01.1901 11:00",
                              "UTC: 31.12.1900 10:00 - 31.12.1900 11:00",
                              "UTC: 31.12.1901 10:00 - 31.12.1901 11:00",
                              "Tag: 01.03.1901 - 01.03.1901", "Tag: 01.04.1901 - 01.04.1901",
                              "Zone: 29.03.2026 03:30 - 29.03.2026 05:00",
                              "Ohne: 29.03.2026 03:30 - 29.03.2026 05:00"}));
    }

    // UTC times on the local clock on either side of its changes, to the
    // second: each change right after a time before it, then back.
    void uhrumstellung()
    {
        QByteArray termine;
        // In 2026 Berlin's clock changes at 01:00 UTC on 29 March and on 25 October; both moments
        // and the second before each are here. Each start has a different offset from the one
        // before it, so an offset kept from the previous event would be noticed.
        for (const char* zeit : {"20260701T120000", "20261025T010000", "20261025T005959",
                                 "20260101T120000", "20260329T010000", "20260329T005959"}) {
            const QDateTime ort =
                QDateTime::fromString(QString::fromLatin1(zeit), QStringLiteral("yyyyMMddTHHmmss"));
            // Puts the same digits together again as UTC; ort was read as local time only to split
            // date and time.
            const QDateTime von(ort.date(), ort.time(), Qt::UTC);
            const QByteArray bis = von.addSecs(3 * 3600).toString(u"yyyyMMddTHHmmss").toLatin1();
            termine += Termin("U", QByteArray("DTSTART:") + zeit + "Z\r\nDTEND:" + bis + "Z\r\n");
        }
        const TKalender k = LiesKalender(Kalender(termine), 2026, 2026);
        QCOMPARE(k.Fehler, QString());
        // Each event lasts three hours, but the wall clock can say otherwise: 00:59:59 to 03:59:59
        // UTC is 02:59 to 04:59 on 25 October and 01:59 to 05:59 on 29 March.
        QCOMPARE(Texte(k.Termine), QStringList({"U: 01.07.2026 14:00 - 01.07.2026 17:00",
                                                "U: 25.10.2026 02:00 - 25.10.2026 05:00",
                                                "U: 25.10.2026 02:59 - 25.10.2026 04:59",
                                                "U: 01.01.2026 13:00 - 01.01.2026 16:00",
                                                "U: 29.03.2026 03:00 - 29.03.2026 06:00",
                                                "U: 29.03.2026 01:59 - 29.03.2026 05:59"}));
    }

    // Files that took seconds to parse are refused at once.
    void grenzen_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("fehler");
        QTest::newRow("one line of 20 MB")
            << "BEGIN:VCALENDAR\r\nX-A:" + QByteArray(20 << 20, 'x')
            << "Die Kalenderdatei ist fehlerhaft: Zeile länger als 1 MiB in Zeile 2:\n"
               "X-A:" +
                   QString(53, u'x') + "...";
        QByteArray zone = "BEGIN:VTIMEZONE\r\nTZID:Viel\r\n";
        for (int i = 0; i < 2000; ++i)
            zone += "BEGIN:STANDARD\r\nDTSTART:" + QByteArray::number(1700 + i / 10) +
                    "1027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n";
        QTest::newRow("a zone of 2000 parts")
            << Kalender(zone + "END:VTIMEZONE\r\n" +
                        Termin("X", "DTSTART;TZID=Viel:20270101T100000\r\n"))
            << "Die Kalenderdatei ist fehlerhaft: Zeitzone mit mehr als 200 Teilen in Zeile 1206:\n"
               "BEGIN:STANDARD";
        QTest::newRow("over 64 MiB") << QByteArray((64 << 20) + 1, ' ')
                                     << "Die Kalenderdatei ist zu groß (höchstens 64 MiB).";
    }
    void grenzen()
    {
        QFETCH(QByteArray, datei);
        QFETCH(QString, fehler);
        const TKalender k = LiesKalender(datei, 2027, 2027);
        QCOMPARE(k.Fehler, fehler);
        QVERIFY(k.Termine.empty());
    }

    // Calendars as calendar programs write them: cancelled events and
    // occurrences, moved occurrences, extra dates, free time.
    void wirklich_data()
    {
        QTest::addColumn<QByteArray>("termine");
        QTest::addColumn<QStringList>("erwartet"); // "*": marked free
        // Three Mondays: 4, 11 and 18 January 2027. The UID ties the replacements in the rows
        // below to this series.
        const QByteArray serie = "UID:serie-1\r\nDTSTART:20270104T100000\r\n"
                                 "DTEND:20270104T110000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n";
        QTest::newRow("cancelled")
            << Termin("Weg", "STATUS:CANCELLED\r\nDTSTART;VALUE=DATE:20270104\r\n") +
                   Termin("Da", "STATUS:CONFIRMED\r\nDTSTART;VALUE=DATE:20270105\r\n")
            << QStringList{"Da: 05.01.2027 - 05.01.2027"};
        // RECURRENCE-ID names the occurrence that is replaced, 11 January. It drops out of the
        // series, and the replacement appears with its own name and times at its place in the
        // file, not by date.
        QTest::newRow("moved occurrence")
            << Termin("Runde", serie) +
                   Termin("Runde verlegt", "UID:serie-1\r\nRECURRENCE-ID:20270111T100000\r\n"
                                           "DTSTART:20270112T140000\r\nDTEND:20270112T150000\r\n")
            << QStringList{"Runde: 04.01.2027 10:00 - 04.01.2027 11:00",
                           "Runde: 18.01.2027 10:00 - 18.01.2027 11:00",
                           "Runde verlegt: 12.01.2027 14:00 - 12.01.2027 15:00"};
        // A cancelled replacement removes 18 January and adds nothing. The event of serie-2 starts
        // at the same time as an occurrence of serie-1 and leaves it alone, because the UID
        // differs.
        QTest::newRow("cancelled occurrence")
            << Termin("Runde", serie) +
                   Termin("Runde", "UID:serie-1\r\nRECURRENCE-ID:20270118T100000\r\n"
                                   "STATUS:CANCELLED\r\nDTSTART:20270118T100000\r\n"
                                   "DTEND:20270118T110000\r\n") +
                   Termin("Andere", "UID:serie-2\r\nDTSTART:20270111T100000\r\n"
                                    "DTEND:20270111T110000\r\n")
            << QStringList{"Runde: 04.01.2027 10:00 - 04.01.2027 11:00",
                           "Runde: 11.01.2027 10:00 - 11.01.2027 11:00",
                           "Andere: 11.01.2027 10:00 - 11.01.2027 11:00"};
        // A plain extra date takes the event's own length, one hour; a period brings its own, by
        // an end or a duration such as PT2H for 08:00 to 10:00. The date in 2028 lies outside the
        // years asked for. In the second event EXDATE takes out an extra date as well.
        QTest::newRow("RDATE") << Termin("Extra",
                                         "DTSTART:20270104T100000\r\nDTEND:20270104T110000\r\n"
                                         "RDATE:20270120T100000,20270125T090000\r\n"
                                         "RDATE;VALUE=PERIOD:20270127T080000/20270127T120000,"
                                         "20270128T080000/PT2H\r\nRDATE:20280104T100000\r\n") +
                                      Termin("Tage", "DTSTART;VALUE=DATE:20270201\r\n"
                                                     "RDATE;VALUE=DATE:20270215,20270301\r\n"
                                                     "EXDATE;VALUE=DATE:20270215\r\n")
                               << QStringList{"Extra: 04.01.2027 10:00 - 04.01.2027 11:00",
                                              "Extra: 20.01.2027 10:00 - 20.01.2027 11:00",
                                              "Extra: 25.01.2027 09:00 - 25.01.2027 10:00",
                                              "Extra: 27.01.2027 08:00 - 27.01.2027 12:00",
                                              "Extra: 28.01.2027 08:00 - 28.01.2027 10:00",
                                              "Tage: 01.02.2027 - 01.02.2027",
                                              "Tage: 01.03.2027 - 01.03.2027"};
        // 4 January comes from both the rule and RDATE and must appear once. 6 January is sorted
        // in between the rule's two dates.
        QTest::newRow("RDATE with a rule")
            << Termin("Beides",
                      "DTSTART;VALUE=DATE:20270104\r\n"
                      "RRULE:FREQ=WEEKLY;COUNT=2\r\nRDATE;VALUE=DATE:20270104,20270106\r\n")
            << QStringList{"Beides: 04.01.2027 - 04.01.2027", "Beides: 06.01.2027 - 06.01.2027",
                           "Beides: 11.01.2027 - 11.01.2027"};
        // A yearly event with a year taken out is no longer every year.
        QTest::newRow("yearly with EXDATE")
            << Termin("Fest", "DTSTART;VALUE=DATE:20260601\r\nRRULE:FREQ=YEARLY\r\n"
                              "EXDATE;VALUE=DATE:20270601\r\n")
            << QStringList{"Fest: 01.06.2026 - 01.06.2026"};
        // Free events are kept and only marked, so the caller can decide. One of the two
        // properties is enough for the mark.
        QTest::newRow("free")
            << Termin("Geburtstag", "TRANSP:TRANSPARENT\r\nDTSTART;VALUE=DATE:20270104\r\n") +
                   Termin("Erinnerung", "X-MICROSOFT-CDO-BUSYSTATUS:FREE\r\n"
                                        "DTSTART:20270105T090000\r\nDTEND:20270105T091500\r\n") +
                   Termin("Besetzt", "TRANSP:OPAQUE\r\nX-MICROSOFT-CDO-BUSYSTATUS:BUSY\r\n"
                                     "DTSTART;VALUE=DATE:20270106\r\n")
            << QStringList{"Geburtstag: 04.01.2027 - 04.01.2027 *",
                           "Erinnerung: 05.01.2027 09:00 - 05.01.2027 09:15 *",
                           "Besetzt: 06.01.2027 - 06.01.2027"};
    }
    void wirklich()
    {
        QFETCH(QByteArray, termine);
        QFETCH(QStringList, erwartet);
        const TKalender k = LiesKalender(Kalender(termine), 2026, 2027);
        QCOMPARE(k.Fehler, QString());
        QStringList t;
        for (const TKalenderTermin& a : k.Termine)
            t << Text(a.Ausnahme) + (a.Frei ? QStringLiteral(" *") : QString());
        QCOMPARE(t, erwartet);
    }

    // Where an event comes from: the line of its BEGIN; and which are in
    // the list already, also twice in the file.
    void herkunftUndDoppelte()
    {
        const TKalender k =
            LiesKalender(Kalender(Termin("Eins", "DTSTART;VALUE=DATE:20270104\r\n") +
                                  Termin("Zwei", "DTSTART;VALUE=DATE:20270105\r\n") +
                                  Termin("Eins", "DTSTART;VALUE=DATE:20270104\r\n")),
                         2027, 2027);
        QCOMPARE(k.Fehler, QString());
        QCOMPARE(k.Termine.size(), size_t(3));
        QCOMPARE(k.Termine[0].Zeile, 4);
        QCOMPARE(k.Termine[1].Zeile, 8);
        TAusnahmeListe liste(1, k.Termine[1].Ausnahme);
        liste[0].Ansage = QStringLiteral("/a.wav"); // the announcement does not matter
        // The first "Eins" is new, "Zwei" is in the list, and the second "Eins" counts as present
        // because the same event stands earlier in the file.
        QCOMPARE(SchonEingetragen(liste, k.Termine), std::vector<bool>({false, true, true}));
    }

    // Only a plain yearly rule becomes one yearly exception; a rule that
    // ends or skips years gives its dates.
    void jaehrlich_data()
    {
        QTest::addColumn<QByteArray>("regel");
        QTest::addColumn<QStringList>("termine");
        const QString tag = QStringLiteral("Fest: %1 - %1");
        // A single entry with the yearly flag covers the five years asked for, dated at the start
        // of the rule.
        QTest::newRow("every year")
            << QByteArray("FREQ=YEARLY") << QStringList{tag.arg("03.10.2026") + " jährlich"};
        QTest::newRow("count 2") << QByteArray("FREQ=YEARLY;COUNT=2")
                                 << QStringList{tag.arg("03.10.2026"), tag.arg("03.10.2027")};
        QTest::newRow("until") << QByteArray("FREQ=YEARLY;UNTIL=20271231")
                               << QStringList{tag.arg("03.10.2026"), tag.arg("03.10.2027")};
        QTest::newRow("every other year")
            << QByteArray("FREQ=YEARLY;INTERVAL=2")
            << QStringList{tag.arg("03.10.2026"), tag.arg("03.10.2028"), tag.arg("03.10.2030")};
    }
    void jaehrlich()
    {
        QFETCH(QByteArray, regel);
        QFETCH(QStringList, termine);
        const TKalender k =
            LiesKalender(Kalender("BEGIN:VEVENT\r\nSUMMARY:Fest\r\nDTSTART;VALUE=DATE:20261003\r\n"
                                  "RRULE:" +
                                  regel + "\r\nEND:VEVENT\r\n"),
                         2026, 2030);
        QCOMPARE(k.Fehler, QString());
        QCOMPARE(Texte(k.Termine), termine);
    }

    // Events that leave nothing to apply are dropped; a moment without end
    // is such a one.
    void randfaelle()
    {
        // Four events give three results: the call has neither end nor length and is dropped
        // without an error. An event without SUMMARY is named Termin. The yearly one starts in
        // 2028, after the year asked for, and is returned all the same.
        const TKalender k = LiesKalender(
            Kalender("BEGIN:VEVENT\r\nSUMMARY:Anruf\r\nDTSTART:20270104T100000\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270104\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nSUMMARY:" +
                     QByteArray(300, 'x') +
                     "\r\nDTSTART;VALUE=DATE:20270105\r\nEND:VEVENT\r\n"
                     "BEGIN:VEVENT\r\nSUMMARY:Schaltjahr\r\nDTSTART;VALUE=DATE:20280229\r\n"
                     "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"),
            2027, 2027);
        QCOMPARE(k.Fehler, QString());
        // A name too long for the settings file is cut.
        QCOMPARE(Texte(k.Termine), QStringList({"Termin: 04.01.2027 - 04.01.2027",
                                                QString(253, u'x') + ": 05.01.2027 - 05.01.2027",
                                                "Schaltjahr: 29.02.2028 - 29.02.2028 jährlich"}));
    }
};

QTEST_GUILESS_MAIN(TstKalender)
#include "tst_kalender.moc"
