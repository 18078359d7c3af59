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
//
// VonZeit and BisZeit cut the first and the last day: from VonZeit on the
// first day, before BisZeit on the last (null: the whole day). They are
// times of the local wall clock, also on the days clocks change.
//
// A yearly one applies on the same days of every year from Von's on; its
// occurrence in a later year keeps day and month (a range over the new year
// ends in the year after), 29 February becoming 28 February in other years.
class TAusnahme
{
public:
    QDate Von;
    QDate Bis;
    QString Ansage;
    QString Name;
    bool Jaehrlich = false;
    QTime VonZeit;
    QTime BisZeit;
    // Came from the subscribed calendar: its next read replaces it. Uid is
    // its event's there.
    bool Abo = false;
    QString Uid;

    // Applies at some moment of the day.
    bool GiltAm(const QDate& tag) const;
    // Applies at the millisecond msDesTages of the day (wall clock).
    bool GiltZu(const QDate& tag, int msDesTages) const;
    // Over once its last day is before heute; an inert one counts as over, a
    // yearly one never is.
    bool Vorbei(const QDate& heute) const;
    // The occurrence that holds tag (first and last day); false: none does.
    bool VorkommenAm(const QDate& tag, QDate& von, QDate& bis) const;
    // The occurrence that holds heute or comes next; false: none comes.
    bool NaechstesVorkommen(const QDate& heute, QDate& von, QDate& bis) const;
    bool Ganztags() const { return VonZeit.isNull() && BisZeit.isNull(); }

    bool operator==(const TAusnahme&) const = default;
};

using TAusnahmeListe = std::vector<TAusnahme>;

// The most exceptions a plan holds: the settings file counts them in 16 bits.
constexpr int MaxAusnahmen = 32767;
// Why Neu more exceptions do not fit beside Vorhanden ones; empty when they do.
QString AusnahmenPlatzFehlt(size_t Vorhanden, size_t Neu);

// Index of the exception that applies on tag at msDesTages (default the
// day's start), or -1. Where ranges overlap the later one in the list wins.
// A range that is over never applies again, as its days are behind us.
int AusnahmeAm(const TAusnahmeListe& Ausnahmen, const QDate& tag, int msDesTages = 0);

// Which exception wins through one day: from each Ab (milliseconds of the
// day) until the next one's, exception Ausnahme (-1: none). The first
// starts at 0; neighbours differ.
struct TAusnahmeAbschnitt
{
    int Ab = 0;
    int Ausnahme = -1;
};
std::vector<TAusnahmeAbschnitt> AusnahmenDesTages(const TAusnahmeListe& Ausnahmen,
                                                  const QDate& tag);
// The winner at msDesTages among a day's stretches.
int AusnahmeIm(const std::vector<TAusnahmeAbschnitt>& tag, int msDesTages);
// The moment (day and millisecond of it) from which exception i, winning at
// msDesTages of tag, no longer wins; a null day when it does not win then or
// still wins ten years on.
struct TTagUndZeit
{
    QDate Tag;
    int Ms = 0;
};
// The first moment after msDesTages of tag, within `tage` days, from which
// an exception wins that did not win just before; Ausnahme -1: none.
struct TAusnahmeBeginn
{
    int Ausnahme = -1;
    TTagUndZeit Ab;
};
TAusnahmeBeginn NaechsteAusnahme(const TAusnahmeListe& Ausnahmen, const QDate& tag, int msDesTages,
                                 int tage);
TTagUndZeit AusnahmeEnde(const TAusnahmeListe& Ausnahmen, int i, const QDate& tag, int msDesTages);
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

    // The end had passed by the clock at the program's start: only a later
    // tick that also finds it passed ends the switch-now (the clock may have
    // been wrong then).
    bool EndeUnbestaetigt = false;

    bool operator==(const TSofortansage&) const = default;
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
