/*
 * Tests how exceptions (date ranges with an announcement of their own) are matched against days
 * and times, and how they and the announcement switched by hand are written to and read from an
 * INI file. The _data slots fill tables whose rows run one by one through the slot of the same
 * name. Compact texts become exception lists, and results go back to text, so that whole lists
 * compare in one step. Loads hand back findings instead of opening boxes, and a scripted message
 * sink checks that none appears. The tests share a temporary folder and one INI path; init()
 * clears the file before each run.
 */
#include "components/EasyINI/EasyINI.h"
#include "platform/core/FormatSettings.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/ProfilStore.h"
#include "support/Dateien.h"
#include "support/ScriptedMessages.h"

#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

// The ok flag goes no further. An unreadable text such as 31.02.2026 gives a date that prints as
// empty text, and several rows use this to build an exception with a bad border.
QDate D(const QString& text)
{
    bool ok = false;
    return DatumAusText(text, ok);
}

// "01.12.2026-03.12.2026;..." as a list (names A, B, ...).
TAusnahmeListe Liste(const QString& bereiche)
{
    // Dates are taken as they come: neither a reversed range nor an unreadable date is refused
    // here, so the code under test has to cope with them.
    TAusnahmeListe l;
    // Skipping empty parts makes an empty text an empty list, not one exception without dates; the
    // row "none" needs that.
    for (const QString& b : bereiche.split(u';', Qt::SkipEmptyParts)) {
        TAusnahme a;
        // Splitting at the hyphen works because dates are written with dots.
        a.Von = D(b.section(u'-', 0, 0));
        a.Bis = D(b.section(u'-', 1, 1));
        // The size before push_back gives the letter, so index 0 is A and index 1 is B. Expected
        // texts can then show which exceptions are left after some were removed.
        a.Name = QChar(u'A' + int(l.size()));
        a.Ansage = QStringLiteral("/ansagen/") + a.Name + QStringLiteral(".wav");
        l.push_back(a);
    }
    return l;
}

// The boxes' texts that the window shows for a load's findings.
QStringList Meldungstexte(const TBefunde& befunde)
{
    // There can be fewer texts than findings: of several findings of one kind the first is quoted
    // and the others are only counted. Two bad dates in one profile give the quoted one and a line
    // with "1 Datumsfehler".
    QStringList t;
    for (const TMeldung& m : Meldungen(befunde))
        t << m.Text;
    return t;
}

// Gives one line per exception in the form "from-to announcement name", followed by the optional
// parts that are set. The separators stay even when the fields are empty, so an exception without
// any values reads as a hyphen and two blanks.
QStringList Texte(const TAusnahmeListe& l)
{
    QStringList t;
    for (const TAusnahme& a : l) {
        QString z =
            DatumAlsText(a.Von) + u'-' + DatumAlsText(a.Bis) + u' ' + a.Ansage + u' ' + a.Name;
        if (a.Jaehrlich)
            z += QStringLiteral(" jährlich");
        // An invalid time means that there is no limit on this side, so nothing is added for it.
        if (a.VonZeit.isValid())
            z += QStringLiteral(" ab ") + a.VonZeit.toString(QStringLiteral("hh:mm"));
        if (a.BisZeit.isValid())
            z += QStringLiteral(" bis ") + a.BisZeit.toString(QStringLiteral("hh:mm"));
        t << z;
    }
    return t;
}

// The loader gets the current time as a parameter, so this fixed moment makes the rows repeatable.
// Ends at 09:59 and 10:00 on this day lie just before it and exactly on it.
const QDateTime Jetzt(QDate(2026, 12, 22), QTime(10, 0));

} // namespace

// The order of the members matters on destruction: m_tmp comes first and is destroyed last, after
// the editor that works on a file inside that folder.
class TstAusnahme : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // The tests also read and write this path directly, past the editor, to compare raw bytes.
    QString m_file;
    // Replaced before each run, so state held in the object does not pass from one test or row to
    // the next.
    std::unique_ptr<TIniEditor> m_ini;

