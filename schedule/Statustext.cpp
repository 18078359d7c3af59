/*
 * Words the status line and its tooltip from decisions made elsewhere. StatusLage gathers what the
 * target holds, what applies now and the next change for one clock sample; Statustext turns that
 * into text, with bare file names in the line and full paths in the tooltip. MarkiereFormate then
 * works on the finished text and puts problems in front through ProblemVorn, which relies on the
 * text starting with the problems already recorded. The plan passed along must be the one the
 * situation was decided from, because winners and exceptions are indexes into its lists.
 */
#include "schedule/Statustext.h"

#include "schedule/Feiertage.h"
#include "schedule/Klangbefund.h"
#include "schedule/Original.h"
#include "schedule/Sofortende.h"

#include <QFileInfo>
#include <cmath>

namespace {

QString Name(const QString& pfad)
{
    // A path ending in a slash has no file name; the path itself is shown then.
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

const QString KeineAnsage = QStringLiteral("keine Ansage des Plans (Zieldatei bleibt unverändert)");

const char* const Kurztage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// "Mo 08:00"; an end a week or more away also gets its date: "Mo 11.01. 08:00".
QString EndeAlsText(const QDateTime& ende, const QDate& heute)
{
    // Qt counts Monday as 1 and Sunday as 7, hence the - 1. An invalid date gives 0, so ende must
    // be valid.
    QString t = QLatin1String(Kurztage[ende.date().dayOfWeek() - 1]) + u' ';
    // Seven days on, the weekday's name comes round again: seen from Mo 04.01., So 10.01. stays
    // "So" but Mo 11.01. gets its date. Without a valid heute the date is added too.
    if (!heute.isValid() || ende.date() >= heute.addDays(7))
        t += ende.date().toString(QStringLiteral("dd.MM.")) + u' ';
    return t + ende.time().toString(QStringLiteral("hh:mm")) + QStringLiteral(" Uhr");
}

// The next change's moment; a week ahead it would read as today's.
QString NaechsterAlsText(const TStatusLage& l)
{
    const QDateTime wann = DateTimeOf(Zeitpunkt(l.Naechster.Wann));
    const QDate heute = Zeitpunkt(l.Moment).Date;
    // Zeitpunkt gives a date only to a moment with a week; without one, weekday and time have to
    // do.
    if (wann.isValid() && heute.isValid() && wann.date() >= heute.addDays(7))
        return EndeAlsText(wann, heute);
    return MomentAlsText(l.Naechster.Wann) + QStringLiteral(" Uhr");
}

// What holds the weekly plan back now, in words: the switch-now or the
// exception of the day. Empty when the weekly plan decides.
QString Vorrangtext(const TPlanSicht& plan, const TStatusLage& l, bool pfade)
{
    const TEntscheidung& d = l.Jetzt;
    const QString ansage = pfade ? d.Vorrang : Name(d.Vorrang);
    const QDate heute = Zeitpunkt(l.Moment).Date;
    if (d.Grund == TGrund::Sofort) {
        const QDateTime bis = SofortBis(plan, l.Moment.Sekunde);
        return QStringLiteral("Sofortansage ") + ansage + QStringLiteral(" bis ") +
               (bis.isValid() ? EndeAlsText(bis, heute)
                              : QStringLiteral("zum nächsten Wechsel des Plans"));
    }
    if (d.Grund == TGrund::Ausnahme && d.Ausnahme >= 0) {
        const TAusnahme& a = plan.Ausnahmen()[size_t(d.Ausnahme)];
        const TClockSample jetzt = Zeitpunkt(l.Moment);
        // Time is a fraction of the day, so 0.5 gives 43200000 ms; rounding keeps a value just
        // under a whole millisecond from slipping to the one before. The end is exclusive: Tag
        // 11.01. with Ms 0 reads "bis 10.01.".
        const TTagUndZeit ende = AusnahmeEnde(plan.Ausnahmen(), d.Ausnahme, heute,
                                              int(std::lround(jetzt.Time * 86400000.0)));
        // A name read from an old or edited file may be empty.
        QString t = QStringLiteral("Ausnahme");
        if (!a.Name.isEmpty())
            t += u' ' + a.Name;
        // Whole days name their last day, a part of one the time it ends.
        if (ende.Tag.isValid() && ende.Ms == 0)
            t += QStringLiteral(" bis ") + ende.Tag.addDays(-1).toString(QStringLiteral("dd.MM."));
        else if (ende.Tag.isValid())
            t += QStringLiteral(" bis ") + ende.Tag.toString(QStringLiteral("dd.MM. ")) +
                 QTime::fromMSecsSinceStartOfDay(ende.Ms).toString(QStringLiteral("hh:mm")) +
                 QStringLiteral(" Uhr");
        return t + QStringLiteral(": ") + ansage;
    }
    return QString();
}

} // namespace

QString MomentAlsText(const TMoment& m)
{
    const TClockSample s = Zeitpunkt(m);
    TTage tag{};
    // DayOfWeek runs from 1 for Sunday to 7 for Saturday. A set holding just this day lets
    // TageAlsText supply the name.
    tag[size_t(s.DayOfWeek)] = true;
    return TageAlsText(tag) + u' ' + ZeitAlsText(s.Time);
}

TStatusLage StatusLage(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt,
                       const QString& fehlkopie, const QString& fehlgrund)
{
    TStatusLage l;
    l.Ziel = plan.Ziel();
    l.Stand = stand;
    l.Fehlkopie = fehlkopie;
    l.Fehlgrund = fehlgrund;
    l.Moment = MomentAus(jetzt);
    // Without a target nothing is decided, and Naechster keeps its Minuten of -1, which reads as
    // no change.
    if (!plan.Ziel().isEmpty()) {
        l.Jetzt = Entscheide(plan, stand, jetzt);
        l.Naechster = NaechsterWechsel(plan, stand, l.Moment);
    }
    return l;
}

QString FehlgrundText(const QString& grund)
{
    return grund.isEmpty() ? QString() : QStringLiteral(" (") + grund + QLatin1Char(')');
}

// The first case that applies wins: no target, failed copy, foreign content, then the normal line.
// The first three return early, so the note about replaced foreign content appears only on the
// normal line.
TStatus Statustext(const TPlanSicht& plan, const TStatusLage& l)
{
    TStatus s;
    if (l.Ziel.isEmpty()) {
        s.Text = QStringLiteral("Keine Zieldatei gewählt");
        s.Tooltip = s.Text;
        return s;
    }
    const QString zielTipp = QStringLiteral("Zieldatei: ") + l.Ziel;
    if (!l.Fehlkopie.isEmpty()) {
        const QString grund = FehlgrundText(l.Fehlgrund);
        // The two-argument arg fills both places in one pass, so a file name that itself contains
        // "%2" stays as it is.
        s.Text = QStringLiteral("Kopie von %1 fehlgeschlagen%2 – neuer Versuch jede Minute")
                     .arg(Name(l.Fehlkopie), grund);
        s.Tooltip =
            QStringLiteral("Kopie von %1 fehlgeschlagen%2\n").arg(l.Fehlkopie, grund) + zielTipp;
        // The whole line is the problem here, so ProblemVorn finds no rest and puts later problems
        // after it.
        s.Problem = s.Text;
        return s;
    }
    // Another program's content stays until the next tick puts the plan's
    // back (or, where nothing applies, until the plan changes); say when.
    if (l.Stand.Fremd) {
        const QString fremd = QStringLiteral("Zieldatei von einem anderen Programm geändert");
        s.Text = fremd + QStringLiteral(" – nächster Wechsel ");
        s.Tooltip = zielTipp + u'\n' + fremd + QStringLiteral("\nnächster Wechsel ");
        // Minuten is -1 when the walk found no change within its week of 10080 minutes; Wann and
        // Ansage mean nothing then.
        if (l.Naechster.Minuten >= 0) {
            const QString ab = QStringLiteral("ab ") + NaechsterAlsText(l) + QStringLiteral(": ");
            s.Text += ab + Name(l.Naechster.Ansage);
            s.Tooltip += ab + l.Naechster.Ansage;
        } else {
            s.Text += QStringLiteral("nicht in Sicht");
            s.Tooltip += QStringLiteral("nicht in Sicht");
        }
        return s;
    }
    // What the target holds from our own copy, and whether an entry that
    // applies now is what puts it there.
    const QString& haelt = l.Stand.Haelt;
    const QString vorrang = Vorrangtext(plan, l, false);
    QString jetzt, jetztTipp;
    // A switch-now or exception words the line alone; jetzt and jetztTipp stay empty and are not
    // used below.
    if (!vorrang.isEmpty()) {
        s.Text = vorrang;
        s.Tooltip = zielTipp + u'\n' + Vorrangtext(plan, l, true);
    } else if (haelt.isEmpty()) {
        jetzt = KeineAnsage;
        jetztTipp = KeineAnsage;
    } else {
        const int w = l.Jetzt.Gewinner;
        QString warum = QStringLiteral("bleibt");
        // The winner's days and time are given as the reason only if its announcement is what the
        // target really holds. Otherwise the content merely stays, and naming the entry would be
        // false.
        if (l.Jetzt.Grund == TGrund::Eintrag && w >= 0 && plan.Ansage(w) == haelt) {
            const TEintrag& e = *plan.Eintraege()[size_t(w)];
            warum = TageAlsText(e.Tage) + u' ' + UhrzeitText(e);
        }
        jetzt = Name(haelt) + QStringLiteral(" (") + warum + u')';
        jetztTipp = haelt + QStringLiteral(" (") + warum + u')';
    }
    if (vorrang.isEmpty()) {
        s.Text = QStringLiteral("Jetzt: ") + jetzt;
        s.Tooltip = zielTipp + QStringLiteral("\nJetzt: ") + jetztTipp;
    }
    // The next exception for a public holiday within two weeks, named; when
    // it is the next change itself, in its place.
    const TClockSample probe = Zeitpunkt(l.Moment);
    TAusnahmeBeginn feiertag;
    if (probe.Date.isValid()) {
        const QDate bis = probe.Date.addDays(14);
        TTagUndZeit ab{probe.Date, int(std::lround(probe.Time * 86400000.0))};
        for (;;) {
            // Exceptions that are no public holiday are passed over by searching on from their
            // start, with the horizon fixed: from 01.01. it is 15.01., and after a hit on 05.01.
            // ten days remain. The loop ends only because each beginning found lies after the
            // moment given; one equal to it would repeat for ever.
            feiertag = NaechsteAusnahme(plan.Ausnahmen(), ab.Tag, ab.Ms, int(ab.Tag.daysTo(bis)));
            if (feiertag.Ausnahme < 0 ||
                IstFeiertag(feiertag.Ab.Tag, plan.Ausnahmen()[size_t(feiertag.Ausnahme)].Name))
                break;
            ab = feiertag.Ab;
        }
    }
    QString feiertagText, feiertagTipp;
    if (feiertag.Ausnahme >= 0) {
        const TAusnahme& a = plan.Ausnahmen()[size_t(feiertag.Ausnahme)];
        const QDateTime ab(feiertag.Ab.Tag, QTime::fromMSecsSinceStartOfDay(feiertag.Ab.Ms));
        const QString vorn = QStringLiteral("Feiertag ") + a.Name + QStringLiteral(" ab ") +
                             EndeAlsText(ab, probe.Date) + QStringLiteral(": ");
        feiertagText = vorn + Name(a.Ansage);
        feiertagTipp = vorn + a.Ansage;
    }
    // Days are compared, not moments, because Wann is a tick: an exception from 00:00 is seen at
    // 00:00:30 when ticks come at second 30. The day is needed besides the index, since one
    // exception may begin more than once.
    const bool derselbe = feiertag.Ausnahme >= 0 && l.Naechster.Minuten >= 0 &&
                          l.Naechster.Grund == TGrund::Ausnahme &&
                          l.Naechster.Ausnahme == feiertag.Ausnahme &&
                          Zeitpunkt(l.Naechster.Wann).Date == feiertag.Ab.Tag;
    if (l.Naechster.Minuten >= 0 && !derselbe) {
        const QString ab = QStringLiteral("ab ") + NaechsterAlsText(l) + QStringLiteral(": ");
        s.Text += QStringLiteral(" · ") + ab + Name(l.Naechster.Ansage);
        s.Tooltip += u'\n' + ab + l.Naechster.Ansage;
    }
    if (!feiertagText.isEmpty()) {
        s.Text += QStringLiteral(" · ") + feiertagText;
        s.Tooltip += u'\n' + feiertagTipp;
    }
    // First, so that the line's width does not cut it off.
    if (l.FremdErsetzt) {
        const QString war = QStringLiteral("Zieldatei war von einem anderen Programm geändert");
        // Problem is still empty here, so problems added later go in front of this note as well.
        s.Text = war + QStringLiteral(" · ") + s.Text;
        s.Tooltip = war + u'\n' + s.Tooltip;
    }
    return s;
}

void ProblemVorn(TStatus& s, const QString& problem)
{
    // Works only while Text starts with Problem: the old problems are cut off by their length and
    // written again with the new one behind them.
    const QString rest = s.Text.mid(s.Problem.size());
    s.Problem = s.Problem.isEmpty() ? problem : s.Problem + QStringLiteral(" · ") + problem;
    // The rest brings its own separator from the second problem on. "Jetzt: a.wav" first becomes
    // "falsches Format: a.wav · Jetzt: a.wav"; for the next problem the rest is " · Jetzt: a.wav"
    // and gets no second dot.
    s.Text = s.Problem + (rest.isEmpty() || rest.startsWith(QStringLiteral(" · "))
                              ? rest
                              : QStringLiteral(" · ") + rest);
}

bool MarkiereFormate(TStatus& Status, const TPlanSicht& Plan, const TStatusLage& Lage,
                     const TTonformat& Referenz, bool Hinweis)
{
    if (Lage.Ziel.isEmpty())
        return false;
    const bool pruefbar = Referenz.Bekannt();
    if (!pruefbar) {
        // Appended at the end, so that Text still starts with Problem for the calls of ProblemVorn
        // below.
        if (Hinweis)
            Status.Text += QStringLiteral(" · Format nicht prüfbar");
        Status.Tooltip += QStringLiteral("\nDas Format des Anrufbeantworters ist unbekannt (keine "
                                         "Datei %1): die Ansagen werden nicht geprüft.")
                              .arg(OriginalPfad(Lage.Ziel));
    }
    QStringList ansagen{Lage.Stand.Haelt, Lage.Jetzt.Vorrang, Lage.Naechster.Ansage};
    // Placed second, so names are listed as held, due by the weekly plan, due by precedence, next.
    // Gewinner is -1 without a winner.
    if (Lage.Jetzt.Gewinner >= 0 && Lage.Jetzt.Gewinner < Plan.Anzahl())
        ansagen.insert(1, Plan.Ansage(Lage.Jetzt.Gewinner));
    QStringList gesehen, namen, klangNamen, gruende;
    bool haeltFalsch = false;
    auto merke = [&](QStringList& liste, const QString& a, const QString& grund) {
        // Called for format and sound alike, so either fault in the held announcement makes the
        // result true.
        if (a == Lage.Stand.Haelt)
            haeltFalsch = true;
        const QString name = QFileInfo(a).fileName();
        // Files of the same name in different folders appear once in the line, but each keeps its
        // reason with the full path in the tooltip.
        if (!liste.contains(name))
            liste << name;
        gruende << a + QStringLiteral(": ") + grund;
    };
    for (const QString& a : ansagen) {
        // Empty means nothing held, no precedence or no next change. One file often fills several
        // roles and is checked once.
        if (a.isEmpty() || gesehen.contains(a))
            continue;
        gesehen << a;
        if (pruefbar) {
            const TFormatBefund b = PruefeAnsage(a, Referenz);
            if (b.Falsch())
                merke(namen, a, b.Grund);
        }
        const TKlangBefund k = PruefeKlang(a);
        if (k.Problem())
            merke(klangNamen, a, k.Grund());
    }
    // Format goes before sound, because ProblemVorn adds each problem behind those already there.
    if (!namen.isEmpty())
        ProblemVorn(Status, QStringLiteral("falsches Format: ") + namen.join(QStringLiteral(", ")));
    if (!klangNamen.isEmpty())
        ProblemVorn(Status,
                    QStringLiteral("Klangproblem: ") + klangNamen.join(QStringLiteral(", ")));
    if (!gruende.isEmpty())
        Status.Tooltip += u'\n' + gruende.join(u'\n');
    return haeltFalsch;
}
