/*
 * Works out on which days and at which milliseconds an exception applies and which one wins where
 * several overlap, and turns dates and moments into text and back. VorkommenAm is the base: it
 * finds the dated range around a day, and GiltZu cuts it by the times of day. AusnahmeAm picks the
 * winner from that, AusnahmenDesTages lists the day's changes of winner, and the searches for the
 * next beginning or end walk those lists day by day. Exceptions are named by their index, so an
 * index holds only while the list is unchanged.
 */
#include "schedule/Ausnahme.h"

#include <QRegularExpression>
#include <algorithm>

// The results in von and bis count only when it returns true; a failed search may leave the last
// range tried in them.
bool TAusnahme::VorkommenAm(const QDate& tag, QDate& von, QDate& bis) const
{
    if (!Von.isValid() || !Bis.isValid() || !tag.isValid() || tag < Von || Bis < Von)
        return false;
    if (!Jaehrlich) {
        von = Von;
        bis = Bis;
        return tag <= Bis;
    }
    // The occurrence of tag's year, or the one begun the year before.
    for (int k = tag.year() - Von.year(); k >= tag.year() - Von.year() - 1 && k >= 0; --k) {
        // A yearly 24.12.2020 to 06.01.2021 asked for 03.01.2024: k = 4 starts on 24.12.2024, too
        // late; k = 3 gives 24.12.2023 to 06.01.2024 and holds the day. Stopping at k = 0 keeps
        // out years before Von.
        von = Von.addYears(k);
        bis = Bis.addYears(k);
        if (von <= tag && tag <= bis)
            return true;
    }
    return false;
}

bool TAusnahme::NaechstesVorkommen(const QDate& heute, QDate& von, QDate& bis) const
{
    if (VorkommenAm(heute, von, bis))
        return true;
    if (!Von.isValid() || !Bis.isValid() || Bis < Von)
        return false;
    if (heute <= Von || !Jaehrlich) {
        von = Von;
        bis = Bis;
        return heute <= Von;
    }
    // Reached only with heute after Von and outside an occurrence, so this year's start may be
    // past: for 10.05.2020 and heute 01.06.2024, k = 4 is over and k = 5 gives 10.05.2025.
    for (int k = heute.year() - Von.year(); k <= heute.year() - Von.year() + 1; ++k) {
        von = Von.addYears(k);
        bis = Bis.addYears(k);
        if (heute <= von)
            return true;
    }
    return false;
}

QString AusnahmenPlatzFehlt(size_t Vorhanden, size_t Neu)
{
    if (Vorhanden + Neu <= size_t(MaxAusnahmen))
        return QString();
    // A full plan gets its own text. Otherwise the rest is named: 32760 present and 10 chosen
    // leave room for 7.
    if (Vorhanden >= size_t(MaxAusnahmen))
        return QStringLiteral("Es sind schon %1 Ausnahmen eingetragen, mehr fasst ein Plan nicht. "
                              "Löschen Sie zuerst Ausnahmen, die nicht mehr gebraucht werden.")
            .arg(MaxAusnahmen);
    return QStringLiteral("Ein Plan fasst höchstens %1 Ausnahmen: Es können nur noch %2 "
                          "eingetragen werden, gewählt sind %3. Wählen Sie weniger aus oder "
                          "löschen Sie zuerst Ausnahmen, die nicht mehr gebraucht werden.")
        .arg(MaxAusnahmen)
        .arg(qulonglong(size_t(MaxAusnahmen) - Vorhanden))
        .arg(qulonglong(Neu));
}

// The start counts, the end does not: on a single day from 08:00 to 12:00, 28800000 applies and
// 43200000 no longer does. Days between the first and the last apply whole.
bool TAusnahme::GiltZu(const QDate& tag, int msDesTages) const
{
    QDate von, bis;
    if (!VorkommenAm(tag, von, bis))
        return false;
    if (tag == von && VonZeit.isValid() && msDesTages < VonZeit.msecsSinceStartOfDay())
        return false;
    if (tag == bis && BisZeit.isValid() && msDesTages >= BisZeit.msecsSinceStartOfDay())
        return false;
    return true;
}

// Compares the day's bounds instead of asking GiltZu for a moment. An end at 00:00 on the last day
// gives 0 < 0, so that day does not count.
bool TAusnahme::GiltAm(const QDate& tag) const
{
    QDate von, bis;
    if (!VorkommenAm(tag, von, bis))
        return false;
    const int ab = tag == von && VonZeit.isValid() ? VonZeit.msecsSinceStartOfDay() : 0;
    const int vor = tag == bis && BisZeit.isValid() ? BisZeit.msecsSinceStartOfDay() : 86400000;
    return ab < vor;
}

bool TAusnahme::Vorbei(const QDate& heute) const
{
    if (Jaehrlich)
        return !Von.isValid() || !Bis.isValid();
    return !Von.isValid() || !Bis.isValid() || Bis < heute;
}

int AusnahmeAm(const TAusnahmeListe& Ausnahmen, const QDate& tag, int msDesTages)
{
    // Counts down in int, since an unsigned index would never fall below 0.
    for (int i = int(Ausnahmen.size()) - 1; i >= 0; --i)
        if (Ausnahmen[size_t(i)].GiltZu(tag, msDesTages))
            return i;
    return -1;
}

