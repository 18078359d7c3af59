#pragma once
// Office hours as plan entries: what the assistant for opening hours writes,
// so that every minute of the week has its announcement.
#include "schedule/Eintrag.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// One weekday's hours in minutes of the day. Bis and PauseBis are the
// minutes at which the office closes or reopens (exclusive), as a door
// sign gives them: 08:00 to 18:00 is open up to and with 17:59.
struct TTagesZeiten
{
    bool Offen = false; // false: closed all day
    int Von = 8 * 60, Bis = 18 * 60;
    bool Pause = false;
    int PauseVon = 12 * 60, PauseBis = 13 * 60;

    bool operator==(const TTagesZeiten&) const = default;
};

struct TOeffnungszeiten
{
    // Indexed as TTage: 1 Sunday ... 7 Saturday; index 0 is unused.
    std::array<TTagesZeiten, 8> Tage{};
    QString Geoeffnet, Pause, Geschlossen;
    // Saturdays and Sundays closed all day; empty: Geschlossen.
    QString Wochenende;
};

struct TOeffnungsPlan
{
    std::vector<TEintrag> Eintraege;
    // What keeps the hours from becoming entries, one text each; the
    // entries are empty then.
    QStringList Fehler;
    // The announcement fields whose file the entries use.
    bool BrauchtGeoeffnet = false, BrauchtPause = false, BrauchtGeschlossen = false,
         BrauchtWochenende = false;
};

// The entries for these hours, in weekday order (Monday first): for each
// group of days with the same hours the closed morning, open, break, open
// and closed evening windows with times as the plan writes them (08:00-11:59,
// 12:00-12:59, ...); days closed all day one entry 00:00-23:59 per
// announcement.
TOeffnungsPlan OeffnungsPlan(const TOeffnungszeiten& z);
