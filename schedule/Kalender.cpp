/*
 * Turns the bytes of an iCalendar file into exceptions, or into one error message that names a
 * line. The text is read twice: Zeilen and Pruefe check its form and remember where each event
 * starts, then libical parses the same bytes for the values. LiesKalender walks the events in file
 * order, converts their moments with Ortszeit and lets Zeitraum turn start and end into days and
 * times. The check has to come first, because its line numbers are what later errors about an
 * event point to.
 */
#include "schedule/Kalender.h"

#include "platform/core/Text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <libical/ical.h>
#include <memory>

namespace {

struct TZeile
{
    QString Text; // unfolded
    int Nummer;   // where it starts in the file, from 1
};

// Content lines with their folds undone, blank lines dropped.
std::vector<TZeile> Zeilen(const QString& text)
{
    std::vector<TZeile> z;
    const QStringList roh = text.split(u'\n');
    for (int i = 0; i < roh.size(); ++i) {
        QString l = roh[i];
        if (l.endsWith(u'\r'))
            l.chop(1);
        // A line that begins with a blank or tab continues the one before; only that one character
        // is dropped, so "SUMMARY:Feri" and " en" join to "SUMMARY:Ferien". The joined line keeps
        // the number of its first part.
        if (!z.empty() && (l.startsWith(u' ') || l.startsWith(u'\t')))
            z.back().Text += l.mid(1);
        else if (!l.trimmed().isEmpty())
            z.push_back({l, i + 1});
    }
    return z;
}

QString Fehler(const TZeile& z, const QString& was)
{
    QString zeile = z.Text.trimmed();
    // 57 characters and three dots keep the quoted line at 60.
    if (zeile.size() > 60)
        zeile = zeile.left(57) + QStringLiteral("...");
    return QStringLiteral("Die Kalenderdatei ist fehlerhaft: %1 in Zeile %2:\n%3")
        .arg(was)
        .arg(z.Nummer)
        .arg(zeile);
}

// The form of every line and the nesting of the components; per event the
// lines of its BEGIN and of its start.
struct TPruefung
{
    QString Fehler;
    std::vector<TZeile> Ereignisse;
    std::vector<TZeile> Starts;
};

// Stops at the first error. Starts gets one entry per BEGIN:VEVENT in file order, so that
// LiesKalender can index it with its own count of events.
TPruefung Pruefe(const std::vector<TZeile>& zeilen)
{
    // A name, parameters with comma-separated values, then the colon; what follows the colon is
    // not looked at. A parameter value may hold a colon or semicolon only between quotes.
    static const QRegularExpression form(QStringLiteral(
        "^[A-Za-z0-9-]+(;[A-Za-z0-9-]+=(\"[^\"]*\"|[^\";:,]*)(,(\"[^\"]*\"|[^\";:,]*))*)*:"));
    TPruefung p;
    QStringList offen;
    if (zeilen.empty() || zeilen.front().Text.trimmed().compare(QStringLiteral("BEGIN:VCALENDAR"),
                                                                Qt::CaseInsensitive) != 0) {
        p.Fehler = zeilen.empty()
                       ? QStringLiteral("Die Datei ist leer und kein Kalender.")
                       : Fehler(zeilen.front(), QStringLiteral("BEGIN:VCALENDAR erwartet"));
        return p;
    }
    for (const TZeile& z : zeilen) {
        if (!form.match(z.Text).hasMatch()) {
            p.Fehler = Fehler(z, QStringLiteral("unlesbare Zeile"));
            return p;
        }
        const QString name = z.Text.section(u':', 0, 0).section(u';', 0, 0).toUpper();
        const QString wert = z.Text.section(u':', 1).trimmed().toUpper();
        if (name == QStringLiteral("BEGIN")) {
            offen << wert;
            if (wert == QStringLiteral("VEVENT")) {
                p.Ereignisse.push_back(z);
                p.Starts.push_back(z);
            }
        } else if (name == QStringLiteral("END")) {
            // END has to close the innermost open component, so crossed pairs are refused as well
            // as surplus ones.
            if (offen.isEmpty() || offen.last() != wert) {
                p.Fehler = Fehler(z, QStringLiteral("END ohne passendes BEGIN"));
                return p;
            }
            offen.removeLast();
        } else if (name == QStringLiteral("DTSTART") &&
                   offen.value(offen.size() - 1) == QStringLiteral("VEVENT")) {
            // Replaces the BEGIN line noted for this event. Only a DTSTART directly inside a
            // VEVENT gets here, not one in a time zone's STANDARD or DAYLIGHT part; with nothing
            // open, value(-1) gives an empty string and no match.
            p.Starts.back() = z;
        }
    }
    if (!offen.isEmpty())
        p.Fehler =
            Fehler(zeilen.back(), QStringLiteral("END:") + offen.last() + QStringLiteral(" fehlt"));
    return p;
}

// Deleter for the unique_ptr in LiesKalender: it frees the parsed tree on every return, early ones
// included.
struct TKomponente
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

// An event's moment as date and time of the local wall clock.
struct TOrtszeit
{
    QDate Tag;
    QTime Zeit; // null for a date
};

// A null or invalid time gives an invalid Tag, which the callers take as "missing". Seconds are
// dropped. The conversion can move the day: on a clock one hour ahead of UTC, 23:30 UTC on 31
// December becomes 00:30 on 1 January.
TOrtszeit Ortszeit(const icaltimetype& t)
{
    TOrtszeit o;
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return o;
    if (t.is_date) {
        o.Tag = QDate(t.year, t.month, t.day);
        return o;
    }
    // UTC and zoned times to the local clock; floating ones as they are.
    if (icaltime_is_utc(t) || t.zone) {
        const QDateTime lokal = QDateTime::fromSecsSinceEpoch(qint64(
            icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone())));
        o.Tag = lokal.date();
        o.Zeit = QTime(lokal.time().hour(), lokal.time().minute());
        return o;
    }
    o.Tag = QDate(t.year, t.month, t.day);
    o.Zeit = QTime(t.hour, t.minute);
    return o;
}