// Exception 0 for the whole day and a later exception 1 from 08:00 to 12:00 give the bounds 0,
// 28800000 and 43200000, and the winners 0, 1, 0.
std::vector<TAusnahmeAbschnitt> AusnahmenDesTages(const TAusnahmeListe& Ausnahmen, const QDate& tag)
{
    // The winner can change only where a range starts or ends in the day.
    std::vector<int> grenzen{0};
    for (const TAusnahme& a : Ausnahmen) {
        QDate von, bis;
        if (!a.VorkommenAm(tag, von, bis))
            continue;
        if (tag == von && a.VonZeit.isValid())
            grenzen.push_back(a.VonZeit.msecsSinceStartOfDay());
        if (tag == bis && a.BisZeit.isValid())
            grenzen.push_back(a.BisZeit.msecsSinceStartOfDay());
    }
    std::sort(grenzen.begin(), grenzen.end());
    std::vector<TAusnahmeAbschnitt> abschnitte;
    for (const int ab : grenzen) {
        const int a = AusnahmeAm(Ausnahmen, tag, ab);
        // Bounds that coincide or change nothing start no new stretch, which keeps neighbours
        // different.
        if (abschnitte.empty() || abschnitte.back().Ausnahme != a)
            abschnitte.push_back({ab, a});
    }
    return abschnitte;
}

int AusnahmeIm(const std::vector<TAusnahmeAbschnitt>& tag, int msDesTages)
{
    int a = -1;
    for (const TAusnahmeAbschnitt& x : tag) {
        if (x.Ab > msDesTages)
            break;
        a = x.Ausnahme;
    }
    return a;
}

TAusnahmeBeginn NaechsteAusnahme(const TAusnahmeListe& Ausnahmen, const QDate& tag, int msDesTages,
                                 int tage)
{
    // Follows the winner just before each stretch, so one running on past midnight is not taken
    // for a beginning, while the same one returning after a gap is.
    int vorher = AusnahmeAm(Ausnahmen, tag, msDesTages);
    QDate d = tag;
    for (int n = 0; n <= tage && d.isValid(); ++n, d = d.addDays(1))
        for (const TAusnahmeAbschnitt& x : AusnahmenDesTages(Ausnahmen, d)) {
            if (n == 0 && x.Ab <= msDesTages)
                continue;
            if (x.Ausnahme >= 0 && x.Ausnahme != vorher)
                return {x.Ausnahme, {d, x.Ab}};
            vorher = x.Ausnahme;
        }
    return {};
}

TTagUndZeit AusnahmeEnde(const TAusnahmeListe& Ausnahmen, int i, const QDate& tag, int msDesTages)
{
    if (i < 0 || AusnahmeAm(Ausnahmen, tag, msDesTages) != i)
        return {};
    QDate d = tag;
    // The bound ends the search for exceptions that keep winning. A later one in the list that
    // covers i ends it too, even if i's own range runs on.
    for (int n = 0; n < 3660 && d.isValid(); ++n, d = d.addDays(1))
        for (const TAusnahmeAbschnitt& x : AusnahmenDesTages(Ausnahmen, d))
            if ((n > 0 || x.Ab > msDesTages) && x.Ausnahme != i)
                return {d, x.Ab};
    return {};
}

int AbgelaufeneEntfernen(TAusnahmeListe& Ausnahmen, const QDate& heute)
{
    // The remaining ones keep their order, on which the precedence of overlapping ranges rests.
    return int(std::erase_if(Ausnahmen, [&](const TAusnahme& a) { return a.Vorbei(heute); }));
}

QString DatumAlsText(const QDate& datum)
{
    if (!datum.isValid())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(datum.day(), 2, 10, QLatin1Char('0'))
        .arg(datum.month(), 2, 10, QLatin1Char('0'))
        .arg(datum.year(), 4, 10, QLatin1Char('0'));
}

QDate DatumAusText(const QString& text, bool& ok)
{
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    QDate d;
    if (m.hasMatch())
        d = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    ok = d.isValid();
    return d;
}

// Seconds are dropped: 14:05:59 becomes 14:05 and reads back as 14:05:00.
QString ZeitpunktAlsText(const QDateTime& zeitpunkt)
{
    if (!zeitpunkt.isValid())
        return QString();
    const QTime t = zeitpunkt.time();
    return DatumAlsText(zeitpunkt.date()) + QStringLiteral(" %1:%2")
                                                .arg(t.hour(), 2, 10, QLatin1Char('0'))
                                                .arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QDateTime ZeitpunktAusText(const QString& text, bool& ok)
{
    static const QRegularExpression form(QStringLiteral("^(\\S+)\\s+([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    ok = false;
    if (!m.hasMatch())
        return QDateTime();
    bool datumOk = false;
    const QDate d = DatumAusText(m.captured(1), datumOk);
    const QTime t(m.captured(2).toInt(), m.captured(3).toInt());
    if (!datumOk || !t.isValid())
        return QDateTime();
    const QDateTime z(d, t);
    // Qt moves a time inside the gap of a clock change; such a time was
    // never written by us.
    if (!z.isValid() || z.date() != d || z.time() != t)
        return QDateTime();
    ok = true;
    return z;
}
