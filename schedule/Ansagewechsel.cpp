#include "schedule/Ansagewechsel.h"

#include "platform/BlockFile.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace {

bool SchreibtNichts(const QString& Quelle, const QString& Ziel)
{
    return Quelle.isEmpty() || SameFile(Quelle, Ziel);
}

class TWiederEin
{
public:
    explicit TWiederEin(TTimer& t) : m_timer(t) { m_timer.SetEnabled(false); }
    ~TWiederEin() { m_timer.SetEnabled(true); }

private:
    TTimer& m_timer;
};

} // namespace

TKopie WechsleAnsage(const QString& Quelle, const QString& Ziel)
{
    if (SchreibtNichts(Quelle, Ziel))
        return TKopie::NichtsZuTun;
    TBlockFile quelle;
    if (!quelle.OpenRead(Quelle))
        return TKopie::Fehlgeschlagen;
    TBlockFile ziel;
    if (!ziel.Create(Ziel))
        return TKopie::Fehlgeschlagen;
    char puffer[2048];
    bool ok = true;
    for (;;) {
        const int n = quelle.Read(puffer, sizeof puffer);
        if (n < 0) {
            ok = false;
            break;
        }
        const int m = n > 0 ? ziel.Write(puffer, n) : 0;
        if (n == 0)
            break;
        if (m != n) {
            ok = false;
            break;
        }
    }
    quelle.Close();
    if (!ziel.Close())
        ok = false;
    return ok ? TKopie::Kopiert : TKopie::Fehlgeschlagen;
}

void WechselSchritt(const TEintragListe& Eintraege, const QString& Ziel, QString& AktAnsage,
                    TZielInhalt& Inhalt, TTimer& Timer)
{
    TWiederEin wiederEin(Timer);
    const TClockSample jetzt = ClockNow();
    const size_t n = Eintraege.size();
    const TEintrag* letzte = nullptr; // the last copy asked for that writes
    for (size_t i = 0; i < n; ++i) {
        const TEintrag& e = *Eintraege[i];
        const bool gilt = e.Tage[jetzt.DayOfWeek] && e.Start <= jetzt.Time && jetzt.Time <= e.Ende;
        if (gilt && e.Ansage != AktAnsage) {
            if (!SchreibtNichts(e.Ansage, Ziel))
                letzte = &e;
            AktAnsage = e.Ansage;
        }
    }
    if (!letzte)
        return;
    if (Inhalt.Quelle == letzte->Ansage && Inhalt.Ziel == Ziel)
        return;
    if (WechsleAnsage(letzte->Ansage, Ziel) == TKopie::Kopiert) {
        Inhalt.Quelle = letzte->Ansage;
        Inhalt.Ziel = Ziel;
    } else {
        Inhalt.Vergessen();
        AktAnsage.clear();
    }
}