// From start to end (the end itself excluded) as an exception's days and
// times; false when nothing is left of it.
bool Zeitraum(const TOrtszeit& von, const TOrtszeit& bis, TAusnahme& a)
{
    if (!von.Tag.isValid())
        return false;
    a.Von = von.Tag;
    // A start at midnight is stored as no time, that is, from the beginning of the day.
    a.VonZeit = von.Zeit.isValid() && von.Zeit != QTime(0, 0) ? von.Zeit : QTime();
    if (!bis.Tag.isValid()) {
        // An all-day event without an end is that day; a moment is nothing.
        a.Bis = von.Tag;
        return !von.Zeit.isValid();
    }
    // The end is exclusive, so an end at midnight or a bare date means the day before, whole.
    // Dates 24 to 27 December give 24 to 26; 20:00 to 00:00 gives one day with VonZeit 20:00 and
    // no BisZeit.
    if (!bis.Zeit.isValid() || bis.Zeit == QTime(0, 0)) {
        a.Bis = bis.Tag.addDays(-1);
        a.BisZeit = QTime();
    } else {
        a.Bis = bis.Tag;
        a.BisZeit = bis.Zeit;
    }
    if (a.Bis < a.Von)
        return false;
    return !(a.Von == a.Bis && a.VonZeit.isValid() && a.BisZeit.isValid() &&
             a.BisZeit <= a.VonZeit);
}

// A rule that says nothing but "every year".
bool NurJaehrlich(const icalrecurrencetype& r)
{
    // In libical an unused by-list has ICAL_RECURRENCE_ARRAY_MAX in its first place. FREQ=YEARLY
    // alone passes; with COUNT, UNTIL or BYMONTH added it does not, and LiesKalender expands it
    // instead.
    return r.freq == ICAL_YEARLY_RECURRENCE && r.interval <= 1 && r.count == 0 &&
           icaltime_is_null_time(r.until) && r.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           r.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           r.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           r.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           r.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX &&
           r.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

} // namespace

