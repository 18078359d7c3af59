#pragma once
// Events of an iCalendar file (RFC 5545) as exceptions: the summary as the
// name, the start and end as days and times of the local wall clock,
// all-day events as whole days, a plain yearly rule as a yearly exception,
// any other rule (with its RDATE, EXDATE and moved occurrences) as its
// occurrences in the chosen years. Cancelled events are left out.
//
// The work goes in blocks of bounded size, so that a dialog can show
// progress and cancel between two of them: reading the file (parsed once),
// then expanding its repeating events for the chosen years (again for other
// years, without reading the file anew).
#include "schedule/Ausnahme.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// The largest calendar file read.
constexpr qint64 MaxKalenderGroesse = qint64(64) << 20;
// The most parts (STANDARD, DAYLIGHT) of one time zone: each is expanded
// over centuries when a time of the zone is converted.
constexpr int MaxZonenTeile = 200;
// The most occurrences looked at (kept or not) while expanding for the
// chosen years, over all events; beyond it the calendar is refused.
constexpr qint64 MaxKalenderSchritte = 1000000;

struct TKalenderTermin
{
    TAusnahme Ausnahme; // Ansage is left empty: the caller picks it
    // Marked free (TRANSP:TRANSPARENT, or a busy status FREE): it does not
    // keep anyone busy, so it is only taken when the user asks for it.
    bool Frei = false;
    // The line of the file where its event begins, from 1.
    int Zeile = 0;
    // The event's UID (empty when it has none): a subscription keeps the
    // user's choices for an event by it.
    QString Uid;
};

class TKalenderLeser
{
public:
    explicit TKalenderLeser(const QByteArray& Inhalt);
    ~TKalenderLeser();
    TKalenderLeser(const TKalenderLeser&) = delete;
    TKalenderLeser& operator=(const TKalenderLeser&) = delete;

    enum TStand
    {
        Weiter, // more to do
        Fertig,
        Fehler // Fehlertext says why; no events then
    };
    // Reads and checks the next lines of the file.
    TStand LiesBlock();
    // From the read file: the events for the years VonJahr to BisJahr,
    // expanded by ErweitereBlock; starts anew each time.
    void Jahre(int VonJahr, int BisJahr);
    TStand ErweitereBlock();
    // Share of the current work done, 0 to 1.
    double Anteil() const;
    const QString& Fehlertext() const;
    // The events once the expansion ended Fertig, in file order; empty
    // before.
    const std::vector<TKalenderTermin>& Termine() const;

private:
    struct TDaten;
    std::unique_ptr<TDaten> d;
};

struct TKalender
{
    std::vector<TKalenderTermin> Termine;
    // Not empty when the file could not be read; Termine is empty then.
    QString Fehler;
};

// The whole file at once: read, and repeating events expanded for the years
// vonJahr to bisJahr.
TKalender LiesKalender(const QByteArray& inhalt, int vonJahr, int bisJahr);

// Which of Termine are in Liste already (same name, days, times and
// yearly), or before them in Termine; one pass over each.
std::vector<bool> SchonEingetragen(const TAusnahmeListe& Liste,
                                   const std::vector<TKalenderTermin>& Termine);
// Of Gewaehlt, those that are neither in Liste nor before them in Gewaehlt:
// the same event imported twice stays single. One pass over each.
TAusnahmeListe NeueAusnahmen(const TAusnahmeListe& Liste, const TAusnahmeListe& Gewaehlt);
