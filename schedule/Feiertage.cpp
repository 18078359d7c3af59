/*
 * Works out public holidays from a table of rules and turns them into exceptions of the plan. Tage
 * filters the rules with GiltIn, dates them with DatumIn and sorts the result; the public lists
 * and the proposals are built on it. FeiertageVorschlagen compares the holidays with the
 * exceptions by name and day, and FeiertageEintragen appends those that are not yet held.
 * IstFeiertag reads the table directly, without regard to a state.
 */
#include "schedule/Feiertage.h"

#include <QHash>

#include <algorithm>

namespace {

enum class TArt
{
    Fest,   // day and month
    Ostern, // days after Easter Sunday
    // The date comes from BussUndBettag; Monat and Tag are not used.
    Buss
};

// One row of the table. A holiday has several rows where its states differ in first year or reach,
// or where it was kept in single years, so a name alone does not identify a row.
struct TRegel
{
    const char* Name;
    TArt Art;
    int Monat, Tag;                // Fest: the date; Ostern: Tag is the offset
    const char* Laender;           // "" : nationwide; else the states, blank-separated
    int Seit = 0;                  // first year in those states; 0: long before
    int Nur = 0;                   // a holiday of that year only
    const char* Hinweis = nullptr; // where, when only in part of the states
};

// Stand: the holiday laws of the 16 states as amended up to the end of 2024
// (the last change taken: Berlin's one-off 17 June 2028), for every year from
// 2000 on. Holidays that a state made statutory recently carry the first
// year; a few anniversaries were holidays once. Days that hold only in part
// of a state carry where; days of one religion that only free its members
// from work (Bayern's Buß- und Bettag for pupils) are none.
const TRegel Regeln[] = {
    {"Neujahr", TArt::Fest, 1, 1, ""},
    {"Heilige Drei Könige", TArt::Fest, 1, 6, "BW BY ST"},
    {"Internationaler Frauentag", TArt::Fest, 3, 8, "BE", 2019},
    {"Internationaler Frauentag", TArt::Fest, 3, 8, "MV", 2023},
    {"Karfreitag", TArt::Ostern, 0, -2, ""},
    {"Ostersonntag", TArt::Ostern, 0, 0, "BB HE"},
    {"Ostermontag", TArt::Ostern, 0, 1, ""},
    {"Tag der Arbeit", TArt::Fest, 5, 1, ""},
    {"Tag der Befreiung", TArt::Fest, 5, 8, "BE", 0, 2020},
    {"Tag der Befreiung", TArt::Fest, 5, 8, "BE", 0, 2025},
    {"Christi Himmelfahrt", TArt::Ostern, 0, 39, ""},
    {"Pfingstsonntag", TArt::Ostern, 0, 49, "BB HE"},
    {"Pfingstmontag", TArt::Ostern, 0, 50, ""},
    {"Jahrestag des Volksaufstandes in der DDR", TArt::Fest, 6, 17, "BE", 0, 2028},
    {"Fronleichnam", TArt::Ostern, 0, 60, "BW BY HE NW RP SL"},
    {"Fronleichnam", TArt::Ostern, 0, 60, "SN", 0, 0,
     "nur in einigen Gemeinden im Landkreis Bautzen"},
    {"Fronleichnam", TArt::Ostern, 0, 60, "TH", 0, 0,
     "nur in Gemeinden mit überwiegend katholischer Bevölkerung (Eichsfeld, Teile des "
     "Unstrut-Hainich- und des Wartburgkreises)"},
    {"Augsburger Friedensfest", TArt::Fest, 8, 8, "BY", 0, 0, "nur im Stadtgebiet Augsburg"},
    {"Mariä Himmelfahrt", TArt::Fest, 8, 15, "SL"},
    {"Mariä Himmelfahrt", TArt::Fest, 8, 15, "BY", 0, 0,
     "nur in Gemeinden mit überwiegend katholischer Bevölkerung, z. B. München"},
    {"Weltkindertag", TArt::Fest, 9, 20, "TH", 2019},
    {"Tag der Deutschen Einheit", TArt::Fest, 10, 3, ""},
    {"Reformationstag", TArt::Fest, 10, 31, "BB MV SN ST TH"},
    {"Reformationstag", TArt::Fest, 10, 31, "HB HH NI SH", 2018},
    {"Reformationstag", TArt::Fest, 10, 31, "", 0, 2017},
    {"Allerheiligen", TArt::Fest, 11, 1, "BW BY NW RP SL"},
    {"Buß- und Bettag", TArt::Buss, 0, 0, "SN"},
    {"1. Weihnachtstag", TArt::Fest, 12, 25, ""},
    {"2. Weihnachtstag", TArt::Fest, 12, 26, ""},
};

// Nur is tested first, so it limits nationwide rows too. A nationwide row returns before Seit is
// looked at. For HB, Reformationstag comes from the nationwide row in 2017 and from the row with
// Seit 2018 afterwards.
bool GiltIn(const TRegel& r, int jahr, const QString& kuerzel)
{
    if (r.Nur != 0 && jahr != r.Nur)
        return false;
    const QString laender = QString::fromUtf8(r.Laender);
    if (laender.isEmpty())
        return true;
    if (kuerzel.isEmpty() || jahr < r.Seit)
        return false;
    // Split into whole abbreviations, so that a part of one does not match.
    return laender.split(u' ').contains(kuerzel);
}

QDate DatumIn(const TRegel& r, int jahr)
{
    switch (r.Art) {
    case TArt::Fest:
        return QDate(jahr, r.Monat, r.Tag);
    case TArt::Ostern:
        // Tag may be negative. Easter 2024 is 31 March, so -2 gives Karfreitag on 29 March and 50
        // gives Pfingstmontag on 20 May.
        return Ostersonntag(jahr).addDays(r.Tag);
    case TArt::Buss:
        return BussUndBettag(jahr);
    }
    return QDate();
}

} // namespace

