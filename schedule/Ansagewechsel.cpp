#include "schedule/Ansagewechsel.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "schedule/Entscheidung.h"
#include "schedule/Planantwort.h"

namespace {

bool SchreibtNichts(const QString& Quelle, const QString& Ziel)
{
    return Quelle.isEmpty() || SameFile(Quelle, Ziel);
}

} // namespace

TKopie WechsleAnsage(const QString& Quelle, const QString& Ziel, TFileState* Stand)
{
    if (SchreibtNichts(Quelle, Ziel))
        return TKopie::NichtsZuTun;
    TBlockFile quelle;
    if (!quelle.OpenRead(Quelle))
        return TKopie::Fehlgeschlagen;
    TFileState q;
    if (!quelle.State(q))
        return TKopie::Fehlgeschlagen;
    TBlockFile ziel;
    if (!ziel.OpenInPlace(Ziel))
        return TKopie::Fehlgeschlagen;
    TFileState z;
    if (!ziel.State(z) || IsProgramFile(z) || !ziel.Reserve(q.Size))
        return TKopie::Fehlgeschlagen;
    char puffer[2048];
    bool ok = true;
    std::int64_t geschrieben = 0;
    for (;;) {
        const int n = quelle.Read(puffer, sizeof puffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const int m = ziel.Write(puffer, n);
        if (m > 0)
            geschrieben += m;
        if (m != n) {
            ok = false;
            break;
        }
    }
    quelle.Close();
    // The old content beyond the new one goes only after a complete copy.
    if (ok && !ziel.Truncate(geschrieben))
        ok = false;
    if (ok && Stand && !ziel.State(*Stand))
        ok = false;
    if (!ziel.Close())
        ok = false;
    return ok ? TKopie::Kopiert : TKopie::Fehlgeschlagen;
}

QString ZielHaelt(const TZielInhalt& Inhalt, const QString& Ziel)
{
    TFileState jetzt;
    if (Inhalt.Quelle.isEmpty() || Inhalt.Ziel != Ziel || !FileState(Ziel, jetzt) ||
        !(jetzt == Inhalt.Stand))
        return QString();
    return Inhalt.Quelle;
}

TZielStand ZielStand(const QString& AktAnsage, const TZielInhalt& Inhalt, const QString& Ziel)
{
    TZielStand s;
    s.AktAnsage = AktAnsage;
    if (Ziel.isEmpty())
        return s;
    TFileState jetzt;
    // A link put at the target is never written through: the copy it calls
    // for fails, and the status line says so.
    if (!FileState(Ziel, jetzt) || IsSymlink(Ziel)) {
        s.Fehlt = true;
        return s;
    }
    const bool unsere = !Inhalt.Quelle.isEmpty() && Inhalt.Ziel == Ziel;
    if (unsere && jetzt == Inhalt.Stand)
        s.Haelt = Inhalt.Quelle;
    else
        s.Fremd = unsere;
    return s;
}

TWechselErgebnis WechselSchritt(const TEintragListe& Eintraege, const QString& Ziel,
                                QString& AktAnsage, TZielInhalt& Inhalt,
                                const TAusnahmeListe* Ausnahmen, TSofortansage* Sofort)
{
    return WechselSchritt(TPlanSicht(Eintraege, Ziel, Ausnahmen, Sofort), AktAnsage, Inhalt,
                          Sofort);
}

TWechselErgebnis WechselSchritt(const TPlanSicht& plan, QString& AktAnsage, TZielInhalt& Inhalt,
                                TSofortansage* Sofort)
{
    const TClockSample jetzt = ClockNow();
    const QString& Ziel = plan.Ziel();
    const TZielStand vorher = ZielStand(AktAnsage, Inhalt, Ziel);
    const TEntscheidung d = Entscheide(plan, vorher, jetzt);
    auto kopiere = [&](const QString& quelle) {
        if (quelle == vorher.Haelt)
            return true;
        TFileState stand;
        if (WechsleAnsage(quelle, Ziel, &stand) != TKopie::Kopiert)
            return false;
        Inhalt.Quelle = quelle;
        Inhalt.Ziel = Ziel;
        Inhalt.Stand = stand;
        return true;
    };
    int erreicht = -1;
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        if (d.VorrangKopie && kopiere(d.Vorrang))
            erreicht = 0;
    } else {
        for (int k = d.Letzter; k >= 0; --k)
            if (plan.Schreibt(d.Kandidaten[size_t(k)]) &&
                kopiere(plan.Ansage(d.Kandidaten[size_t(k)]))) {
                erreicht = k;
                break;
            }
    }
    TZielStand nachher = vorher;
    StandNachDemTick(nachher, plan, d, erreicht);
    AktAnsage = nachher.AktAnsage;
    TWechselErgebnis ergebnis;
    // What another program wrote is never what a candidate finds in place.
    ergebnis.FremdErsetzt = vorher.Fremd && erreicht >= 0;
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        if (d.VorrangKopie && erreicht < 0)
            ergebnis.Fehlgeschlagen = d.Vorrang;
    } else if (d.Letzter >= 0 && erreicht != d.Letzter) {
        ergebnis.Fehlgeschlagen = plan.Ansage(d.Kandidaten[size_t(d.Letzter)]);
    }
    if (Sofort) {
        // This tick's clock has had its say on an end seen at the start.
        Sofort->EndeUnbestaetigt = false;
        if (d.SofortVorbei) {
            Sofort->Beenden();
            ergebnis.SofortVorbei = true;
        }
    }
    return ergebnis;
}
