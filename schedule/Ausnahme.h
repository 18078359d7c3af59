#pragma once
// Dated exceptions that replace the weekly plan for whole days, and the
// announcement switched by hand ("switch now") that holds the plan back.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

// On every day from Von to Bis (both inclusive) the weekly plan does not
// apply: the target holds Ansage all day. A null date (unreadable in the
// settings file) makes the exception inert.
class TAusnahme
{
public:
    QDate Von;
    QDate Bis;
    QString Ansage;
    QString Name;

    bool GiltAm(const QDate& tag) const;
    // Over once its last day is before heute; an inert one counts as over.
    bool Vorbei(const QDate& heute) const;
};

using TAusnahmeListe = std::vector<TAusnahme>;

// Index of the exception that applies on tag, or -1. Where ranges overlap the
// later one in the list wins. A range that is over never applies again, as
// its days are behind us.
int AusnahmeAm(const TAusnahmeListe& Ausnahmen, const QDate& tag);
// Removes the exceptions that are over; tells how many went.
int AbgelaufeneEntfernen(TAusnahmeListe& Ausnahmen, const QDate& heute);

// "TT.MM.JJJJ"; empty for a null date.
QString DatumAlsText(const QDate& datum);
// Reads "T.M.JJJJ" with one or two digits for day and month. A date that does
// not exist (31.02.) is unreadable: ok becomes false and the result is null.
QDate DatumAusText(const QString& text, bool& ok);

// "TT.MM.JJJJ hh:mm" in local time, always with ':'; empty when invalid.
QString ZeitpunktAlsText(const QDateTime& zeitpunkt);
// Reads the form above; a local time that does not exist (the hour skipped
// when clocks go forward) is unreadable.
QDateTime ZeitpunktAusText(const QString& text, bool& ok);

// The announcement switched by hand. While Aktiv() the plan's switching is
// held: until Bis when Bis is valid, otherwise until the plan's next change
// after Seit (the moment it was switched).
struct TSofortansage
{
    QString Ansage;
    QDateTime Seit;
    QDateTime Bis;

    bool Aktiv() const { return !Ansage.isEmpty(); }
    bool BisPlanwechsel() const { return !Bis.isValid(); }
    // A fixed end that has come; "until the plan's next change" is decided by
    // the switching step, which knows the plan.
    bool Abgelaufen(const QDateTime& jetzt) const
    {
        return Aktiv() && Bis.isValid() && Bis <= jetzt;
    }
    void Beenden() { *this = TSofortansage(); }
};