const std::vector<TBundesland>& Bundeslaender()
{
    static const std::vector<TBundesland> laender = {
        {"", "nur bundesweite Feiertage"},
        {"BW", "Baden-Württemberg"},
        {"BY", "Bayern"},
        {"BE", "Berlin"},
        {"BB", "Brandenburg"},
        {"HB", "Bremen"},
        {"HH", "Hamburg"},
        {"HE", "Hessen"},
        {"MV", "Mecklenburg-Vorpommern"},
        {"NI", "Niedersachsen"},
        {"NW", "Nordrhein-Westfalen"},
        {"RP", "Rheinland-Pfalz"},
        {"SL", "Saarland"},
        {"SN", "Sachsen"},
        {"ST", "Sachsen-Anhalt"},
        {"SH", "Schleswig-Holstein"},
        {"TH", "Thüringen"},
    };
    return laender;
}

// The date is 22 March plus h + l days, less a week when m is 1. For 2024: a = 10, h = 4, l = 5
// and m = 0, so the sum is 123; 123 / 31 gives month 3 and 123 % 31 + 1 gives day 31.
QDate Ostersonntag(int jahr)
{
    const int a = jahr % 19;
    const int b = jahr / 100;
    const int c = jahr % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int monat = (h + l - 7 * m + 114) / 31;
    const int tag = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(jahr, monat, tag);
}

QDate BussUndBettag(int jahr)
{
    // The latest possible date; the loop goes back six days at most, to 16 November. In 2024 the
    // 22nd is a Friday, which leads to the 20th.
    QDate d(jahr, 11, 22);
    while (d.dayOfWeek() != Qt::Wednesday)
        d = d.addDays(-1);
    return d;
}

