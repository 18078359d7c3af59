#include "schedule/Statustext.h"

#include <QFileInfo>

namespace {

QString Name(const QString& pfad)
{
    const QString n = QFileInfo(pfad).fileName();
    return n.isEmpty() ? pfad : n;
}

const QString KeineAnsage = QStringLiteral("keine Ansage des Plans (Zieldatei bleibt unverändert)");

} // namespace

QString MomentAlsText(const TMoment& m)
{
    const TClockSample s = Zeitpunkt(m);
    TTage tag{};
    tag[size_t(s.DayOfWeek)] = true;
    return TageAlsText(tag) + u' ' + ZeitAlsText(s.Time);
}

TStatusLage StatusLage(const TPlanSicht& plan, const TZielStand& stand, const TClockSample& jetzt,
                       const QString& fehlkopie)
{
    TStatusLage l;
    l.Ziel = plan.Ziel();
    l.Stand = stand;
    l.Fehlkopie = fehlkopie;
    if (!plan.Ziel().isEmpty()) {
        l.Jetzt = Entscheide(plan, stand, jetzt);
        l.Naechster = NaechsterWechsel(plan, stand, MomentAus(jetzt));
    }
    return l;
}

TStatus Statustext(const TPlanSicht& plan, const TStatusLage& l)
{
    TStatus s;
    if (l.Ziel.isEmpty()) {
        s.Text = QStringLiteral("Kein Ziel gewählt");
        s.Tooltip = s.Text;
        return s;
    }
    const QString zielTipp = QStringLiteral("Zieldatei: ") + l.Ziel;
    if (!l.Fehlkopie.isEmpty()) {
        s.Text = QStringLiteral("Kopie von %1 fehlgeschlagen – neuer Versuch jede Minute")
                     .arg(Name(l.Fehlkopie));
        s.Tooltip = QStringLiteral("Kopie von %1 fehlgeschlagen\n").arg(l.Fehlkopie) + zielTipp;
        return s;
    }
    // What the target holds from our own copy, and whether an entry that
    // applies now is what puts it there.
    const QString& haelt = l.Stand.Haelt;
    QString jetzt, jetztTipp;
    if (haelt.isEmpty()) {
        jetzt = KeineAnsage;
        jetztTipp = KeineAnsage;
    } else {
        const int w = l.Jetzt.Gewinner;
        QString warum = QStringLiteral("bleibt");
        if (l.Jetzt.Grund == TGrund::Eintrag && w >= 0 && plan.Ansage(w) == haelt) {
            const TEintrag& e = *plan.Eintraege()[size_t(w)];
            warum = TageAlsText(e.Tage) + u' ' + UhrzeitText(e);
        }
        jetzt = Name(haelt) + QStringLiteral(" (") + warum + u')';
        jetztTipp = haelt + QStringLiteral(" (") + warum + u')';
    }
    s.Text = QStringLiteral("Jetzt: ") + jetzt;
    s.Tooltip = zielTipp + QStringLiteral("\nJetzt: ") + jetztTipp;
    if (l.Naechster.Minuten >= 0) {
        const QString ab =
            QStringLiteral("ab ") + MomentAlsText(l.Naechster.Wann) + QStringLiteral(": ");
        s.Text += QStringLiteral(" · ") + ab + Name(l.Naechster.Ansage);
        s.Tooltip += u'\n' + ab + l.Naechster.Ansage;
    }
    return s;
}