TKalender LiesKalender(const QByteArray& inhalt, int vonJahr, int bisJahr)
{
    TKalender k;
    const std::vector<TZeile> zeilen = Zeilen(QString::fromUtf8(inhalt));
    const TPruefung pruefung = Pruefe(zeilen);
    if (!pruefung.Fehler.isEmpty()) {
        k.Fehler = pruefung.Fehler;
        return k;
    }
    const std::unique_ptr<icalcomponent, TKomponente> kalender(
        icalparser_parse_string(inhalt.constData()));
    // A file with several calendars side by side ends here too, since libical wraps them in a root
    // of another kind.
    if (!kalender || icalcomponent_isa(kalender.get()) != ICAL_VCALENDAR_COMPONENT) {
        k.Fehler = Fehler(zeilen.front(), QStringLiteral("kein Kalender"));
        return k;
    }
    size_t nr = 0;
    for (icalcomponent* e =
             icalcomponent_get_first_component(kalender.get(), ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(kalender.get(), ICAL_VEVENT_COMPONENT), ++nr) {
        const TZeile& ort = nr < pruefung.Starts.size() ? pruefung.Starts[nr] : zeilen.front();
        // libical marks what it could not read inside the event.
        if (icalproperty* x = icalcomponent_get_first_property(e, ICAL_XLICERROR_PROPERTY)) {
            // Events already collected are thrown away, so an error never comes with half a list.
            k.Termine.clear();
            k.Fehler = Fehler(ort, QStringLiteral("unlesbarer Wert (%1)")
                                       .arg(QString::fromUtf8(icalproperty_get_xlicerror(x))));
            return k;
        }
        const icaltimetype start = icalcomponent_get_dtstart(e);
        const TOrtszeit von = Ortszeit(start);
        if (!von.Tag.isValid()) {
            k.Termine.clear();
            k.Fehler = Fehler(ort, QStringLiteral("Beginn fehlt oder ist unlesbar"));
            return k;
        }
        const icaltimetype ende = icalcomponent_get_dtend(e);
        TAusnahme a;
        // The settings file keeps the name between quotes, in one line.
        a.Name = CutText(QString::fromUtf8(icalcomponent_get_summary(e)).simplified(),
                         MaxTextLength - 2);
        if (a.Name.isEmpty())
            a.Name = QStringLiteral("Termin");
        icalproperty* regel = icalcomponent_get_first_property(e, ICAL_RRULE_PROPERTY);
        if (!regel) {
            if (Zeitraum(von, Ortszeit(ende), a))
                k.Termine.push_back(a);
            continue;
        }
        const icalrecurrencetype r = icalproperty_get_rrule(regel);
        if (NurJaehrlich(r)) {
            a.Jaehrlich = true;
            // A yearly exception has to end before its next start: from 24 December it may last
            // until 23 December of the following year. Longer ones are left out without an error.
            // The chosen years do not limit this kind, nor single events.
            if (Zeitraum(von, Ortszeit(ende), a) && a.Bis < a.Von.addYears(1))
                k.Termine.push_back(a);
            continue;
        }
        // Other rules: each occurrence in the chosen years, with the
        // event's length.
        const int dauer = icaldurationtype_as_int(icaltime_subtract(ende, start));
        // Occurrences taken out (EXDATE), by their day and time.
        std::vector<TOrtszeit> ausser;
        for (icalproperty* x = icalcomponent_get_first_property(e, ICAL_EXDATE_PROPERTY); x;
             x = icalcomponent_get_next_property(e, ICAL_EXDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_exdate(x);
            // An EXDATE that carries no zone is read in the zone of the start; otherwise it would
            // count as local time and miss the occurrence it takes out.
            if (!t.zone && !icaltime_is_utc(t))
                t.zone = start.zone;
            ausser.push_back(Ortszeit(t));
        }
        icalrecur_iterator* it = icalrecur_iterator_new(r, start);
        if (!it) {
            k.Termine.clear();
            k.Fehler = Fehler(ort, QStringLiteral("unlesbare Wiederholung"));
            return k;
        }
        // A rule without an end is stopped by bisJahr. The limit of 10000 counts the entries of
        // all events together. Years are those of the event's own time, before conversion, and an
        // occurrence belongs to the year it starts in.
        for (icaltimetype t = icalrecur_iterator_next(it);
             !icaltime_is_null_time(t) && t.year <= bisJahr && k.Termine.size() < 10000;
             t = icalrecur_iterator_next(it)) {
            const TOrtszeit wann = Ortszeit(t);
            if (t.year < vonJahr ||
                std::any_of(ausser.begin(), ausser.end(), [&](const TOrtszeit& x) {
                    // An EXDATE that is only a date has no Zeit and takes out each occurrence of
                    // that day.
                    return x.Tag == wann.Tag && (x.Zeit.isNull() || x.Zeit == wann.Zeit);
                }))
                continue;
            icaltimetype tEnde = t;
            const bool hatEnde = !icaltime_is_null_time(ende);
            if (hatEnde)
                tEnde = icaltime_add(t, icaldurationtype_from_int(dauer));
            TAusnahme n = a;
            if (Zeitraum(Ortszeit(t), hatEnde ? Ortszeit(tEnde) : TOrtszeit(), n))
                k.Termine.push_back(n);
        }
        icalrecur_iterator_free(it);
    }
    return k;
}