namespace {

std::vector<TFeiertag> Tage(int jahr, const QString& kuerzel, bool mitOertlichen)
{
    std::vector<TFeiertag> tage;
    for (const TRegel& r : Regeln)
        if ((mitOertlichen || !r.Hinweis) && GiltIn(r, jahr, kuerzel))
            tage.push_back({DatumIn(r, jahr), QString::fromUtf8(r.Name),
                            r.Hinweis ? QString::fromUtf8(r.Hinweis) : QString()});
    // Sorting brings equal days together, which std::unique below relies on. Being stable, it
    // keeps the table's order within a day: on 1 May 2008 Tag der Arbeit stays before Christi
    // Himmelfahrt.
    std::stable_sort(tage.begin(), tage.end(),
                     [](const TFeiertag& a, const TFeiertag& b) { return a.Datum < b.Datum; });
    // The Reformation's anniversary was a holiday everywhere once.
    tage.erase(std::unique(tage.begin(), tage.end(),
                           [](const TFeiertag& a, const TFeiertag& b) {
                               // In 2017 Brandenburg matches both its own row and the nationwide
                               // one, and one is dropped. The name is compared as well, so that
                               // two different holidays on one day both stay.
                               return a.Datum == b.Datum && a.Name == b.Name;
                           }),
               tage.end());
    return tage;
}

} // namespace

std::vector<TFeiertag> Feiertage(int jahr, const QString& kuerzel)
{
    return Tage(jahr, kuerzel, false);
}

std::vector<TFeiertag> FeiertageMitOertlichen(int jahr, const QString& kuerzel)
{
    return Tage(jahr, kuerzel, true);
}

bool IstFeiertag(const QDate& datum, const QString& name)
{
    if (!datum.isValid())
        return false;
    // Laender and Hinweis are left out on purpose of the test: a holiday of any state counts, even
    // one kept only in some communities. The date is worked out last, for rows whose years and
    // name already fit.
    for (const TRegel& r : Regeln)
        if ((r.Nur == 0 || r.Nur == datum.year()) && datum.year() >= r.Seit &&
            name == QString::fromUtf8(r.Name) && DatumIn(r, datum.year()) == datum)
            return true;
    return false;
}

std::vector<TFeiertagVorschlag> FeiertageVorschlagen(const TAusnahmeListe& Ausnahmen,
                                                     const QString& kuerzel, int von, int bis,
                                                     bool mitOertlichen)
{
    // Years are added in ascending order and each is sorted, so the whole list is in date order.
    // It is empty when von is after bis.
    std::vector<TFeiertagVorschlag> tage;
    for (int jahr = von; jahr <= bis; ++jahr)
        for (TFeiertag& f : Tage(jahr, kuerzel, mitOertlichen))
            tage.push_back({std::move(f), false});
    // Each exception is asked only about the days of its own name, a few
    // per year.
    QHash<QString, std::vector<size_t>> nachName;
    // Holds indexes into tage, which is complete by now and keeps its order.
    for (size_t i = 0; i < tage.size(); ++i)
        nachName[tage[i].Tag.Name].push_back(i);
    for (const TAusnahme& a : Ausnahmen) {
        const auto it = nachName.constFind(a.Name);
        if (it == nachName.cend())
            continue;
        // Goes on after a hit, as one exception may cover the same holiday in several years.
        for (size_t i : *it)
            if (!tage[i].Eingetragen && a.GiltAm(tage[i].Tag.Datum))
                tage[i].Eingetragen = true;
    }
    return tage;
}

TAusnahme FeiertagAlsAusnahme(const TFeiertag& tag, const QString& Ansage)
{
    TAusnahme a;
    // First and last day are the same. The name is taken over unchanged because
    // FeiertageVorschlagen finds the exception by it; under another name the holiday would be
    // proposed again.
    a.Von = a.Bis = tag.Datum;
    a.Name = tag.Name;
    a.Ansage = Ansage;
    return a;
}

int FeiertageEintragen(TAusnahmeListe& Ausnahmen, const QString& kuerzel, int von, int bis,
                       const QString& Ansage)
{
    int neu = 0;
    // The proposals are complete before the first one is appended, so the growing list does not
    // disturb the loop. Holidays of only part of a state are left out here. Two holidays on one
    // date become two exceptions.
    for (const TFeiertagVorschlag& v : FeiertageVorschlagen(Ausnahmen, kuerzel, von, bis, false))
        if (!v.Eingetragen) {
            Ausnahmen.push_back(FeiertagAlsAusnahme(v.Tag, Ansage));
            ++neu;
        }
    return neu;
}
