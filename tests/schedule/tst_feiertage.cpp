// Expected dates: the Federal Ministry of the Interior's list of public
// holidays ("Gesetzliche Feiertage in Deutschland") and the holiday laws of
// the states (for example Bayern's FTG Art. 1, Berlin's FTG § 1, Brandenburg's
// FTG § 2, Hessen's HFeiertagsG § 1, Mecklenburg-Vorpommern's FTG § 2,
// Sachsen's SächsSFG § 1, Thüringen's ThürFtG § 2).
#include "schedule/Feiertage.h"

#include <QtTest>

namespace {

// Gives lines such as "03.04.2026 Karfreitag" in the order of the input, so one QCOMPARE checks
// dates, names, order and number together. The note in Hinweis is left out; oertliche() checks it
// separately.
QStringList Texte(const std::vector<TFeiertag>& tage)
{
    QStringList t;
    for (const TFeiertag& f : tage)
        t << f.Datum.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + f.Name;
    return t;
}

// Reads the form that Texte() writes. A text in another form gives an invalid QDate, so a slip in
// a row fails its comparison instead of passing as some other day.
QDate D(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

// In date order, as Feiertage() returns them. The movable ones are counted from Easter Sunday, 5
// April 2026: Karfreitag is 2 days before it, Ostermontag 1 after, Christi Himmelfahrt 39 after
// (14 May) and Pfingstmontag 50 after (25 May).
const QStringList Bundesweit2026 = {"01.01.2026 Neujahr",
                                    "03.04.2026 Karfreitag",
                                    "06.04.2026 Ostermontag",
                                    "01.05.2026 Tag der Arbeit",
                                    "14.05.2026 Christi Himmelfahrt",
                                    "25.05.2026 Pfingstmontag",
                                    "03.10.2026 Tag der Deutschen Einheit",
                                    "25.12.2026 1. Weihnachtstag",
                                    "26.12.2026 2. Weihnachtstag"};

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. The rows hold dates written out by hand, so the calculation is checked against
// values it did not produce itself. The tests share no state and can run alone.
class TstFeiertage : public QObject
{
    Q_OBJECT

private slots:
    // Easter and the days that follow it, and Buß- und Bettag.
    void bewegliche_data()
    {
        QTest::addColumn<int>("jahr");
        // The index carries the meaning: 0 Ostersonntag, 1 Karfreitag, 2 Ostermontag, 3 Christi
        // Himmelfahrt, 4 Pfingstmontag, 5 Fronleichnam, 6 Buß- und Bettag. bewegliche() picks by
        // index, so the rows must keep this order.
        QTest::addColumn<QStringList>("tage"); // Ostersonntag, Karfreitag, ..., Buß- und Bettag
        QTest::newRow("2024") << 2024
                              << QStringList{"31.03.2024", "29.03.2024", "01.04.2024", "09.05.2024",
                                             "20.05.2024", "30.05.2024", "20.11.2024"};
        QTest::newRow("2025") << 2025
                              << QStringList{"20.04.2025", "18.04.2025", "21.04.2025", "29.05.2025",
                                             "09.06.2025", "19.06.2025", "19.11.2025"};
        QTest::newRow("2026") << 2026
                              << QStringList{"05.04.2026", "03.04.2026", "06.04.2026", "14.05.2026",
                                             "25.05.2026", "04.06.2026", "18.11.2026"};
        QTest::newRow("2027") << 2027
                              << QStringList{"28.03.2027", "26.03.2027", "29.03.2027", "06.05.2027",
                                             "17.05.2027", "27.05.2027", "17.11.2027"};
        QTest::newRow("2028") << 2028
                              << QStringList{"16.04.2028", "14.04.2028", "17.04.2028", "25.05.2028",
                                             "05.06.2028", "15.06.2028", "22.11.2028"};
        QTest::newRow("2029") << 2029
                              << QStringList{"01.04.2029", "30.03.2029", "02.04.2029", "10.05.2029",
                                             "21.05.2029", "31.05.2029", "21.11.2029"};
        QTest::newRow("2030") << 2030
                              << QStringList{"21.04.2030", "19.04.2030", "22.04.2030", "30.05.2030",
                                             "10.06.2030", "20.06.2030", "20.11.2030"};
    }
    void bewegliche()
    {
        QFETCH(int, jahr);
        QFETCH(QStringList, tage);
        // toLatin1() makes a temporary QByteArray that converts to the const char* of D(). It
        // lives until the end of the whole expression, so the pointer is valid while D() reads it.
        QCOMPARE(Ostersonntag(jahr), D(tage[0].toLatin1()));
        QCOMPARE(BussUndBettag(jahr), D(tage[6].toLatin1()));
        // Bayern and Sachsen together have every movable one.
        const QStringList by = Texte(Feiertage(jahr, QStringLiteral("BY")));
        const QStringList sn = Texte(Feiertage(jahr, QStringLiteral("SN")));
        // In the order of tage[1] to tage[5]. QLatin1String suits these names because they are
        // plain ASCII; the ß of Buß- und Bettag would turn into two wrong characters, so that name
        // goes through QStringLiteral below.
        const char* namen[] = {"Karfreitag", "Ostermontag", "Christi Himmelfahrt", "Pfingstmontag",
                               "Fronleichnam"};
        // i + 1 skips Ostersonntag, which is no holiday in Bayern: i = 0 pairs tage[1] with
        // Karfreitag, i = 4 pairs tage[5] with Fronleichnam.
        for (int i = 0; i < 5; ++i)
            QVERIFY2(by.contains(tage[i + 1] + u' ' + QLatin1String(namen[i])), namen[i]);
        QVERIFY(sn.contains(tage[6] + QStringLiteral(" Buß- und Bettag")));
    }

    // The extremes of the Gregorian rule: Easter is never before 22 March
    // nor after 25 April.
    void ostergrenzen_data()
    {
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QDate>("ostern");
        QTest::newRow("earliest 1818") << 1818 << QDate(1818, 3, 22);
        QTest::newRow("earliest 2285") << 2285 << QDate(2285, 3, 22);
        QTest::newRow("latest 1943") << 1943 << QDate(1943, 4, 25);
        QTest::newRow("latest 2038") << 2038 << QDate(2038, 4, 25);
        // Gauss's formula without its exceptions gives 26 April here, a day past the latest
        // possible date; the exception takes it back a week.
        QTest::newRow("exception rule 1981") << 1981 << QDate(1981, 4, 19);
        // The second exception: the plain formula gives 25 April, which is within the limits and
        // still wrong. A check against the upper limit alone would not catch it.
        QTest::newRow("exception rule 2049") << 2049 << QDate(2049, 4, 18);
        // 2100 is no leap year, and one of the formula's constants changes. With the one for 1900
        // to 2099 the result would be 27 March, a Saturday.
        QTest::newRow("century 2100") << 2100 << QDate(2100, 3, 28);
    }
    void ostergrenzen()
    {
        QFETCH(int, jahr);
        QFETCH(QDate, ostern);
        QCOMPARE(Ostersonntag(jahr), ostern);
    }

    // Buß- und Bettag is the last Wednesday before 23 November: from 16 to
    // 22 November, never the 23rd itself.
    void bussUndBettag_data()
    {
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QDate>("tag");
        // The 23rd does not count, so from a Wednesday the way back is a full week: 23 - 7 = 16,
        // the earliest possible date.
        QTest::newRow("23rd a Wednesday 2033") << 2033 << QDate(2033, 11, 16);
        QTest::newRow("23rd a Wednesday 2039") << 2039 << QDate(2039, 11, 16);
        QTest::newRow("23rd a Wednesday 2044") << 2044 << QDate(2044, 11, 16);
        QTest::newRow("22nd a Wednesday 2028") << 2028 << QDate(2028, 11, 22);
        // From a Tuesday it is six days back, 23 - 6 = 17, the last step before the jump to seven.
        QTest::newRow("23rd a Tuesday 2032") << 2032 << QDate(2032, 11, 17);
    }
    void bussUndBettag()
    {
        QFETCH(int, jahr);
        QFETCH(QDate, tag);
        QCOMPARE(BussUndBettag(jahr), tag);
        QVERIFY(Texte(Feiertage(jahr, QStringLiteral("SN")))
                    .contains(tag.toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(" Buß- und Bettag")));
    }

    // 2026 state by state: the nationwide nine plus these.
    void laender_data()
    {
        QTest::addColumn<QString>("land");
        QTest::addColumn<QStringList>("mehr");
        const QString hdk = QStringLiteral("06.01.2026 Heilige Drei Könige");
        const QString fl = QStringLiteral("04.06.2026 Fronleichnam");
        const QString ah = QStringLiteral("01.11.2026 Allerheiligen");
        const QString ref = QStringLiteral("31.10.2026 Reformationstag");
        const QString ft = QStringLiteral("08.03.2026 Internationaler Frauentag");
        const QString os = QStringLiteral("05.04.2026 Ostersonntag");
        const QString ps = QStringLiteral("24.05.2026 Pfingstsonntag");
        QTest::newRow("nur bundesweite") << "" << QStringList();
        QTest::newRow("BW") << "BW" << QStringList{hdk, fl, ah};
        // Mariä Himmelfahrt only in communities with a Catholic majority.
        QTest::newRow("BY") << "BY" << QStringList{hdk, fl, ah};
        QTest::newRow("BE") << "BE" << QStringList{ft};
        // Brandenburg and Hessen count the two Sundays themselves; in the other rows Easter and
        // Whitsun appear only through the days of the nationwide nine.
        QTest::newRow("BB") << "BB" << QStringList{os, ps, ref};
        QTest::newRow("HB") << "HB" << QStringList{ref};
        QTest::newRow("HH") << "HH" << QStringList{ref};
        QTest::newRow("HE") << "HE" << QStringList{os, ps, fl};
        QTest::newRow("MV") << "MV" << QStringList{ft, ref};
        QTest::newRow("NI") << "NI" << QStringList{ref};
        QTest::newRow("NW") << "NW" << QStringList{fl, ah};
        QTest::newRow("RP") << "RP" << QStringList{fl, ah};
        QTest::newRow("SL") << "SL" << QStringList{fl, "15.08.2026 Mariä Himmelfahrt", ah};
        // Fronleichnam only in some communities of the Sorbian area.
        QTest::newRow("SN") << "SN" << QStringList{ref, "18.11.2026 Buß- und Bettag"};
        QTest::newRow("ST") << "ST" << QStringList{hdk, ref};
        QTest::newRow("SH") << "SH" << QStringList{ref};
        QTest::newRow("TH") << "TH" << QStringList{"20.09.2026 Weltkindertag", ref};
    }
    void laender()
    {
        QFETCH(QString, land);
        QFETCH(QStringList, mehr);
        const QStringList tage = Texte(Feiertage(2026, land));
        QStringList erwartet = Bundesweit2026 + mehr;
        // In date order.
        std::sort(erwartet.begin(), erwartet.end(), [](const QString& a, const QString& b) {
            // The first 10 characters are the date. Compared as text, 01.05.2026 would come before
            // 03.04.2026, so both become dates first. No row has two holidays on one day, so it
            // does not matter that std::sort may swap equal elements.
            return D(a.left(10).toLatin1()) < D(b.left(10).toLatin1());
        });
        QCOMPARE(tage, erwartet);
    }

    // Holidays that came or were there only once, by year.
    void seitWann_data()
    {
        QTest::addColumn<QString>("land");
        QTest::addColumn<int>("jahr");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("feiertag");
        // A pair of rows on either side of a change pins the first year: 2022 without the day,
        // 2023 with it.
        QTest::newRow("MV Frauentag 2022")
            << "MV" << 2022 << "08.03.2022 Internationaler Frauentag" << false;
        QTest::newRow("MV Frauentag 2023")
            << "MV" << 2023 << "08.03.2023 Internationaler Frauentag" << true;
        QTest::newRow("BE Frauentag 2019")
            << "BE" << 2019 << "08.03.2019 Internationaler Frauentag" << true;
        QTest::newRow("TH Weltkindertag 2018")
            << "TH" << 2018 << "20.09.2018 Weltkindertag" << false;
        QTest::newRow("NI Reformationstag 2018")
            << "NI" << 2018 << "31.10.2018 Reformationstag" << true;
        // In 2017, 500 years after the Reformation began, the day was a holiday in all of Germany.
        // Bayern has it that year and no longer in 2018.
        QTest::newRow("BY Reformationstag 2017")
            << "BY" << 2017 << "31.10.2017 Reformationstag" << true;
        QTest::newRow("BY Reformationstag 2018")
            << "BY" << 2018 << "31.10.2018 Reformationstag" << false;
        QTest::newRow("BE 8 May 2025") << "BE" << 2025 << "08.05.2025 Tag der Befreiung" << true;
        QTest::newRow("BE 8 May 2026") << "BE" << 2026 << "08.05.2026 Tag der Befreiung" << false;
        QTest::newRow("BE 8 May 2020") << "BE" << 2020 << "08.05.2020 Tag der Befreiung" << true;
        const char* juni = "Jahrestag des Volksaufstandes in der DDR";
        // A one-off day of Berlin: the years before and after are false, and so is Brandenburg in
        // the same year, so neither a "from then on" rule nor a wrong state passes.
        QTest::newRow("BE 17 June 2028")
            << "BE" << 2028 << QStringLiteral("17.06.2028 ") + juni << true;
        QTest::newRow("BE 17 June 2027")
            << "BE" << 2027 << QStringLiteral("17.06.2027 ") + juni << false;
        QTest::newRow("BE 17 June 2029")
            << "BE" << 2029 << QStringLiteral("17.06.2029 ") + juni << false;
        QTest::newRow("BB 17 June 2028")
            << "BB" << 2028 << QStringLiteral("17.06.2028 ") + juni << false;
        QTest::newRow("BE Frauentag 2018")
            << "BE" << 2018 << "08.03.2018 Internationaler Frauentag" << false;
        QTest::newRow("TH Weltkindertag 2019")
            << "TH" << 2019 << "20.09.2019 Weltkindertag" << true;
        QTest::newRow("HH Reformationstag 2017")
            << "HH" << 2017 << "31.10.2017 Reformationstag" << true;
        QTest::newRow("SH Reformationstag 2016")
            << "SH" << 2016 << "31.10.2016 Reformationstag" << false;
        QTest::newRow("SN Reformationstag 2016")
            << "SN" << 2016 << "31.10.2016 Reformationstag" << true;
    }
    void seitWann()
    {
        QFETCH(QString, land);
        QFETCH(int, jahr);
        QFETCH(QString, tag);
        QFETCH(bool, feiertag);
        const QStringList tage = Texte(Feiertage(jahr, land));
        QCOMPARE(tage.contains(tag), feiertag);
        // contains() would also accept a day that two rules each add, such as a nationwide one-off
        // and a state's own; the count demands exactly one.
        QCOMPARE(tage.count(tag), feiertag ? 1 : 0);
    }

    // Days that hold only in part of a state come with where they hold,
    // and only when asked for; the Saarland keeps 15 August whole.
    void oertliche_data()
    {
        QTest::addColumn<QString>("land");
        // Before the bar stands the date and name, which must match in full; the word after it
        // need only occur in the note, so the note can be reworded around it. A row lists its days
        // in date order, because gefunden is filled in that order.
        QTest::addColumn<QStringList>("oertlich"); // date, name and a word of the note
        QTest::newRow("BY") << "BY"
                            << QStringList{"08.08.2026 Augsburger Friedensfest|Augsburg",
                                           "15.08.2026 Mariä Himmelfahrt|München"};
        QTest::newRow("SN") << "SN" << QStringList{"04.06.2026 Fronleichnam|Bautzen"};
        QTest::newRow("TH") << "TH" << QStringList{"04.06.2026 Fronleichnam|Eichsfeld"};
        QTest::newRow("SL") << "SL" << QStringList();
        QTest::newRow("nur bundesweite") << "" << QStringList();
    }
    void oertliche()
    {
        QFETCH(QString, land);
        QFETCH(QStringList, oertlich);
        const std::vector<TFeiertag> ganz = Feiertage(2026, land);
        const std::vector<TFeiertag> alle = FeiertageMitOertlichen(2026, land);
        // ohneHinweis collects the days of the whole state, gefunden the expected local ones. A
        // local day that no row expects lands in neither, and only the comparison of sizes below
        // notices it.
        QStringList gefunden, ohneHinweis;
        for (const TFeiertag& f : alle) {
            const QString t = f.Datum.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + f.Name;
            if (f.Hinweis.isEmpty())
                ohneHinweis << t;
            else
                for (const QString& o : oertlich)
                    if (o.section(u'|', 0, 0) == t && f.Hinweis.contains(o.section(u'|', 1)))
                        gefunden << o;
        }
        QCOMPARE(gefunden, oertlich);
        QCOMPARE(ohneHinweis, Texte(ganz));
        // For Bayern 12 + 2 = 14.
        QCOMPARE(alle.size(), ganz.size() + size_t(oertlich.size()));
        // In date order.
        QVERIFY(
            std::is_sorted(alle.begin(), alle.end(), [](const TFeiertag& a, const TFeiertag& b) {
                return a.Datum < b.Datum;
            }));
    }

    // What the list holds already is marked, by name and day: a range or a
    // yearly one of the same name counts, another name does not.
    void vorschlagen()
    {
        // The same a is changed and copied into the list three times, so a field that is not set
        // again keeps its value; Jaehrlich has to be switched off for the third entry.
        TAusnahmeListe l;
        TAusnahme a;
        a.Name = QStringLiteral("Mariä Himmelfahrt");
        a.Von = a.Bis = QDate(2027, 8, 15);
        l.push_back(a);
        a.Name = QStringLiteral("Neujahr");
        a.Von = a.Bis = QDate(2019, 1, 1);
        a.Jaehrlich = true;
        l.push_back(a);
        a.Name = QStringLiteral("Betriebsurlaub");
        // The range covers 25 and 26 December 2026 and 1 and 6 January 2027, but under another
        // name, so it marks none of them.
        a.Von = QDate(2026, 12, 20);
        a.Bis = QDate(2027, 1, 10);
        a.Jaehrlich = false;
        l.push_back(a);
        const std::vector<TFeiertagVorschlag> v =
            FeiertageVorschlagen(l, QStringLiteral("BY"), 2026, 2027, true);
        QStringList da;
        int oertlich = 0;
        for (const TFeiertagVorschlag& t : v) {
            if (t.Eingetragen)
                da << t.Tag.Datum.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + t.Tag.Name;
            oertlich += !t.Tag.Hinweis.isEmpty();
        }
        QCOMPARE(da, QStringList({"01.01.2026 Neujahr", "01.01.2027 Neujahr",
                                  "15.08.2027 Mariä Himmelfahrt"}));
        QCOMPARE(oertlich, 4);
        // 2 * (12 + 2) = 28, with two local days a year. This relies on 2027 having as many
        // holidays in Bayern as 2026.
        QCOMPARE(v.size(), 2 * (Feiertage(2026, QStringLiteral("BY")).size() + 2));
        QCOMPARE(v.front().Tag.Datum, QDate(2026, 1, 1));
        QCOMPARE(v.back().Tag.Datum, QDate(2027, 12, 26));
        QCOMPARE(FeiertageVorschlagen(l, QStringLiteral("BY"), 2026, 2027, false).size(),
                 v.size() - 4);
    }

    // 16 states and, in front of them, the entry for the nationwide holidays alone. Its code is
    // empty, like the state that eintragen() passes to get just those nine a year.
    void laenderListe()
    {
        const std::vector<TBundesland>& l = Bundeslaender();
        QCOMPARE(l.size(), size_t(17));
        QCOMPARE(QString::fromUtf8(l[0].Name), QStringLiteral("nur bundesweite Feiertage"));
        QVERIFY(QString::fromUtf8(l[0].Kuerzel).isEmpty());
    }

    // Only what is missing is added: a holiday already there (by hand, or
    // covered by a longer range of the same name) stays single.
    void eintragen()
    {
        TAusnahmeListe l;
        TAusnahme w;
        w.Name = QStringLiteral("1. Weihnachtstag");
        // Only 25 December is the holiday of this name. The 26th lies in the range too, but as 2.
        // Weihnachtstag it is still missing and gets added.
        w.Von = QDate(2026, 12, 24);
        w.Bis = QDate(2026, 12, 26);
        w.Ansage = QStringLiteral("/alt.wav");
        l.push_back(w);
        TAusnahme anders = w;
        anders.Name = QStringLiteral("Neujahr");
        anders.Von = anders.Bis = QDate(2027, 1, 2); // another day
        l.push_back(anders);
        // Two years of nine make 18; 25 December 2026 is covered, which leaves 17. Neujahr 2027 is
        // among them, because the entry of that name is on 2 January.
        QCOMPARE(FeiertageEintragen(l, QString(), 2026, 2027, QStringLiteral("/f.wav")), 17);
        QCOMPARE(l.size(), size_t(19));
        // New entries go behind the two already there, so index 2 is the first one added.
        QCOMPARE(l[2].Name, QStringLiteral("Neujahr"));
        QCOMPARE(l[2].Von, QDate(2026, 1, 1));
        QCOMPARE(l[2].Bis, QDate(2026, 1, 1));
        QCOMPARE(l[2].Ansage, QStringLiteral("/f.wav"));
        // A second run finds its own entries and adds none. Sachsen then brings only
        // Reformationstag and Buß- und Bettag for 2027, since the nine are in the list already.
        QCOMPARE(FeiertageEintragen(l, QString(), 2026, 2027, QStringLiteral("/f.wav")), 0);
        // The state's own ones come on top.
        QCOMPARE(FeiertageEintragen(l, QStringLiteral("SN"), 2027, 2027, QStringLiteral("/f.wav")),
                 2);
    }

    // IstFeiertag() is given no state, so a holiday of a single state counts, and even a local one
    // such as Augsburger Friedensfest. Date and name both have to fit.
    void istFeiertag()
    {
        QVERIFY(IstFeiertag(QDate(2027, 1, 1), QStringLiteral("Neujahr")));
        QVERIFY(IstFeiertag(QDate(2027, 11, 17), QStringLiteral("Buß- und Bettag")));
        QVERIFY(!IstFeiertag(QDate(2027, 1, 2), QStringLiteral("Neujahr")));
        QVERIFY(!IstFeiertag(QDate(2027, 1, 1), QStringLiteral("Betriebsurlaub")));
        QVERIFY(IstFeiertag(QDate(2027, 8, 8), QStringLiteral("Augsburger Friedensfest")));
        // A one-off day is a holiday in its year only.
        QVERIFY(IstFeiertag(QDate(2025, 5, 8), QStringLiteral("Tag der Befreiung")));
        QVERIFY(!IstFeiertag(QDate(2026, 5, 8), QStringLiteral("Tag der Befreiung")));
    }
};

// Runs without a GUI application, so no display is needed. The moc file follows because a Q_OBJECT
// class in a .cpp file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TstFeiertage)
#include "tst_feiertage.moc"
