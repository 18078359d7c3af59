/*
 * Brings the target file to the announcement that is due and keeps book of what was copied there.
 * A tick enters WechselSchritt, which looks at the clock and the target once, lets Entscheide name
 * the copies and tries them through WechsleAnsage. After a complete copy the source, the target
 * path and the file's record go into the caller's TZielInhalt; on the next tick ZielStand compares
 * that record with the file to tell whether the copy is still in place. AktAnsage and Inhalt
 * therefore have to be the same objects from tick to tick.
 */
#include "schedule/Ansagewechsel.h"

#include "platform/core/AppPaths.h"
#include "platform/core/BlockFile.h"
#include "platform/core/Clock.h"
#include "schedule/Entscheidung.h"
#include "schedule/Planantwort.h"

#include <cerrno>
#include <cstring>

namespace {

// Both cases end WechsleAnsage before a file is opened; with source and target the same file, the
// copy would read and overwrite the same bytes.
bool SchreibtNichts(const QString& Quelle, const QString& Ziel)
{
    return Quelle.isEmpty() || SameFile(Quelle, Ziel);
}

} // namespace

QString Kopiergrund(int Fehler, bool AnsageSeite)
{
    // An announcement refused without a number is no regular file.
    if (AnsageSeite)
        return Fehler == ENOENT || Fehler == ENOTDIR ? QStringLiteral("Ansage nicht vorhanden")
                                                     : QStringLiteral("Ansage nicht lesbar");
    if (Fehler == 0)
        return QString();
    switch (Fehler) {
    case EISDIR:
        return QStringLiteral("Zieldatei ist ein Ordner");
    case ELOOP: // a link at the target is never written through
        return QStringLiteral("Zieldatei ist eine Verknüpfung");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("keine Schreibberechtigung");
    default:
        return QString::fromLocal8Bit(std::strerror(Fehler));
    }
}

TKopie WechsleAnsage(const QString& Quelle, const QString& Ziel, TFileState* Stand, QString* Grund)
{
    if (SchreibtNichts(Quelle, Ziel))
        return TKopie::NichtsZuTun;
    // errno is cleared before each call, so a refusal that sets none (a
    // FIFO, the program's own file) gives no stale reason.
    auto fehler = [&](bool ansageSeite) {
        if (Grund)
            *Grund = Kopiergrund(errno, ansageSeite);
        return TKopie::Fehlgeschlagen;
    };
    TBlockFile quelle;
    errno = 0;
    if (!quelle.OpenRead(Quelle))
        return fehler(true);
    TFileState q;
    errno = 0;
    if (!quelle.State(q))
        return fehler(true);
    TBlockFile ziel;
    errno = 0;
    if (!ziel.OpenInPlace(Ziel))
        return fehler(false);
    TFileState z;
    errno = 0;
    // The order counts: the target's record is needed to recognise the program's own file, and
    // room is reserved only once that is ruled out. No announcement byte has been written up to
    // here.
    if (!ziel.State(z) || IsProgramFile(z) || !ziel.Reserve(q.Size))
        return fehler(false);
    char puffer[2048];
    bool ok = true;
    bool ansageSeite = false;
    // Keeps the errno of the first failing step, since the closing steps below clear it; it is put
    // back at the end because fehler reads errno.
    int e = 0;
    std::int64_t geschrieben = 0;
    for (;;) {
        errno = 0;
        // With full reads a 5000-byte announcement passes as 2048, 2048 and 904 bytes, then 0 ends
        // the loop.
        const int n = quelle.Read(puffer, sizeof puffer);
        if (n < 0) {
            ok = false;
            ansageSeite = true;
            e = errno;
            break;
        }
        if (n == 0)
            break;
        errno = 0;
        const int m = ziel.Write(puffer, n);
        if (m > 0)
            geschrieben += m;
        // A short write is a failure even when errno stayed 0; the reason is then empty.
        if (m != n) {
            ok = false;
            e = errno;
            break;
        }
    }
    quelle.Close();
    // The old content beyond the new one goes only after a complete copy.
    errno = 0;
    if (ok && !ziel.Truncate(geschrieben)) {
        ok = false;
        e = errno;
    }
    errno = 0;
    // Taken after the cut, so that the record has the final size; an earlier one could differ from
    // the file on the next tick.
    if (ok && Stand && !ziel.State(*Stand)) {
        ok = false;
        e = errno;
    }
    errno = 0;
    // Close stands first in the condition so that it runs after a failure too; its own error
    // counts only when nothing failed before.
    if (!ziel.Close() && ok) {
        ok = false;
        e = errno;
    }
    if (ok)
        return TKopie::Kopiert;
    errno = e;
    return fehler(ansageSeite);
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
    // Fremd needs a copy of ours on record for this very path: with an empty Inhalt, or after the
    // target path changed, an existing file is neither held nor foreign.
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
    // The copy the line reports when it fails: the last candidate's, or the
    // one that takes precedence.
    const bool vorrang = d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme;
    const QString gemeldet = vorrang          ? d.Vorrang
                             : d.Letzter >= 0 ? plan.Ansage(d.Kandidaten[size_t(d.Letzter)])
                                              : QString();
    QString grund;
    auto kopiere = [&](const QString& quelle) {
        // Still in place from an earlier copy: counts as reached without writing.
        if (quelle == vorher.Haelt)
            return true;
        TFileState stand;
        QString warum;
        if (WechsleAnsage(quelle, Ziel, &stand, &warum) != TKopie::Kopiert) {
            if (quelle == gemeldet)
                grund = warum;
            return false;
        }
        Inhalt.Quelle = quelle;
        Inhalt.Ziel = Ziel;
        Inhalt.Stand = stand;
        return true;
    };
    // Index of the candidate reached; 0 also stands for the copy that takes precedence, -1 for
    // nothing reached.
    int erreicht = -1;
    if (d.Grund == TGrund::Sofort || d.Grund == TGrund::Ausnahme) {
        if (d.VorrangKopie && kopiere(d.Vorrang))
            erreicht = 0;
    } else {
        // With candidates 0 to 2 and the copy of 2 failing, finding 1 in the target sets erreicht
        // to 1; candidate 2 is then reported below as failed, because 1 is not d.Letzter.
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
    if (!ergebnis.Fehlgeschlagen.isEmpty())
        ergebnis.Grund = grund;
    if (Sofort) {
        // This tick's clock has had its say on an end seen at the start.
        Sofort->EndeUnbestaetigt = false;
        // Ended last, because the plan refers to this same object and was still asked for
        // announcements above.
        if (d.SofortVorbei) {
            Sofort->Beenden();
            ergebnis.SofortVorbei = true;
        }
    }
    return ergebnis;
}
