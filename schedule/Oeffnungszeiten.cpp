/*
 * Builds the week's plan entries from the opening hours in two passes over the days, Monday first.
 * The first pass checks the open days and collects an error for each bad one; if there are any,
 * the plan returns without entries. The second puts days with equal hours into one group and cuts
 * the group's day into adjoining windows from 00:00 to 23:59. Along the way it sets the flags for
 * the announcements those windows use.
 */
#include "schedule/Oeffnungszeiten.h"

namespace {

const char* const TagName[8] = {"",         "Sonntag",    "Montag",  "Dienstag",
                                "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
// Monday first, as the grid shows a week.
constexpr int Reihe[7] = {2, 3, 4, 5, 6, 7, 1};

bool Wochenende(int tag)
{
    return tag == 1 || tag == 7;
}

double Zeit(int minute)
{
    // Read as the plan reads a typed time, so the entry is the one the
    // entry dialog would make.
    return ZeitAusText(QString::asprintf("%02d:%02d", minute / 60, minute % 60));
}

// Takes bis as exclusive and stores the last minute included: 480 to 720 becomes 08:00 to 11:59,
// and 1440 becomes 23:59 rather than an invalid 24:00. Needs von < bis, which the checks in
// OeffnungsPlan ensure.
TEintrag Fenster(const TTage& tage, int von, int bis, const QString& ansage)
{
    TEintrag e;
    e.Tage = tage;
    e.Start = Zeit(von);
    e.Ende = Zeit(bis - 1);
    e.Ansage = ansage;
    return e;
}

} // namespace

TOeffnungsPlan OeffnungsPlan(const TOeffnungszeiten& z)
{
    TOeffnungsPlan p;
    for (int tag : Reihe) {
        const TTagesZeiten& t = z.Tage[size_t(tag)];
        const QString name = QLatin1String(TagName[tag]);
        if (!t.Offen)
            continue;
        // Hours past midnight (Von >= Bis) are refused. The break must lie strictly inside, so
        // that an open window of at least a minute remains on both sides of it.
        if (t.Von < 0 || t.Bis > 1440 || t.Von >= t.Bis)
            p.Fehler << name +
                            QStringLiteral(": Die Schließzeit muss nach der Öffnungszeit liegen!");
        else if (t.Pause &&
                 (t.PauseVon <= t.Von || t.PauseBis >= t.Bis || t.PauseVon >= t.PauseBis))
            p.Fehler << name +
                            QStringLiteral(": Die Pause muss innerhalb der Öffnungszeit liegen!");
    }
    if (!p.Fehler.isEmpty())
        return p;

    // Days with the same hours share their entries; closed days share one
    // per announcement.
    std::array<bool, 8> erledigt{};
    for (int tag : Reihe) {
        if (erledigt[size_t(tag)])
            continue;
        const TTagesZeiten& t = z.Tage[size_t(tag)];
        TTage tage{};
        // A day always matches itself, so the group is never empty. Break times are compared only
        // when there is a break; leftover values in the fields do not split a group.
        for (int andere : Reihe) {
            const TTagesZeiten& a = z.Tage[size_t(andere)];
            const bool gleich =
                t.Offen
                    ? a.Offen && a.Von == t.Von && a.Bis == t.Bis && a.Pause == t.Pause &&
                          (!t.Pause || (a.PauseVon == t.PauseVon && a.PauseBis == t.PauseBis))
                    : !a.Offen && (z.Wochenende.isEmpty() || Wochenende(andere) == Wochenende(tag));
            if (!erledigt[size_t(andere)] && gleich) {
                tage[size_t(andere)] = true;
                erledigt[size_t(andere)] = true;
            }
        }
        if (!t.Offen) {
            // With a weekend announcement set, a closed Wednesday and a closed Saturday give two
            // entries; without one they share a single entry.
            const bool ende = Wochenende(tag) && !z.Wochenende.isEmpty();
            p.Eintraege.push_back(Fenster(tage, 0, 1440, ende ? z.Wochenende : z.Geschlossen));
            (ende ? p.BrauchtWochenende : p.BrauchtGeschlossen) = true;
            continue;
        }
        // A day open from 0 or until 1440 gets no closed window on that side, as it would be
        // empty.
        if (t.Von > 0)
            p.Eintraege.push_back(Fenster(tage, 0, t.Von, z.Geschlossen));
        if (t.Pause) {
            p.Eintraege.push_back(Fenster(tage, t.Von, t.PauseVon, z.Geoeffnet));
            p.Eintraege.push_back(Fenster(tage, t.PauseVon, t.PauseBis, z.Pause));
            p.Eintraege.push_back(Fenster(tage, t.PauseBis, t.Bis, z.Geoeffnet));
            p.BrauchtPause = true;
        } else {
            p.Eintraege.push_back(Fenster(tage, t.Von, t.Bis, z.Geoeffnet));
        }
        p.BrauchtGeoeffnet = true;
        if (t.Bis < 1440)
            p.Eintraege.push_back(Fenster(tage, t.Bis, 1440, z.Geschlossen));
        // Keeps a flag set by an earlier group.
        p.BrauchtGeschlossen = p.BrauchtGeschlossen || t.Von > 0 || t.Bis < 1440;
    }
    return p;
}