private slots:
    // Runs once, before the first test. The zone has to be in place before local times are
    // checked, as 28.03.2027 02:30 is missing only where the clock jumps at that moment.
    void initTestCase()
    {
        // A clock change at a known moment for the stored end.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the changed TZ variable at once.
        tzset();
        // The decimal comma belongs to the row that reads a count of "2,7". The dot as time
        // separator shows that stored times do not follow this setting, because the expected files
        // still contain "12:00".
        FormatSettings().DecimalSeparator = u',';
        FormatSettings().TimeSeparator = u'.';
    }

    // Qt Test calls this before each test function, and for tables before each row.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // Keeps configuration lookups that follow the XDG rules inside the temporary folder and
        // away from the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("cfg"))));
        m_file = m_tmp.filePath(QStringLiteral("Sagotron.INI"));
        // The expected bytes of the saving tests describe a file that starts from nothing; a
        // leftover would add its own sections and keys.
        QFile::remove(m_file);
        m_ini = std::make_unique<TIniEditor>();
        m_ini->SetFileLocation(TIniEditor::PathInFileName);
        m_ini->SetFileName(m_file);
    }

    // The index is the position in the list built from "bereiche", counted from 0; -1 means that
    // no exception covers the day.
    void ausnahmeAm_data()
    {
        QTest::addColumn<QString>("bereiche");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("index");
        const QString monat = QStringLiteral("27.02.2027-02.03.2027");
        // First and last day both belong to the range, and the change of month inside it must not
        // matter: 27 February to 2 March includes 1 March.
        QTest::newRow("month end, inside") << monat << "01.03.2027" << 0;
        QTest::newRow("month end, last day") << monat << "02.03.2027" << 0;
        QTest::newRow("month end, day after") << monat << "03.03.2027" << -1;
        QTest::newRow("month end, day before") << monat << "26.02.2027" << -1;
        const QString jahr = QStringLiteral("30.12.2026-02.01.2027");
        QTest::newRow("year end, old year") << jahr << "31.12.2026" << 0;
        QTest::newRow("year end, new year") << jahr << "01.01.2027" << 0;
        QTest::newRow("year end, after") << jahr << "03.01.2027" << -1;
        // Without the yearly flag the year counts, so 31.12.2027 is outside although day and month
        // match.
        QTest::newRow("year end, same day a year on") << jahr << "31.12.2027" << -1;
        const QString ueber = QStringLiteral("20.12.2026-31.12.2026;24.12.2026-26.12.2026");
        // 24 December lies in both ranges, and index 1 wins. On 27 December only the long range is
        // left, so index 0 comes back.
        QTest::newRow("overlap, later wins") << ueber << "24.12.2026" << 1;
        QTest::newRow("overlap, earlier outside") << ueber << "27.12.2026" << 0;
        // The position in the list decides, not the start date. The range from 20 December begins
        // earlier but stands second, and so it wins on the 25th.
        QTest::newRow("overlap, later first in list")
            << "24.12.2026-26.12.2026;20.12.2026-31.12.2026"
            << "25.12.2026" << 1;
        const QString eintag = QStringLiteral("24.12.2026-24.12.2026");
        QTest::newRow("one day") << eintag << "24.12.2026" << 0;
        QTest::newRow("one day, before") << eintag << "23.12.2026" << -1;
        QTest::newRow("one day, after") << eintag << "25.12.2026" << -1;
        QTest::newRow("past range") << "01.08.2026-14.08.2026"
                                    << "22.12.2026" << -1;
        // A reversed range covers no day, not even those between its two dates.
        QTest::newRow("end before start") << "26.12.2026-24.12.2026"
                                          << "25.12.2026" << -1;
        // The second exception has an unreadable start but an end that would fit. It must not hide
        // the valid one before it, so the answer stays 0.
        QTest::newRow("inert behind a valid one") << "24.12.2026-26.12.2026;31.02.2026-26.12.2026"
                                                  << "25.12.2026" << 0;
        QTest::newRow("none") << ""
                              << "25.12.2026" << -1;
    }
    void ausnahmeAm()
    {
        QFETCH(QString, bereiche);
        QFETCH(QString, tag);
        QFETCH(int, index);
        // Called without a time of day, which is enough here because Liste() sets no time limits.
        QCOMPARE(AusnahmeAm(Liste(bereiche), D(tag)), index);
    }

    // Yearly ones and parts of days, at moments of the wall clock.
    void giltZu_data()
    {
        // A text of ten characters is a date alone; a time may follow after one blank. The test
        // cuts at these fixed positions.
        QTest::addColumn<QString>("von"); // "TT.MM.JJJJ[ hh:mm]"
        QTest::addColumn<QString>("bis");
        QTest::addColumn<bool>("jaehrlich");
        QTest::addColumn<QString>("wann");
        QTest::addColumn<bool>("gilt");
        const QString w1 = QStringLiteral("24.12.2026"), w2 = QStringLiteral("26.12.2026");
        QTest::newRow("yearly, years on") << w1 << w2 << true << "25.12.2031 10:00" << true;
        QTest::newRow("yearly, day after") << w1 << w2 << true << "27.12.2031 00:00" << false;
        // The year of the first date is a lower bound: a yearly exception entered for 2026 does
        // not reach back to 2025.
        QTest::newRow("yearly, not before its first year")
            << w1 << w2 << true << "25.12.2025 10:00" << false;
        QTest::newRow("once, a year on") << w1 << w2 << false << "25.12.2027 10:00" << false;
        const QString n1 = QStringLiteral("27.12.2026"), n2 = QStringLiteral("02.01.2027");
        // A yearly range over New Year belongs to the year it starts in. The occurrence from
        // 27.12.2029 runs to 02.01.2030, so days on both sides of the change of year must match.
        QTest::newRow("over new year, old year") << n1 << n2 << true << "31.12.2029 23:59" << true;
        QTest::newRow("over new year, new year") << n1 << n2 << true << "02.01.2030 23:59" << true;
        QTest::newRow("over new year, after") << n1 << n2 << true << "03.01.2030 00:00" << false;
        QTest::newRow("over new year, before") << n1 << n2 << true << "26.12.2029 23:59" << false;
        // 1 January 2026 could only belong to an occurrence starting on 27.12.2025, a year before
        // the first one.
        QTest::newRow("over new year, first january of the first year")
            << n1 << n2 << true << "01.01.2026 12:00" << false;
        const QString s29 = QStringLiteral("29.02.2028");
        // In a year without 29 February the day moves back to the 28th, not on to 1 March. Leap
        // years such as 2032 keep the 29th and leave the 28th free.
        QTest::newRow("29 Feb, other year on the 28th")
            << s29 << s29 << true << "28.02.2029 12:00" << true;
        QTest::newRow("29 Feb, other year not on 1 March")
            << s29 << s29 << true << "01.03.2029 00:00" << false;
        QTest::newRow("29 Feb, leap year on the 29th")
            << s29 << s29 << true << "29.02.2032 12:00" << true;
        QTest::newRow("29 Feb, leap year not on the 28th")
            << s29 << s29 << true << "28.02.2032 12:00" << false;
        const QString ha = QStringLiteral("24.12.2026 12:00");
        // The start time is inclusive: 11:59 is still outside, 12:00 is inside. With no end time
        // the exception then runs to the end of its last day.
        QTest::newRow("from 12:00, before") << ha << w1 << false << "24.12.2026 11:59" << false;
        QTest::newRow("from 12:00, at") << ha << w1 << false << "24.12.2026 12:00" << true;
        QTest::newRow("from 12:00, late") << ha << w1 << false << "24.12.2026 23:59" << true;
        QTest::newRow("from 12:00, yearly") << ha << w1 << true << "24.12.2030 12:30" << true;
        QTest::newRow("from 12:00, yearly before")
            << ha << w1 << true << "24.12.2030 11:30" << false;
        const QString sb = QStringLiteral("31.12.2026 14:00");
        // The end time limits the last day only, so 30 December counts from midnight on.
        QTest::newRow("until 14:00, first day whole")
            << "30.12.2026" << sb << false << "30.12.2026 00:00" << true;
        QTest::newRow("until 14:00, before")
            << "30.12.2026" << sb << false << "31.12.2026 13:59" << true;
        // The end time is exclusive: 13:59 still counts, 14:00 no longer does.
        QTest::newRow("until 14:00, at")
            << "30.12.2026" << sb << false << "31.12.2026 14:00" << false;
        // With both times on a single day the two limits hold together and leave 12:00 up to, but
        // not including, 14:00.
        QTest::newRow("one day 12:00-14:00, inside")
            << ha << "24.12.2026 14:00" << false << "24.12.2026 13:00" << true;
        QTest::newRow("one day 12:00-14:00, after")
            << ha << "24.12.2026 14:00" << false << "24.12.2026 14:00" << false;
    }
    void giltZu()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(bool, jaehrlich);
        QFETCH(QString, wann);
        QFETCH(bool, gilt);
        TAusnahme a;
        a.Von = D(von.left(10));
        a.Bis = D(bis.left(10));
        // For a date alone mid(11) is empty, which gives an invalid QTime and thereby no limit.
        a.VonZeit = QTime::fromString(von.mid(11), QStringLiteral("hh:mm"));
        a.BisZeit = QTime::fromString(bis.mid(11), QStringLiteral("hh:mm"));
        a.Jaehrlich = jaehrlich;
        const QDate tag = D(wann.left(10));
        // GiltZu takes the time as milliseconds since midnight; 12:00 becomes 43200000.
        const int ms =
            QTime::fromString(wann.mid(11), QStringLiteral("hh:mm")).msecsSinceStartOfDay();
        QCOMPARE(a.GiltZu(tag, ms), gilt);
        // The search through a list has to agree with the single exception: index 0 in a list of
        // one if it applies, otherwise -1.
        QCOMPARE(AusnahmeAm({a}, tag, ms), gilt ? 0 : -1);
        // A yearly one is never over; a once one after its last day.
        QCOMPARE(a.Vorbei(QDate(2040, 1, 1)), !jaehrlich);
    }

    // Which exception wins through a day: a later one from 14:00 on cuts into
    // a yearly range.
    void abschnitte()
    {
        // Index 0 is the range over New Year, index 1 the single 31 December. The second stands
        // later in the list and therefore wins where both apply.
        TAusnahmeListe l = Liste(QStringLiteral("27.12.2026-02.01.2027;31.12.2026-31.12.2026"));
        l[0].Jaehrlich = l[1].Jaehrlich = true;
        l[1].VonZeit = QTime(14, 0);
        // Writes each section as its start in minutes and the index of the winner, so "840 1"
        // means that exception 1 takes over at 14:00.
        auto text = [&](const QDate& tag) {
            QStringList t;
            for (const TAusnahmeAbschnitt& x : AusnahmenDesTages(l, tag))
                t << QStringLiteral("%1 %2").arg(x.Ab / 60000).arg(x.Ausnahme);
            return t.join(u',');
        };
        // The day splits in two: exception 0 from midnight, exception 1 from minute 840.
        QCOMPARE(text(QDate(2027, 12, 31)), QStringLiteral("0 0,840 1"));
        QCOMPARE(text(QDate(2028, 1, 1)), QStringLiteral("0 0"));
        // A day without an exception still has one section, from 0 with index -1; the list is not
        // empty.
        QCOMPARE(text(QDate(2028, 1, 3)), QStringLiteral("0 -1"));
        // The range from 14:00 wins to the end of the day, then the yearly
        // one again until 2 January is over.
        const TTagUndZeit ende = AusnahmeEnde(l, 1, QDate(2027, 12, 31), 840 * 60000);
        // Exception 1 has no end time, so its stretch ends at midnight, given as the next day with
        // 0 ms and not as 24:00.
        QCOMPARE(ende.Tag, QDate(2028, 1, 1));
        QCOMPARE(ende.Ms, 0);
        // The end asked for is the moment when another exception takes over, not the last day of
        // the range. Exception 0 therefore ends on 31 December at 14:00 and not on 2 January.
        const TTagUndZeit ende0 = AusnahmeEnde(l, 0, QDate(2027, 12, 28), 0);
        QCOMPARE(ende0.Tag, QDate(2027, 12, 31));
        QCOMPARE(ende0.Ms, 840 * 60000);
        // At midnight exception 1 is not yet in force, so there is no end to report and the day
        // comes back invalid.
        QVERIFY(!AusnahmeEnde(l, 1, QDate(2027, 12, 31), 0).Tag.isValid());
        QDate von, bis;
        // Seen from June 2027, the next occurrence is the one that starts in December of that year
        // and ends in 2028.
        QVERIFY(l[0].NaechstesVorkommen(QDate(2027, 6, 1), von, bis));
        QCOMPARE(von, QDate(2027, 12, 27));
        QCOMPARE(bis, QDate(2028, 1, 2));
        // An occurrence still running counts as the next one. On its last day, 02.01.2028, the
        // answer is the range that began in December 2027.
        QVERIFY(l[0].NaechstesVorkommen(QDate(2028, 1, 2), von, bis));
        QCOMPARE(von, QDate(2027, 12, 27));
    }

    void vorbeiUndEntfernen()
    {
        // Only the last day matters for being over. A ended yesterday and goes; B ends today and
        // stays; C has an unreadable start, but its end lies in March and it goes too; D is still
        // to come.
        TAusnahmeListe l = Liste(QStringLiteral("01.08.2026-21.12.2026;20.12.2026-22.12.2026;"
                                                "31.02.2026-01.03.2026;24.12.2026-26.12.2026"));
        const QDate heute(2026, 12, 22);
        // The return value is the number removed; the exceptions left keep their order.
        QCOMPARE(AbgelaufeneEntfernen(l, heute), 2);
        QCOMPARE(Texte(l), QStringList({"20.12.2026-22.12.2026 /ansagen/B.wav B",
                                        "24.12.2026-26.12.2026 /ansagen/D.wav D"}));
    }

    void datumAusText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("datum"); // as written back; empty: unreadable
        QTest::newRow("plain") << "24.12.2026"
                               << "24.12.2026";
        // Input may have blanks around it and lack leading zeros. Writing it back always gives the
        // padded form.
        QTest::newRow("short day and month, blanks") << " 1.2.2026 "
                                                     << "01.02.2026";
        QTest::newRow("leap day") << "29.02.2028"
                                  << "29.02.2028";
        QTest::newRow("no leap day") << "29.02.2027"
                                     << "";
        QTest::newRow("31st of February") << "31.02.2026"
                                          << "";
        QTest::newRow("day 0") << "00.01.2026"
                               << "";
        QTest::newRow("month 13") << "01.13.2026"
                                  << "";
        // The year needs four digits; "26" is refused and not taken as 2026.
        QTest::newRow("two-digit year") << "01.02.26"
                                        << "";
        QTest::newRow("other form") << "2026-02-01"
                                    << "";
        QTest::newRow("trailing text") << "01.02.2026x"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void datumAusText()
    {
        QFETCH(QString, text);
        QFETCH(QString, datum);
        // Starts as true, so a refused text passes only if the function really clears the flag.
        bool ok = true;
        const QDate d = DatumAusText(text, ok);
        QCOMPARE(ok, !datum.isEmpty());
        QCOMPARE(DatumAlsText(d), datum);
    }

    void roundTrip()
    {
        TScriptedMessages msgs;
        TAusnahmeListe l = Liste(QStringLiteral("24.12.2026-26.12.2026;30.12.2026-02.01.2027"));
        // Blanks at both ends and quotes inside the name are the hard case for an INI value. The
        // outer quotes keep the blanks, and the inner ones are written as they are, without
        // escaping.
        l[0].Name = QStringLiteral(" \"Weihnachten\" ");
        l[1].Ansage = QStringLiteral("/ansagen/büro \"neu\".wav");
        TEintragListe eintraege;
        SpeichereProfil(eintraege, *m_ini, QStringLiteral("Werktag"), &l);
        // Compares the whole file, so the order of the keys and the quoting are fixed as well.
        // Dates stand without quotes, texts with them.
        QCOMPARE(LiesDatei(m_file), QByteArray("[Werktag]\n"
                                               "Lines=0\n"
                                               "Ausnahmen=2\n"
                                               "AVon0=24.12.2026\n"
                                               "ABis0=26.12.2026\n"
                                               "AAnsage0=\"/ansagen/A.wav\"\n"
                                               "AName0=\" \"Weihnachten\" \"\n"
                                               "AVon1=30.12.2026\n"
                                               "ABis1=02.01.2027\n"
                                               "AAnsage1=\"/ansagen/büro \"neu\".wav\"\n"
                                               "AName1=\"B\"\n"));
        // Starts with an exception that is not in the file: loading has to replace the list, not
        // add to it. The section is then asked for in lower case, so its name has to match
        // regardless of case.
        TAusnahmeListe geladen = Liste(QStringLiteral("01.01.2026-01.01.2026"));
        // Nothing about the exceptions.
        QCOMPARE(Meldungstexte(LadeProfil(eintraege, *m_ini, QStringLiteral("werktag"), &geladen)),
                 QStringList());
        QCOMPARE(Texte(geladen), Texte(l));

        // Deleting all of them is saved; fewer leave the stale keys unread.
        l.pop_back();
        // The count drops to 1 while the list in "geladen" still holds two, so this reload also
        // shows that the list shrinks.
        SpeichereAusnahmen(l, *m_ini, QStringLiteral("Werktag"));
        LadeAusnahmen(geladen, *m_ini, QStringLiteral("Werktag"));
        QCOMPARE(Texte(geladen), Texte(l));
        l.clear();
        SpeichereAusnahmen(l, *m_ini, QStringLiteral("Werktag"));
        // The section already has a count, and it must go down to 0, or the next load would bring
        // the old exceptions back. In a section that never had the key, an empty list adds none,
        // as fileOfTodayUnchanged shows.
        QCOMPARE(IniWert(m_file, "Werktag", "Ausnahmen"), QStringLiteral("0"));
        LadeAusnahmen(geladen, *m_ini, QStringLiteral("Werktag"));
        QVERIFY(geladen.empty());
        QVERIFY(msgs.Shown.isEmpty());
    }

    // The keys of yearly and part-day exceptions go with their exception
    // only; taking them away removes them.
    void neueSchluessel()
    {
        TAusnahmeListe l = Liste(QStringLiteral("24.12.2026-24.12.2026;27.12.2026-02.01.2027"));
        l[0].VonZeit = QTime(12, 0);
        l[1].Jaehrlich = true;
        l[1].BisZeit = QTime(9, 30);
        SpeichereAusnahmen(l, *m_ini, QStringLiteral("P"));
        // Exception 0 gets only its start time, exception 1 only the yearly flag and its end time.
        // Values that are not set leave no key behind, not even an empty one.
        QCOMPARE(LiesDatei(m_file), QByteArray("[P]\n"
                                               "Ausnahmen=2\n"
                                               "AVon0=24.12.2026\n"
                                               "ABis0=24.12.2026\n"
                                               "AAnsage0=\"/ansagen/A.wav\"\n"
                                               "AName0=\"A\"\n"
                                               "AVonZeit0=12:00\n"
                                               "AVon1=27.12.2026\n"
                                               "ABis1=02.01.2027\n"
                                               "AAnsage1=\"/ansagen/B.wav\"\n"
                                               "AName1=\"B\"\n"
                                               "AJaehrlich1=1\n"
                                               "ABisZeit1=09:30\n"));
        TAusnahmeListe geladen;
        LadeAusnahmen(geladen, *m_ini, QStringLiteral("P"));
        QCOMPARE(Texte(geladen), Texte(l));
        // Index 0 is still within the count, so a key left in the file would put the old start
        // time back in force on the next load. Saving has to delete it.
        l[0].VonZeit = QTime();
        l[1].Jaehrlich = false;
        SpeichereAusnahmen(l, *m_ini, QStringLiteral("P"));
        const QByteArray datei = LiesDatei(m_file);
        QVERIFY(!datei.contains("AVonZeit0") && !datei.contains("AJaehrlich1"));
        LadeAusnahmen(geladen, *m_ini, QStringLiteral("P"));
        QCOMPARE(Texte(geladen), Texte(l));
    }

    // A file as the program wrote it before exceptions existed loads and
    // saves to the same bytes, through the whole profile and the switched-by-hand state.
    void fileOfTodayUnchanged()
    {
        // Holds what a rewrite could easily lose: CRLF line ends, a comment line, blank lines, and
        // keys of other sections.
        const QByteArray heute =
            "; eigene Notiz\r\n[System]\r\nAktProfil=Werktag\r\nZiel=/tmp/ziel.wav\r\nFirst=1\r\n"
            "Profil1=Werktag\r\nWidth0=88\r\n\r\n[Werktag]\r\nLines=2\r\nTag0=\"0111110\"\r\n"
            "Start0=\"08:00\"\r\nEnde0=\"17:59\"\r\nAnsage0=\"/a/"
            "buero.wav\"\r\nTag1=\"0111110\"\r\n"
            "Start1=\"18:00\"\r\nEnde1=\"23:59\"\r\nAnsage1=\"/a/"
            "abend.wav\"\r\n\r\n[Leer]\r\nLines=0\r\n\r\n[Ferien]\r\nLines=0\r\n"
            "Ausnahmen=1\r\nAVon0=24.12.2026\r\nABis0=26.12.2026\r\nAAnsage0=\"/a/w.wav\"\r\n"
            "AName0=\"Weihnachten\"\r\n";
        QVERIFY(SchreibeDatei(m_file, heute));
        TScriptedMessages msgs;
        QStringList meldungen;
        // "Neu" has no section in the file. It loads as an empty profile and gets its section only
        // through the save.
        for (const QString& name : {QStringLiteral("Werktag"), QStringLiteral("Leer"),
                                    QStringLiteral("Ferien"), QStringLiteral("Neu")}) {
            TEintragListe eintraege;
            TAusnahmeListe ausnahmen;
            meldungen << Meldungstexte(LadeProfil(eintraege, *m_ini, name, &ausnahmen));
            QCOMPARE(ausnahmen.size(), size_t(name == QStringLiteral("Ferien") ? 1 : 0));
            // Saves straight after loading, without a change, so any difference in the file would
            // come from the round trip itself.
            SpeichereProfil(eintraege, *m_ini, name, &ausnahmen);
        }
        TBefunde befunde;
        // Without its keys in [System] the state loads as not active, and their absence is not a
        // finding.
        QVERIFY(!LadeSofortansage(*m_ini, Jetzt, befunde).Aktiv());
        QVERIFY(befunde.isEmpty());
        SpeichereSofortansage(TSofortansage(), *m_ini);
        // The new section is the only difference. It takes over the CRLF line ends of the file and
        // is set off by a blank line.
        QCOMPARE(LiesDatei(m_file), heute + "\r\n[Neu]\r\nLines=0\r\n");
        QVERIFY(msgs.Shown.isEmpty());
        QCOMPARE(meldungen, QStringList({"Keine Einträge im Profil <Leer>",
                                         "Keine Einträge im Profil <Ferien>",
                                         "Keine Einträge im Profil <Neu>"}));
    }

    // Bad values: a message each (the first shown, the rest counted), a
    // fallback, and the load goes on.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("geladen");
        QTest::addColumn<QStringList>("meldungen");
        // Valid keys for index 1. After a bad exception 0 they show that the load goes on; after a
        // bad count they show that nothing is read.
        const QByteArray gut = "AVon1=24.12.2026\nABis1=26.12.2026\nAAnsage1=/x.wav\nAName1=X\n";
        const QString gutText = QStringLiteral("24.12.2026-26.12.2026 /x.wav X");
        // An exception with a bad date stays in the list with that date empty, so the ones after
        // it keep their positions.
        QTest::newRow("31st of February")
            << "Ausnahmen=2\nAVon0=31.02.2026\nABis0=03.03.2026\nAAnsage0=\"/a.wav\"\n"
               "AName0=\"A\"\n" +
                   gut
            << QStringList{"-03.03.2026 /a.wav A", gutText}
            << QStringList{"Fehler im Datumsformat: 31.02.2026"};
        QTest::newRow("both dates bad, one box and a count")
            << "Ausnahmen=2\nAVon0=24.12.\nABis0=morgen\nAAnsage0=/a.wav\nAName0=A\n" + gut
            << QStringList{"- /a.wav A", gutText}
            << QStringList{"Fehler im Datumsformat: 24.12.",
                           "Außerdem im Profil <P>: 1 Datumsfehler"};
        // A count of 300 without further keys gives 300 empty exceptions with two missing dates
        // each. Of these 600 findings one is quoted and 599 are counted.
        QTest::newRow("keys missing")
            << QByteArray("Ausnahmen=300\n") << QStringList(300, QStringLiteral("-  "))
            << QStringList{"Fehler im Datumsformat: ", "Außerdem im Profil <P>: 599 Datumsfehler"};
        // A count that cannot be used leaves the list empty, although usable keys follow it.
        QTest::newRow("count not a number")
            << "Ausnahmen=zwei\n" + gut << QStringList()
            << QStringList{"Fehler in der Anzahl der Ausnahmen: zwei"};
        QTest::newRow("count negative") << "Ausnahmen=-1\n" + gut << QStringList()
                                        << QStringList{"Fehler in der Anzahl der Ausnahmen: -1"};
        // The upper limit is that of a signed 16-bit number, 32767, so 40000 is refused like a
        // count that is no number.
        QTest::newRow("count beyond 16 bits")
            << "Ausnahmen=40000\n" + gut << QStringList()
            << QStringList{"Fehler in der Anzahl der Ausnahmen: 40000"};
        // "9:05" is accepted without its leading zero. "24:00" and "mittags" are refused and drop
        // only the limit, not the exception. "ja" does not set the yearly flag and causes no
        // finding.
        QTest::newRow("times and yearly by hand")
            << QByteArray("Ausnahmen=2\nAVon0=24.12.2026\nABis0=24.12.2026\nAAnsage0=/x.wav\n"
                          "AName0=X\nAVonZeit0=9:05\nAJaehrlich0=1\n"
                          "AVon1=24.12.2026\nABis1=24.12.2026\nAAnsage1=/x.wav\nAName1=X\n"
                          "AVonZeit1=24:00\nABisZeit1=mittags\nAJaehrlich1=ja\n")
            << QStringList{"24.12.2026-24.12.2026 /x.wav X jährlich ab 09:05",
                           "24.12.2026-24.12.2026 /x.wav X"}
            << QStringList{"Fehler im Zeitformat: 24:00",
                           "Außerdem im Profil <P>: 1 Zeitformatfehler"};
        // As the read of each key finds it: another spelling of the number
        // is another key, the first of duplicates counts, the count too.
        QTest::newRow("other spellings and duplicates")
            << QByteArray("Ausnahmen=1\nAVon00=01.01.2027\nAVON0=24.12.2026\nABis+0=01.01.2027\n"
                          "abis0=26.12.2026\navon0=25.12.2026\nAAnsage0=/x.wav\nAName0=X\n"
                          "AVonZeit0=08:00\nAVonZeit0=09:00\nAusnahmen=2\nAVon1=24.12.2026\n")
            << QStringList{"24.12.2026-26.12.2026 /x.wav X ab 08:00"} << QStringList();
        // The count is cut and not rounded: 2,7 gives 2. Blanks around the equals sign and single
        // quotes are accepted, and a missing announcement or name loads as empty text without a
        // finding.
        QTest::newRow("count as a real, by hand")
            << QByteArray("ausnahmen = 2,7\navon0 = "
                          "24.12.2026\nABIS0='26.12.2026'\nAAnsage0=/x.wav\nAName0=X\n"
                          "AVon1=1.1.2027\nABis1=1.1.2027\n")
            << QStringList{"24.12.2026-26.12.2026 /x.wav X", "01.01.2027-01.01.2027  "}
            << QStringList();
    }
    void malformed()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, geladen);
        QFETCH(QStringList, meldungen);
        QVERIFY(SchreibeDatei(m_file, "[System]\nFirst=1\n[P]\nLines=0\n" + section));
        TScriptedMessages msgs;
        // Filled beforehand, so that rows expecting an empty list prove that the old content is
        // dropped even when the count is bad.
        TAusnahmeListe l = Liste(QStringLiteral("01.01.2026-01.01.2026"));
        const TBefunde befunde = LadeAusnahmen(l, *m_ini, QStringLiteral("P"));
        QCOMPARE(Texte(l), geladen);
        QCOMPARE(Meldungstexte(befunde), meldungen);
        for (const TMeldung& m : Meldungen(befunde))
            QVERIFY(m.Fehler);
        // The load itself opens no box.
        QVERIFY(msgs.Shown.isEmpty());
    }

    void sofortansage_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QString>("ansage");
        QTest::addColumn<QString>("seit");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<bool>("bleibt"); // the keys stay in the file
        QTest::newRow("until a later end")
            << QByteArray("SofortAnsage=\"/u.wav\"\nSofortSeit=21.12.2026 18:00\n"
                          "SofortBis=28.12.2026 08:00\n")
            << "/u.wav"
            << "21.12.2026 18:00"
            << "28.12.2026 08:00" << QStringList() << true;
        // Without SofortBis there is no end; the empty text in the "bis" column stands for that.
        QTest::newRow("until the plan changes")
            << QByteArray("SofortAnsage=/u.wav\nSofortSeit=22.12.2026 9:30\n") << "/u.wav"
            << "22.12.2026 09:30"
            << "" << QStringList() << true;
        // A clock far ahead at the start must not end it for good: it is
        // kept, keys and all, for a tick with a later clock to decide.
        QTest::newRow("end passed") << QByteArray("SofortAnsage=/u.wav\nSofortSeit=20.12.2026 "
                                                  "18:00\nSofortBis=22.12.2026 09:59\n")
                                    << "/u.wav"
                                    << "20.12.2026 18:00"
                                    << "22.12.2026 09:59" << QStringList() << true;
        // An end equal to the current minute counts as reached, just like one that has passed, but
        // the state is still handed back whole.
        QTest::newRow("end now") << QByteArray("SofortAnsage=/u.wav\nSofortSeit=20.12.2026 "
                                               "18:00\nSofortBis=22.12.2026 10:00\n")
                                 << "/u.wav"
                                 << "20.12.2026 18:00"
                                 << "22.12.2026 10:00" << QStringList() << true;
        // An unreadable end falls back to no end instead of dropping the announcement.
        QTest::newRow("bad end: until the plan changes")
            << QByteArray("SofortAnsage=/u.wav\nSofortSeit=22.12.2026 09:30\n"
                          "SofortBis=30.02.2027 08:00\n")
            << "/u.wav"
            << "22.12.2026 09:30"
            << "" << QStringList{"Fehler im Datumsformat: 30.02.2027 08:00"} << true;
        // In Berlin the clock jumps from 02:00 to 03:00 on 28.03.2027, so 02:30 does not exist
        // that night and is treated like an unreadable date.
        QTest::newRow("end in the skipped hour")
            << QByteArray("SofortAnsage=/u.wav\nSofortSeit=22.12.2026 09:30\n"
                          "SofortBis=28.03.2027 02:30\n")
            << "/u.wav"
            << "22.12.2026 09:30"
            << "" << QStringList{"Fehler im Datumsformat: 28.03.2027 02:30"} << true;
        // An unreadable start falls back to the time passed in, 22.12.2026 10:00. "24:00" has no
        // date and counts as the second date fault.
        QTest::newRow("bad start: from now, one box for two faults")
            << QByteArray("SofortAnsage=/u.wav\nSofortSeit=gestern\nSofortBis=24:00\n") << "/u.wav"
            << "22.12.2026 10:00"
            << ""
            << QStringList{"Fehler im Datumsformat: gestern",
                           "Außerdem in den Einstellungen: 1 Datumsfehler"}
            << true;
        // Without an announcement the two times are not looked at, so even "kaputt" causes no
        // finding.
        QTest::newRow("times without an announcement")
            << QByteArray("SofortSeit=kaputt\nSofortBis=22.12.2026 09:00\n") << ""
            << ""
            << "" << QStringList() << true;
    }
    void sofortansage()
    {
        QFETCH(QByteArray, system);
        QFETCH(QString, ansage);
        QFETCH(QString, seit);
        QFETCH(QString, bis);
        QFETCH(QStringList, meldungen);
        QFETCH(bool, bleibt);
        const QByteArray datei = "[System]\nFirst=1\n" + system + "[P]\nLines=0\n";
        QVERIFY(SchreibeDatei(m_file, datei));
        TScriptedMessages msgs;
        TBefunde befunde;
        const TSofortansage s = LadeSofortansage(*m_ini, Jetzt, befunde);
        QCOMPARE(s.Ansage, ansage);
        QCOMPARE(ZeitpunktAlsText(s.Seit), seit);
        QCOMPARE(ZeitpunktAlsText(s.Bis), bis);
        QCOMPARE(Meldungstexte(befunde), meldungen);
        QVERIFY(msgs.Shown.isEmpty());
        // The flag marks an end that is already reached at load time. An end still to come, or
        // none at all, leaves it off.
        QCOMPARE(s.EndeUnbestaetigt, s.Bis.isValid() && s.Bis <= Jetzt);
        // Loading alone writes nothing: the rows expect the same bytes as before, also after bad
        // values.
        QCOMPARE(LiesDatei(m_file) == datei, bleibt);
        if (!bleibt)
            QCOMPARE(LiesDatei(m_file), QByteArray("[System]\nFirst=1\n[P]\nLines=0\n"));
    }

    void sofortansageRoundTrip()
    {
        TScriptedMessages msgs;
        TSofortansage s;
        s.Ansage = QStringLiteral("/ansagen/urlaub \"lang\".wav");
        // The file keeps times to the minute. This moment has no seconds, so the comparison after
        // loading can be exact.
        s.Seit = Jetzt;
        s.Bis = QDateTime(QDate(2026, 12, 28), QTime(8, 0));
        SpeichereSofortansage(s, *m_ini);
        QCOMPARE(LiesDatei(m_file), QByteArray("[System]\n"
                                               "SofortAnsage=\"/ansagen/urlaub \"lang\".wav\"\n"
                                               "SofortSeit=22.12.2026 10:00\n"
                                               "SofortBis=28.12.2026 08:00\n"));
        TBefunde befunde;
        TSofortansage g = LadeSofortansage(*m_ini, Jetzt, befunde);
        QCOMPARE(g.Ansage, s.Ansage);
        QCOMPARE(g.Seit, s.Seit);
        QCOMPARE(g.Bis, s.Bis);
        // Until the plan changes: no end stored; ending removes every key.
        s.Bis = QDateTime();
        // The end stored before has to disappear from the file, or the reload would find it again
        // and BisPlanwechsel() would be false.
        SpeichereSofortansage(s, *m_ini);
        QVERIFY(LadeSofortansage(*m_ini, Jetzt, befunde).BisPlanwechsel());
        s.Beenden();
        SpeichereSofortansage(s, *m_ini);
        // Ending takes the keys away but leaves the section header standing.
        QCOMPARE(LiesDatei(m_file), QByteArray("[System]\n"));
        // The same list went through both loads, so one check covers the two.
        QVERIFY(befunde.isEmpty());
        QVERIFY(msgs.Shown.isEmpty());
    }
};

// Provides a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstAusnahme)
#include "tst_ausnahme.moc"
