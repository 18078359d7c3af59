#pragma once
// Events of an iCalendar file (RFC 5545) as exceptions: the summary as the
// name, the start and end as days and times of the local wall clock,
// all-day events as whole days, a plain yearly rule as a yearly exception,
// any other rule as its occurrences in the chosen years.
#include "schedule/Ausnahme.h"

#include <QByteArray>
#include <QString>

struct TKalender
{
    // Ansage is left empty: the caller picks it.
    TAusnahmeListe Termine;
    // Not empty when the file could not be read; Termine is empty then.
    QString Fehler;
};

// Reads the file's contents; repeating events are expanded for the years
// vonJahr to bisJahr.
TKalender LiesKalender(const QByteArray& inhalt, int vonJahr, int bisJahr);
