#pragma once
// The statutory public holidays of Germany, worked out for a year: the
// nationwide ones and those of each federal state, as the states' holiday
// laws have them today.
#include <QDate>
#include <QString>
#include <vector>

struct TFeiertag
{
    QDate Datum;
    QString Name;
    // Where it holds when only in part of the state ("nur in Augsburg");
    // empty: in the whole state.
    QString Hinweis;
};

struct TBundesland
{
    const char* Kuerzel; // "BY"; empty: the nationwide holidays only
    const char* Name;    // "Bayern"
};

// "nur bundesweite Feiertage" first, then the 16 states in alphabetical order.
const std::vector<TBundesland>& Bundeslaender();

// Easter Sunday of the Gregorian calendar (Gauss's rule in its complete
// form, as the anonymous Gregorian algorithm gives it).
QDate Ostersonntag(int jahr);
// The Wednesday before 23 November.
QDate BussUndBettag(int jahr);

// The holidays of the state with Kuerzel (empty: nationwide only) in the
// year, in date order. Holidays that are kept only in some communities of a
// state are not among them (see FeiertageMitOertlichen).
std::vector<TFeiertag> Feiertage(int jahr, const QString& kuerzel);

// The holidays of the whole state and, with a Hinweis, those that hold only
// in part of it, in date order.
std::vector<TFeiertag> FeiertageMitOertlichen(int jahr, const QString& kuerzel);

// True when name is the name of a holiday on datum in some state or part of
// one.
bool IstFeiertag(const QDate& datum, const QString& name);

#include "schedule/Ausnahme.h"

// A holiday of the years asked for, and whether the list holds it already
// (an exception of the same name that applies on that day).
struct TFeiertagVorschlag
{
    TFeiertag Tag;
    bool Eingetragen = false;
};
// The holidays of the state in the years von to bis, in date order; those
// of part of the state too when mitOertlichen. One pass over the list.
std::vector<TFeiertagVorschlag> FeiertageVorschlagen(const TAusnahmeListe& Ausnahmen,
                                                     const QString& kuerzel, int von, int bis,
                                                     bool mitOertlichen);

// The whole-day exception that keeps the holiday with Ansage.
TAusnahme FeiertagAlsAusnahme(const TFeiertag& tag, const QString& Ansage);

// Appends one whole-day exception with Ansage for each holiday of the whole
// state in the years von to bis that the list does not hold yet (an
// exception of the same name on that day); tells how many were added.
int FeiertageEintragen(TAusnahmeListe& Ausnahmen, const QString& kuerzel, int von, int bis,
                       const QString& Ansage);
