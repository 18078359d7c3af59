#include "schedule/Planantwort.h"

#include <cstring>

using namespace Wochenrechnung;

namespace {

// QString's equality, by bytes: a large plan compares every name that applies.
bool GleicherText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() ||
           (a.size() == b.size() &&
            std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0);
}

} // namespace

void Vorrangig(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand, TGrund grund,
               const QString& ansage)
{
    d.Grund = grund;
    d.Vorrang = ansage;
    d.VorrangSchreibt = plan.SchreibtAnsage(ansage);
    d.ZielHaeltEs = d.VorrangSchreibt && ansage == stand.Haelt;
    // Another program's rewrite is put right as under an entry.
    d.VorrangKopie = d.VorrangSchreibt && !d.ZielHaeltEs &&
                     (ansage != stand.AktAnsage || stand.Fehlt || stand.Fremd);
}

void NachWochenplan(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand)
{
    // A target that is gone, or that another program wrote, gets what the
    // plan says again.
    if ((stand.Fehlt || stand.Fremd) && d.Letzter < 0 && d.Gewinner >= 0) {
        d.Kandidaten.assign(1, d.Gewinner);
        d.Letzter = 0;
    }
    d.Grund = d.AktEintrag >= 0       ? TGrund::Eintrag
              : stand.Haelt.isEmpty() ? TGrund::Leer
                                      : TGrund::Bleibt;
    d.ZielHaeltEs = d.Letzter >= 0 && plan.Ansage(d.Kandidaten[size_t(d.Letzter)]) == stand.Haelt;
}

void WochenplanAusListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                        const TClockSample& jetzt)
{
    const QString* vorige = &stand.AktAnsage;
    const int n = plan.Anzahl();
    for (int i = 0; i < n; ++i) {
        const TEintrag& e = *plan.Eintraege()[size_t(i)];
        if (!Gilt(e, jetzt))
            continue;
        d.AktEintrag = i;
        if (!GleicherText(e.Ansage, *vorige))
            d.Kandidaten.push_back(i);
        vorige = &e.Ansage;
    }
    // From the back, so that a large plan's files are asked only as far as
    // the answer needs them.
    for (int k = int(d.Kandidaten.size()) - 1; k >= 0 && d.Letzter < 0; --k)
        if (plan.Schreibt(d.Kandidaten[size_t(k)]))
            d.Letzter = k;
    for (int i = d.AktEintrag; i >= 0 && d.Gewinner < 0; --i)
        if (Gilt(*plan.Eintraege()[size_t(i)], jetzt) && plan.Schreibt(i))
            d.Gewinner = i;
}

void WochenplanAusTafel(TEntscheidung& d, TMinutentafel& tafel, int minute, const TZielStand& stand)
{
    d.AktEintrag = tafel.AktEintragIn(minute);
    d.Gewinner = tafel.SchreibtIn(minute);
    if (d.Gewinner < 0)
        return;
    const QString& x = tafel.AnsageVon(d.Gewinner);
    bool gefragt = x != stand.AktAnsage || stand.Haelt == x;
    if (!gefragt) {
        const int andere = tafel.ErsteAndereIn(minute, x);
        gefragt = andere >= 0 && andere < d.Gewinner;
    }
    if (gefragt) {
        d.Kandidaten.assign(1, d.Gewinner);
        d.Letzter = 0;
    }
}

void NachDerListe(TEntscheidung& d, const TPlanSicht& plan, const TZielStand& stand,
                  const TClockSample& jetzt, bool sofort)
{
    Rangfolge(
        d, plan, stand, sofort,
        [&] {
            return jetzt.Date.isValid()
                       ? AusnahmeAm(plan.Ausnahmen(), jetzt.Date, MsDesTages(jetzt.Time))
                       : -1;
        },
        [&](TEntscheidung& w) { WochenplanAusListe(w, plan, stand, jetzt); });
}

TZielStand StandNachDemTick(const TPlanSicht& plan, const TEntscheidung& d,
                            const TZielStand& vorher, int k)
{
    TZielStand n = vorher;
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        n.AktAnsage = d.Vorrang;
        if (d.VorrangKopie) {
            if (k >= 0) {
                n.Haelt = d.Vorrang;
                n.Fehlt = n.Fremd = false;
            } else {
                n.AktAnsage.clear();
            }
        }
        return n;
    }
    if (d.AktEintrag >= 0)
        n.AktAnsage = plan.Ansage(d.AktEintrag);
    if (k >= 0) {
        n.Haelt = plan.Ansage(d.Kandidaten[size_t(k)]);
        n.Fehlt = n.Fremd = false;
    }
    if (d.Letzter >= 0 && k != d.Letzter)
        n.AktAnsage.clear();
    return n;
}

QString Genannt(const TPlanSicht& plan, const TEntscheidung& d)
{
    if (d.Grund == TGrund::Ausnahme)
        return d.VorrangSchreibt ? d.Vorrang : QString();
    return d.Gewinner >= 0 ? plan.Ansage(d.Gewinner) : QString();
}

QString PlanNennt(const TPlanSicht& plan, const TClockSample& jetzt)
{
    TEntscheidung d;
    NachDerListe(d, plan, TZielStand(), jetzt, false);
    return Genannt(plan, d);
}

const std::vector<TAusnahmeAbschnitt>& TTagesAusnahmen::Am(qint64 tag)
{
    if (tag != m_tag) {
        m_tag = tag;
        const QDate d = QDate::fromJulianDay(tag);
        m_abschnitte = AusnahmenDesTages(m_ausnahmen, d);
        m_wochentag = d.dayOfWeek() - 1;
    }
    return m_abschnitte;
}
