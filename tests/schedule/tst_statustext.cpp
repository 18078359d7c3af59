/*
 * Checks the status line and its tooltip for a weekly plan, dated exceptions and a switch-now at a
 * fixed moment. The rows describe a plan in short text lines; Plan() returns its entries and
 * leaves exceptions and switch-now in two members of the class. From these a TPlanSicht is built,
 * StatusLage() combines it with the state of the target file and the moment from Um(), and
 * Statustext() turns the result into texts. Plan() has to run before the view is used, since it
 * refills the members the view points to. One test also writes real sound files and lets
 * MarkiereFormate() add format problems.
 */
#include "schedule/Statustext.h"
#include "support/Tondatei.h"

#include <QtTest>

namespace {

// "Mi 12:00:30" as a clock sample, or with its date "Mi 23.12.2026 12:00:30".
TClockSample Um(const QString& text)
{
    // Sunday comes first, so that the index plus one gives a DayOfWeek from 1 for Sunday to 7 for
    // Saturday: "Mi" has index 3 and becomes 4.
    static const QStringList tage = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const QStringList t = text.split(u' ');
    // The time is the last part in both forms, with or without a date before it.
    const QStringList hms = t.last().split(u':');
    TClockSample s;
    s.DayOfWeek = int(tage.indexOf(t[0])) + 1;
    // The time is a fraction of the day: 12:00:30 is 43230 seconds, and divided by 86400 about
    // 0.50035. Missing seconds count as 0, because value(2) then gives an empty string.
    s.Time = (hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms.value(2).toInt()) / 86400.0;
    // Without a date in the text, Date keeps its default and the weekday alone places the moment.
    if (t.size() == 3) {
        s.Date = QDate::fromString(t[1], QStringLiteral("dd.MM.yyyy"));
        // QDate counts from Monday = 1 to Sunday = 7. The remainder plus one turns that into
        // Sunday = 1, so 23.12.2026, a Wednesday, gives 3 and then 4. A row whose weekday
        // contradicts its date stops the whole run.
        if (s.Date.dayOfWeek() % 7 + 1 != s.DayOfWeek)
            qFatal("weekday does not match the date in %s", qPrintable(text));
    }
    return s;
}

QDateTime Zeit(const QString& tag, const QString& uhr)
{
    return QDateTime(QDate::fromString(tag, QStringLiteral("dd.MM.yyyy")),
                     QTime::fromString(uhr, QStringLiteral("hh:mm")));
}

} // namespace

// The files named in the rows need not exist, apart from the target that initTestCase() creates
// and the two sounds that problemeZuerst() writes.
class TstStatustext : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // This and m_sofort belong to the latest call of Plan(). A view gets their addresses, so a
    // change made later shows through a view already built; tooltipMitPfaden() relies on that.
    TAusnahmeListe m_ausnahmen;
    TSofortansage m_sofort;

    // An empty name has to stay empty, because an empty path stands for no target, no known
    // content or no failed copy. Otherwise it would become a file called ".wav".
    QString Pfad(const QString& name) const
    {
        return name.isEmpty() ? QString() : m_dir.filePath(name + QStringLiteral(".wav"));
    }
    // Lines "0111110 08:00 17:59 buero" (days So..Sa, start, end, file);
    // exceptions "A 24.12.2026[/hh:mm] 26.12.2026[/hh:mm] weihnachten
    // Weihnachten[ jährlich]" and a
    // switch-now "S urlaub 23.12.2026 09:00 [28.12.2026 08:00]" (since,
    // until) go to m_ausnahmen and m_sofort.
    TEintragListe Plan(const QStringList& zeilen)
    {
        TEintragListe l;
        // The members outlive a row, so without this reset the exceptions and the switch-now of
        // the row before would still apply.
        m_ausnahmen.clear();
        m_sofort = TSofortansage();
        for (const QString& z : zeilen) {
            // Fields are separated by single blanks, so the names of files and exceptions in the
            // rows must be one word.
            const QStringList f = z.split(u' ');
            // A line starting with seven digits is an entry; the letters A and S mark the two
            // other kinds.
            if (f[0] == u'A') {
                TAusnahme a;
                bool ok = false;
                // The part before the slash is the date: "24.12.2026/12:00" gives 24.12.2026 here
                // and 12:00 for VonZeit. Without a slash the time part is empty and the QTime
                // invalid, which stands for whole days.
                a.Von = DatumAusText(f[1].section(u'/', 0, 0), ok);
                a.Bis = DatumAusText(f[2].section(u'/', 0, 0), ok);
                a.VonZeit = QTime::fromString(f[1].section(u'/', 1), QStringLiteral("hh:mm"));
                a.BisZeit = QTime::fromString(f[2].section(u'/', 1), QStringLiteral("hh:mm"));
                a.Ansage = Pfad(f[3]);
                a.Name = f[4];
                // The sixth field is optional; value(5) gives an empty string when it is missing.
                a.Jaehrlich = f.value(5) == QStringLiteral("jährlich");
                m_ausnahmen.push_back(a);
                continue;
            }
            if (f[0] == u'S') {
                m_sofort.Ansage = Pfad(f[1]);
                m_sofort.Seit = Zeit(f[2], f[3]);
                // Without an end, Bis stays invalid and the switch-now lasts until the plan next
                // changes.
                if (f.size() > 4)
                    m_sofort.Bis = Zeit(f[4], f[5]);
                continue;
            }
            auto e = std::make_unique<TEintrag>();
            e->Tage = TageAusText(f[0]);
            e->Start = ZeitAusText(f[1]);
            e->Ende = ZeitAusText(f[2]);
            // A line with only three fields gives an entry with an empty Ansage, which the row
            // "Ziel und leere Ansage" needs.
            e->Ansage = Pfad(f.value(3));
            l.push_back(std::move(e));
        }
        return l;
    }

