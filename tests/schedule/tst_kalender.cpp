/*
 * Feeds iCalendar text to LiesKalender for a span of years and compares the resulting exceptions
 * and the error text. The large sample comes from kalender.ics, loaded once with its broken line
 * still in it; tests use it as it is or take that line out of a copy. Small cases are built in
 * memory by Kalender(). Results are flattened to strings, so one comparison covers name, dates,
 * times, the yearly mark and the order.
 */
#include "schedule/Kalender.h"

#include <QFile>
#include <QtTest>
#include <ctime>

namespace {

QString Text(const TAusnahme& a)
{
    QString t = a.Name + QStringLiteral(": ") + DatumAlsText(a.Von);
    // A time appears only if it is set, so "24.12.2026 12:00 - 24.12.2026" has a start time and no
    // end time, which differs from an end at 00:00.
    if (a.VonZeit.isValid())
        t += u' ' + a.VonZeit.toString(QStringLiteral("hh:mm"));
    t += QStringLiteral(" - ") + DatumAlsText(a.Bis);
    if (a.BisZeit.isValid())
        t += u' ' + a.BisZeit.toString(QStringLiteral("hh:mm"));
    if (a.Jaehrlich)
        t += QStringLiteral(" jährlich");
    return t;
}

QStringList Texte(const TAusnahmeListe& l)
{
    QStringList t;
    for (const TAusnahme& a : l)
        t << Text(a);
    return t;
}

QByteArray Kalender(const QByteArray& termine)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n" + termine +
           "END:VCALENDAR\r\n";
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
        // Changing TZ alone may leave the C library with the zone it has already read; tzset()
        // makes it read the variable again.
        tzset();
        QFile f(QFINDTESTDATA("kalender.ics"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_fixture = f.readAll();
        // Both tests on the sample need this exact line with a bare LF. Without it the replace in
        // termine() would silently do nothing.
        QVERIFY(m_fixture.contains("Diese Zeile ist kaputt\n"));
    }

    // One broken line: nothing is taken, and the message names the line.
    void kaputteZeile()
    {
        const TKalender k = LiesKalender(m_fixture, 2026, 2027);
        QVERIFY(k.Termine.empty());
        // The number counts lines of kalender.ics itself, so lines added above the broken one
        // change it.
        QCOMPARE(k.Fehler, QStringLiteral("Die Kalenderdatei ist fehlerhaft: unlesbare Zeile in "
                                          "Zeile 62:\nDiese Zeile ist kaputt"));
    }

    void termine()
    {
        QByteArray gut = m_fixture;
        gut.replace("Diese Zeile ist kaputt\n", "");
        const TKalender k = LiesKalender(gut, 2026, 2027);
        QCOMPARE(k.Fehler, QString());
        // The order counts. The yearly holiday stays one entry with its mark, though two years are
        // asked for.
        QStringList erwartet{
            "Betriebsurlaub: 28.12.2026 - 01.01.2027",
            "Heiligabend ab Mittag: 24.12.2026 12:00 - 24.12.2026",
            "Silvester: 31.12.2026 14:00 - 01.01.2027 06:00",
            "Tag der Deutschen Einheit: 03.10.2026 - 03.10.2026 jährlich",
        };
        // The first Monday of every month, 08:00 to 12:00, in both years;
        // June 2026's is taken out.
        for (QDate m(2026, 1, 1); m.year() <= 2027; m = m.addMonths(1)) {
            // Walks from the first of the month to its first Monday: 01.01.2026 is a Thursday,
            // which gives 05.01.2026.
            QDate d = m;
            while (d.dayOfWeek() != Qt::Monday)
                d = d.addDays(1);
            if (d == QDate(2026, 6, 1))
                continue;
            erwartet << QStringLiteral("Inventur: %1 08:00 - %1 12:00").arg(DatumAlsText(d));
        }
        QCOMPARE(Texte(k.Termine), erwartet);
        // Other years expand the rule differently; its count ends it.
        const TAusnahmeListe spaeter = LiesKalender(gut, 2028, 2030).Termine;
        // The six are the first Mondays from January to June 2028; the four are the other entries,
        // which stay although their dates lie before 2028.
        QCOMPARE(spaeter.size(), size_t(4 + 6));
        QCOMPARE(Text(spaeter.back()),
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
        // The empty text makes fehler() check only the opening words and the place, since the
        // middle is worded by libical.
        QTest::newRow("unreadable end")
            << Kalender("BEGIN:VEVENT\r\nSUMMARY:X\r\nDTSTART:20270101T100000\r\n"
                        "DTEND:morgen\r\nEND:VEVENT\r\n")
            << "";
        // With no DTSTART to point at, the message names the event's first line.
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

    // Events that leave nothing to apply are dropped; a moment without end
    // is such a one.
    void randfaelle()
    {
        // Four events, three results: the call has no duration and goes, the event without SUMMARY
        // is named "Termin", and 300 letters become 253. The leap day keeps its 2028 start though
        // only 2027 is asked for.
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

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstKalender)
#include "tst_kalender.moc"