private slots:
    // The target exists: an entry naming it is known to copy nothing.
    void initTestCase() { QFile(Pfad("ziel")).open(QIODevice::WriteOnly); }

    // haelt is the announcement the target holds and fehl the one whose copy failed. These and
    // ziel are bare names that texte() turns into paths; empty means none.
    void texte_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<QString>("um");
        QTest::addColumn<QString>("haelt");
        QTest::addColumn<QString>("fehl");
        QTest::addColumn<QString>("text");

        // Leaves the early mornings and the weekend without an entry, so that rows can ask what
        // happens in such gaps.
        const QStringList woche = {"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"};
        QTest::newRow("kein Ziel") << woche << ""
                                   << "Mi 12:00"
                                   << ""
                                   << ""
                                   << "Keine Zieldatei gewählt";
        QTest::newRow("im Fenster")
            << woche << "ziel"
            << "Mi 12:00"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav";
        // The end of a window is no change, since the target simply keeps its content. After
        // Friday 23:59 no entry applies until Monday 08:00, so that is the change named.
        QTest::newRow("über das Wochenende")
            << woche << "ziel"
            << "Fr 19:00:10"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Mo 08:00 Uhr: buero.wav";
        // No entry applies on Saturday, but the target still holds abend. The line says that it
        // stays instead of naming a window.
        QTest::newRow("Lücke") << woche << "ziel"
                               << "Sa 10:00"
                               << "abend"
                               << ""
                               << "Jetzt: abend.wav (bleibt) · ab Mo 08:00 Uhr: buero.wav";
        // The tick comes at second 30: the window ending 17:59 is over.
        QTest::newRow("Ende mit Sekunden")
            << woche << "ziel"
            << "Mi 17:59:30"
            << "buero"
            << ""
            << "Jetzt: buero.wav (bleibt) · ab Mi 18:00 Uhr: abend.wav";
        // buero applies but has not been copied, so the next tick will do it. The change is
        // therefore one minute away, at 12:01, and not at the next window.
        QTest::newRow("noch nichts kopiert") << woche << "ziel"
                                             << "Mi 12:00:30"
                                             << ""
                                             << ""
                                             << "Jetzt: keine Ansage des Plans (Zieldatei bleibt "
                                                "unverändert) · ab Mi 12:01 Uhr: buero.wav";
        // Without entries nothing will ever change, so the part with the next change is missing.
        QTest::newRow("leerer Plan")
            << QStringList() << "ziel"
            << "Mi 12:00"
            << ""
            << ""
            << "Jetzt: keine Ansage des Plans (Zieldatei bleibt unverändert)";
        // Both entries apply at 12:30 and the one further down the list wins. An end of 12:59
        // includes that whole minute, so buero returns at 13:00.
        QTest::newRow("Überlappung, die spätere gewinnt")
            << QStringList{"1111111 00:00 23:59 buero", "0111110 12:00 12:59 mittag"} << "ziel"
            << "Mi 12:30"
            << "mittag"
            << ""
            << "Jetzt: mittag.wav (Mo-Fr 12:00-12:59) · ab Mi 13:00 Uhr: buero.wav";
        // The target as Ansage and an empty Ansage copy nothing: the entry
        // before them still decides what the target holds, and nothing changes.
        QTest::newRow("Ziel und leere Ansage")
            << QStringList{"0111110 08:00 17:59 buero", "0111110 12:00 12:59 ziel",
                           "0111110 12:00 12:59"}
            << "ziel"
            << "Mi 12:30"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59)";
        // An end of 23:59 reaches up to midnight. The next window starts at 00:00 without a gap,
        // on the following weekday.
        QTest::newRow("23:59 an 00:00")
            << QStringList{"0100000 18:00 23:59 abend", "0010000 00:00 07:59 nacht"} << "ziel"
            << "Mo 23:59"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo 18:00-23:59) · ab Di 00:00 Uhr: nacht.wav";

        // Dated moments (December, far from any change of the clocks).
        const QString weihnachten = "A 24.12.2026 26.12.2026 weihnachten Weihnachten";
        // The exception ends with Saturday 26.12. No entry applies on Sunday, so the plan speaks
        // again on Monday 08:00.
        QTest::newRow("Ausnahme")
            << (QStringList(woche) << weihnachten) << "ziel"
            << "Do 24.12.2026 12:00"
            << "weihnachten"
            << ""
            << "Ausnahme Weihnachten bis 26.12.: weihnachten.wav · ab Mo 08:00 Uhr: buero.wav";
        // An exception for whole days begins at midnight and counts as a change of the plan like
        // the start of an entry.
        QTest::newRow("Ausnahme beginnt")
            << (QStringList(woche) << weihnachten) << "ziel"
            << "Mi 23.12.2026 19:00"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · ab Do 00:00 Uhr: weihnachten.wav";
        // A later exception cuts the earlier one short and wins on its days.
        QTest::newRow("Überlappende Ausnahmen")
            << (QStringList(woche) << "A 21.12.2026 31.12.2026 ferien Ferien"
                                   << "A 24.12.2026 24.12.2026 heiligabend Heiligabend")
            << "ziel"
            << "Di 22.12.2026 10:00"
            << "ferien"
            << ""
            << "Ausnahme Ferien bis 23.12.: ferien.wav · ab Do 00:00 Uhr: heiligabend.wav";
        // 28.12. to 03.01. runs from Monday to Sunday. The end is shown without its year even
        // though it lies in the next one.
        QTest::newRow("Ausnahme über den Jahreswechsel")
            << (QStringList(woche) << "A 28.12.2026 03.01.2027 betriebsurlaub Betriebsurlaub")
            << "ziel"
            << "Do 31.12.2026 23:59"
            << "betriebsurlaub"
            << ""
            << "Ausnahme Betriebsurlaub bis 03.01.: betriebsurlaub.wav · ab Mo 08:00 Uhr: "
               "buero.wav";
        const QString mittag = "A 24.12.2026/12:00 24.12.2026/16:00 heiligabend Heiligabend";
        // Before noon the ordinary entry still applies, and the exception is announced for 12:00,
        // not for midnight.
        QTest::newRow("Teiltags-Ausnahme beginnt")
            << (QStringList(woche) << mittag) << "ziel"
            << "Do 24.12.2026 10:00"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Do 12:00 Uhr: heiligabend.wav";
        // An end within a day is shown with its time, unlike the end of whole days. It is not
        // included: from 16:00 on the entry applies again.
        QTest::newRow("Teiltags-Ausnahme") << (QStringList(woche) << mittag) << "ziel"
                                           << "Do 24.12.2026 13:00"
                                           << "heiligabend"
                                           << ""
                                           << "Ausnahme Heiligabend bis 24.12. 16:00 Uhr: "
                                              "heiligabend.wav · ab Do 16:00 Uhr: buero.wav";
        // Day and month of a yearly exception count in later years too. In 2032 the 24.12. is a
        // Friday, so the plan goes on on Monday the 27th.
        QTest::newRow("Jährliche Ausnahme Jahre später")
            << (QStringList(woche) << "A 24.12.2026 26.12.2026 weihnachten Weihnachten jährlich")
            << "ziel"
            << "Fr 24.12.2032 12:00"
            << "weihnachten"
            << ""
            << "Ausnahme Weihnachten bis 26.12.: weihnachten.wav · ab Mo 08:00 Uhr: buero.wav";
        // A public holiday within two weeks is named; one further away not,
        // nor an exception that is no holiday.
        const QString neujahr = "A 01.01.2027 01.01.2027 feiertag Neujahr";
        // From 22.12. to 01.01. are ten days, so the holiday is added after the next change. The
        // Brückentag comes sooner but is left out, since it is no holiday.
        QTest::newRow("Feiertag in zehn Tagen")
            << (QStringList(woche) << neujahr << "A 23.12.2026 23.12.2026 frei Brückentag")
            << "ziel"
            << "Di 22.12.2026 12:00"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Di 18:00 Uhr: abend.wav · Feiertag "
               "Neujahr "
               "ab Fr 01.01. 00:00 Uhr: feiertag.wav";
        // Here the holiday is the next change itself, so both merge into one part instead of being
        // named twice.
        QTest::newRow("Feiertag als nächster Wechsel")
            << (QStringList(woche) << neujahr) << "ziel"
            << "Do 31.12.2026 19:00"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · Feiertag Neujahr ab Fr 00:00 Uhr: "
               "feiertag.wav";
        // From 14.12. to 01.01. are 18 days, more than two weeks, so only the ordinary change is
        // shown.
        QTest::newRow("Feiertag in 18 Tagen")
            << (QStringList(woche) << neujahr) << "ziel"
            << "Mo 14.12.2026 12:00"
            << "buero"
            << ""
            << "Jetzt: buero.wav (Mo-Fr 08:00-17:59) · ab Mo 18:00 Uhr: abend.wav";
        // The exception is dated 2020 and repeats yearly. Seen from 31.12.2026 its next occurrence
        // falls into the following year.
        QTest::newRow("Feiertag jährlich, im nächsten Jahr")
            << (QStringList(woche) << "A 01.01.2020 01.01.2020 feiertag Neujahr jährlich") << "ziel"
            << "Do 31.12.2026 19:00"
            << "abend"
            << ""
            << "Jetzt: abend.wav (Mo-Fr 18:00-23:59) · Feiertag Neujahr ab Fr 00:00 Uhr: "
               "feiertag.wav";
        // Monday is five days away, so the weekday alone is clear. The entry buero starts at the
        // very moment the switch-now ends.
        QTest::newRow("Sofortansage bis")
            << (QStringList(woche) << "S urlaub 23.12.2026 09:00 28.12.2026 08:00") << "ziel"
            << "Mi 23.12.2026 12:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis Mo 08:00 Uhr · ab Mo 08:00 Uhr: buero.wav";
        // The end is 19 days away and needs its date. The line then names no change after it.
        QTest::newRow("Sofortansage bis in Wochen")
            << (QStringList(woche) << "S urlaub 23.12.2026 09:00 11.01.2027 08:00") << "ziel"
            << "Mi 23.12.2026 12:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis Mo 11.01. 08:00 Uhr";
        // Exactly a week ahead the weekday alone would name today.
        QTest::newRow("Sofortansage bis in genau einer Woche")
            << (QStringList(woche) << "S urlaub 23.12.2026 09:00 30.12.2026 08:00") << "ziel"
            << "Mi 23.12.2026 08:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis Mi 30.12. 08:00 Uhr · ab Mi 30.12. 08:00 Uhr: "
               "buero.wav";
        // A switch-now without an end gives way at the plan's next change, here when abend starts
        // at 18:00.
        QTest::newRow("Sofortansage bis zum Wechsel des Plans")
            << (QStringList(woche) << "S urlaub 23.12.2026 09:00") << "ziel"
            << "Mi 23.12.2026 12:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis Mi 18:00 Uhr · ab Mi 18:00 Uhr: abend.wav";
        // The switch-now comes before the exception, which follows it.
        QTest::newRow("Sofortansage vor Ausnahme")
            << (QStringList(woche) << weihnachten << "S urlaub 24.12.2026 09:00 24.12.2026 14:00")
            << "ziel"
            << "Do 24.12.2026 12:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis Do 14:00 Uhr · ab Do 14:00 Uhr: weihnachten.wav";
        // The one entry fills the whole week, so the plan never changes and no time can be named.
        QTest::newRow("Sofortansage ohne Wechsel des Plans")
            << QStringList{"1111111 00:00 23:59 buero", "S urlaub 23.12.2026 09:00"} << "ziel"
            << "Mi 23.12.2026 12:00"
            << "urlaub"
            << ""
            << "Sofortansage urlaub.wav bis zum nächsten Wechsel des Plans";
        // The failure takes the place of the whole line: neither the current announcement nor the
        // next change follows it.
        QTest::newRow("Kopie fehlgeschlagen")
            << woche << "ziel"
            << "Mi 12:00"
            << ""
            << "buero"
            << "Kopie von buero.wav fehlgeschlagen – neuer Versuch jede Minute";
    }
    void texte()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, ziel);
        QFETCH(QString, um);
        QFETCH(QString, haelt);
        QFETCH(QString, fehl);
        QFETCH(QString, text);
        // Comes before the view is built, since it refills the exceptions and the switch-now that
        // the view is given. The list must outlive the view's use, so it has a name of its own.
        const TEintragListe l = Plan(plan);
        const TPlanSicht sicht(l, Pfad(ziel), &m_ausnahmen, &m_sofort);
        // Both fields get the same path, the normal state in which nobody else has touched the
        // target; fremdGeaendert() covers the other case.
        const TZielStand stand{Pfad(haelt), Pfad(haelt)};
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um(um), Pfad(fehl))).Text, text);
    }

    // A target rewritten by another program gets the plan's announcement
    // back at the next tick, under an entry as under a switch-now; where no
    // entry applies it is kept until the plan changes. The line says when.
    void fremdGeaendert_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("um");
        QTest::addColumn<QString>("akt");
        QTest::addColumn<QString>("text");
        const QStringList woche = {"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"};
        // An entry applies, so the announcement is put back at the next tick, one minute after
        // 12:00, long before the window changes.
        QTest::newRow("entry") << woche << "Mi 12:00"
                               << "buero"
                               << "Zieldatei von einem anderen Programm geändert – nächster "
                                  "Wechsel ab Mi 12:01 Uhr: buero.wav";
        QTest::newRow("switch-now")
            << (QStringList(woche) << "S urlaub 23.12.2026 09:00") << "Mi 23.12.2026 12:00"
            << "urlaub"
            << "Zieldatei von einem anderen Programm geändert – nächster Wechsel ab Mi 12:01 Uhr: "
               "urlaub.wav";
        // This plan never changes by itself. The next tick is named all the same, because the
        // target has to be put right.
        QTest::newRow("all week")
            << QStringList{"1111111 00:00 23:59 buero"} << "Mi 12:00"
            << "buero"
            << "Zieldatei von einem anderen Programm geändert – nächster Wechsel ab Mi 12:01 Uhr: "
               "buero.wav";
        // No entry applies on Saturday, so nothing puts the old content back before Monday 08:00,
        // when the next window starts.
        QTest::newRow("no entry applies") << woche << "Sa 12:00"
                                          << "abend"
                                          << "Zieldatei von einem anderen Programm geändert – "
                                             "nächster Wechsel ab Mo 08:00 Uhr: buero.wav";
    }
    void fremdGeaendert()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, um);
        QFETCH(QString, akt);
        QFETCH(QString, text);
        const TEintragListe l = Plan(plan);
        const TPlanSicht sicht(l, Pfad("ziel"), &m_ausnahmen, &m_sofort);
        TZielStand stand;
        // AktAnsage still names the announcement that the plan last put there, while Fremd says
        // that the file no longer matches it.
        stand.AktAnsage = Pfad(akt);
        stand.Fremd = true;
        const TStatus s = Statustext(sicht, StatusLage(sicht, stand, Um(um), QString()));
        QCOMPARE(s.Text, text);
        QVERIFY(s.Tooltip.contains(Pfad("ziel")));
    }

    // The tick after it put the plan's announcement back, the line says
    // first what had happened.
    void fremdErsetzt()
    {
        const TEintragListe l = Plan({"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"});
        // Built without exceptions and switch-now: both arguments may be left out when a plan has
        // neither.
        const TPlanSicht sicht(l, Pfad("ziel"));
        const TZielStand stand{Pfad("buero"), Pfad("buero")};
        TStatusLage lage = StatusLage(sicht, stand, Um("Mi 12:00"), QString());
        // Set by hand after StatusLage(), as the state of the target is an ordinary one again and
        // does not show what happened before the tick.
        lage.FremdErsetzt = true;
        const TStatus s = Statustext(sicht, lage);
        // The note comes before the usual line, which is otherwise unchanged. In the tooltip it
        // stands on a line of its own.
        QCOMPARE(s.Text,
                 QStringLiteral("Zieldatei war von einem anderen Programm geändert · Jetzt: "
                                "buero.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav"));
        QVERIFY(s.Tooltip.startsWith(
            QStringLiteral("Zieldatei war von einem anderen Programm geändert\nZieldatei: ")));
    }

    // Problems come first, so that the width of the window never cuts them
    // off: an announcement that would not play, under a switch-now and
    // under an entry, and a failed copy before it; a line without one has
    // none.
    void problemeZuerst_data()
    {
        // problem is the part expected in front. text is the whole line, which starts with that
        // part when there is one.
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("um");
        QTest::addColumn<QString>("haelt");
        QTest::addColumn<QString>("fehl");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("text");
        const QStringList woche = {"0111110 08:00 17:59 neu_aufgenommen_44k_stereo",
                                   "0111110 18:00 23:59 abend"};
        // The file that is playing has 44100 Hz and two channels, while the reference asks for
        // 8000 Hz and one. The usual line follows after the problem.
        QTest::newRow("wrong format playing")
            << woche << "Mi 14:00"
            << "neu_aufgenommen_44k_stereo"
            << ""
            << "falsches Format: neu_aufgenommen_44k_stereo.wav"
            << "falsches Format: neu_aufgenommen_44k_stereo.wav · Jetzt: "
               "neu_aufgenommen_44k_stereo.wav (Mo-Fr 08:00-17:59) · ab Mi 18:00 Uhr: abend.wav";
        QTest::newRow("switch-now in the wrong format")
            << (QStringList{"0111110 08:00 17:59 abend"}
                << "S neu_aufgenommen_44k_stereo 23.12.2026 09:00 23.12.2026 16:00")
            << "Mi 23.12.2026 12:00"
            << "neu_aufgenommen_44k_stereo"
            << ""
            << "falsches Format: neu_aufgenommen_44k_stereo.wav"
            << "falsches Format: neu_aufgenommen_44k_stereo.wav · Sofortansage "
               "neu_aufgenommen_44k_stereo.wav bis Mi 16:00 Uhr · ab Mi 16:00 Uhr: abend.wav";
        // The file whose copy failed also has the wrong format, so both problems are listed, the
        // failed copy first. No current announcement follows, so text and problem are the same.
        QTest::newRow("failed copy first")
            << woche << "Mi 14:00"
            << "abend"
            << "neu_aufgenommen_44k_stereo"
            << "Kopie von neu_aufgenommen_44k_stereo.wav fehlgeschlagen – neuer Versuch jede "
               "Minute · falsches Format: neu_aufgenommen_44k_stereo.wav"
            << "Kopie von neu_aufgenommen_44k_stereo.wav fehlgeschlagen – neuer Versuch jede "
               "Minute · falsches Format: neu_aufgenommen_44k_stereo.wav";
        // With a single entry the same file returns at every start, so no next change is shown,
        // and a file in the right format adds nothing in front.
        QTest::newRow("no problem") << QStringList{"0111110 08:00 17:59 abend"} << "Mi 12:00"
                                    << "abend"
                                    << ""
                                    << ""
                                    << "Jetzt: abend.wav (Mo-Fr 08:00-17:59)";
    }
    void problemeZuerst()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, um);
        QFETCH(QString, haelt);
        QFETCH(QString, fehl);
        QFETCH(QString, problem);
        QFETCH(QString, text);
        // A second of tone each, which callers would hear well.
        QVERIFY(SchreibeTon(Pfad("neu_aufgenommen_44k_stereo"), SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                            44100, 2, 1.0, 697.0, {0.1}));
        // Has the very format of the reference below, so abend never counts as a problem; only the
        // other file does.
        QVERIFY(SchreibeTon(Pfad("abend"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.0, 697.0,
                            {0.1}));
        // The key lists container, sample format, rate and channels. The check after it makes sure
        // that the key was understood, as a comparison with an unknown format would prove nothing.
        const TTonformat referenz = TTonformat::AusSchluessel(QStringLiteral("WAV PCM_16 8000 1"));
        QVERIFY(referenz.Bekannt());
        const TEintragListe l = Plan(plan);
        const TPlanSicht sicht(l, Pfad("ziel"), &m_ausnahmen, &m_sofort);
        const TZielStand stand{Pfad(haelt), Pfad(haelt)};
        const TStatusLage lage = StatusLage(sicht, stand, Um(um), Pfad(fehl));
        TStatus s = Statustext(sicht, lage);
        // Works on the finished status and therefore comes after Statustext(): it fills in Problem
        // and puts the same words at the front of Text.
        MarkiereFormate(s, sicht, lage, referenz, false);
        QCOMPARE(s.Problem, problem);
        QCOMPARE(s.Text, text);
    }

    void tooltipMitPfaden()
    {
        const TEintragListe l = Plan({"0111110 08:00 17:59 buero", "0111110 18:00 23:59 abend"});
        const TPlanSicht sicht(l, Pfad("ziel"));
        const TZielStand stand{Pfad("buero"), Pfad("buero")};
        // The tooltip has the same content as the line, but with full paths, one item per row, and
        // the target first.
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um("Mi 12:00"), QString())).Tooltip,
                 QStringLiteral("Zieldatei: %1\nJetzt: %2 (Mo-Fr 08:00-17:59)\nab Mi 18:00 Uhr: %3")
                     .arg(Pfad("ziel"), Pfad("buero"), Pfad("abend")));
        // Same plan and moment, but the copy of abend has failed. Only the failure and the target
        // remain, without the rows for now and next.
        QCOMPARE(Statustext(sicht, StatusLage(sicht, stand, Um("Mi 12:00"), Pfad("abend"))).Tooltip,
                 QStringLiteral("Kopie von %1 fehlgeschlagen\nZieldatei: %2")
                     .arg(Pfad("abend"), Pfad("ziel")));

        // The evening gap keeps buero: the plan's next word is the exception.
        const TEintragListe v = Plan({"0111110 08:00 17:59 buero", "S urlaub 23.12.2026 09:00",
                                      "A 24.12.2026 26.12.2026 weihnachten Weihnachten"});
        // Uses the members as the second call of Plan() filled them. The view above was built
        // without them and is not affected.
        const TPlanSicht vorrang(v, Pfad("ziel"), &m_ausnahmen, &m_sofort);
        const TZielStand urlaub{Pfad("urlaub"), Pfad("urlaub")};
        QCOMPARE(
            Statustext(vorrang, StatusLage(vorrang, urlaub, Um("Mi 23.12.2026 12:00"), QString()))
                .Tooltip,
            QStringLiteral("Zieldatei: %1\nSofortansage %2 bis Do 00:00 Uhr\nab Do 00:00 Uhr: %3")
                .arg(Pfad("ziel"), Pfad("urlaub"), Pfad("weihnachten")));
        // Takes the switch-now away from under the existing view. It reads the member through its
        // pointer, so the next status already shows the exception.
        m_sofort = TSofortansage();
        const TZielStand fest{Pfad("weihnachten"), Pfad("weihnachten")};
        QCOMPARE(
            Statustext(vorrang, StatusLage(vorrang, fest, Um("Fr 25.12.2026 12:00"), QString()))
                .Tooltip,
            QStringLiteral(
                "Zieldatei: %1\nAusnahme Weihnachten bis 26.12.: %2\nab Mo 08:00 Uhr: %3")
                .arg(Pfad("ziel"), Pfad("weihnachten"), Pfad("buero")));
    }
};

// A QCoreApplication is enough here, since only texts are compared and no window is opened.
QTEST_GUILESS_MAIN(TstStatustext)
#include "tst_statustext.moc"
