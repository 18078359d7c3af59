/*
 * Turns the typed source and the events read from it into entries of the exception list, and keeps
 * the subscription's settings and failure state in the ini file. AboQuelle sorts the source into
 * file or address, AboAusnahmen picks and marks the events, and AboErsetzen swaps them in for
 * those of the read before. AboGeloescht and AboBearbeitet note the user's choices in the TAbo,
 * where the next AboAusnahmen looks them up; they last beyond the run only once SpeichereAbo has
 * written them. Fetching and parsing the calendar is left to the caller.
 */
#include "schedule/Abo.h"

#include "components/EasyINI/EasyINI.h"
#include "schedule/Einstellungen.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString AboKey = QStringLiteral("Abo");
const QString AnsageKey = QStringLiteral("AboAnsage");
const QString FreiKey = QStringLiteral("AboFrei");
const QString SeitKey = QStringLiteral("AboFehlerSeit");
const QString FehlerKey = QStringLiteral("AboFehler");
const QString GemeldetKey = QStringLiteral("AboGemeldet");
const QString EigeneKey = QStringLiteral("AboEigene");
const QString WegKey = QStringLiteral("AboWeg");

// Writes only what differs, as removing a key that is not there would
// still rewrite the file; an empty value removes the key. Texts go between
// quotes, which the read takes off again.
void Schreibe(TIniEditor& ini, const QString& key, const QString& wert, bool quoted = true)
{
    if (ini.ReadStr(System, key, QString()) != wert)
        ini.WriteStr(System, key, wert.isEmpty() || !quoted ? wert : Quoted(wert));
}

} // namespace

TAboQuelle AboQuelle(const QString& Eingabe)
{
    TAboQuelle q;
    const QString e = Eingabe.trimmed();
    if (e.isEmpty()) {
        q.Fehler = QStringLiteral("Geben Sie eine Kalenderdatei oder eine Adresse an!");
        return q;
    }
    // A path is recognised before QUrl sees the text, so characters with a meaning in addresses
    // stay part of the name: "/tmp/a#1.ics" is kept whole, while QUrl would cut "#1.ics" off as a
    // fragment.
    if (e.startsWith(u'/')) {
        q.Art = TAboQuelle::Datei;
        q.Pfad = e;
        q.Ort = QFileInfo(e).fileName();
        return q;
    }
    const QUrl url(e, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    // A file address that names a host points to another machine. It falls through to the error
    // below, as "file" is not among the web schemes either.
    if (url.isValid() && schema == QStringLiteral("file") && url.isLocalFile() &&
        url.host().isEmpty()) {
        q.Art = TAboQuelle::Datei;
        q.Pfad = url.toLocalFile();
        q.Ort = QFileInfo(q.Pfad).fileName();
        return q;
    }
    const bool web = schema == QStringLiteral("http") || schema == QStringLiteral("https") ||
                     schema == QStringLiteral("webcal");
    if (!url.isValid() || !web || url.host().isEmpty()) {
        q.Fehler = QStringLiteral("Das ist weder eine Kalenderdatei (ein Pfad, der mit / "
                                  "beginnt) noch eine Adresse mit http://, https:// oder "
                                  "webcal://.");
        return q;
    }
    q.Art = TAboQuelle::Adresse;
    q.Url = url;
    if (schema == QStringLiteral("webcal"))
        q.Url.setScheme(QStringLiteral("https"));
    q.Ort = url.host();
    return q;
}

QString AboMaskiert(const QString& Eingabe)
{
    const TAboQuelle q = AboQuelle(Eingabe);
    if (q.Art != TAboQuelle::Adresse)
        return Eingabe;
    const QUrl url(Eingabe.trimmed());
    QString port = url.port() >= 0 ? QStringLiteral(":%1").arg(url.port()) : QString();
    return url.scheme() + QStringLiteral("://") + url.host() + port + QStringLiteral("/•••");
}

TAusnahmeListe AboAusnahmen(const std::vector<TKalenderTermin>& Termine, const TAbo& Abo,
                            const QDate& Heute)
{
    TAusnahmeListe gewaehlt;
    gewaehlt.reserve(Termine.size());
    for (const TKalenderTermin& t : Termine) {
        const auto eigene = Abo.Eigene.constFind(t.Uid);
        // An announcement of its own also marks an event as wanted: it is then taken even when it
        // is marked free and Abo.Frei is off. Without a UID no choice can be matched to an event.
        const bool gewollt = !t.Uid.isEmpty() && eigene != Abo.Eigene.constEnd();
        if ((t.Frei && !Abo.Frei && !gewollt) || t.Ausnahme.Vorbei(Heute))
            continue;
        TAusnahme a = t.Ausnahme;
        a.Uid = t.Uid;
        // The event's own announcement wins even when it is empty, so a single event can be
        // silenced.
        a.Ansage = gewollt ? *eigene : Abo.Ansage;
        a.Abo = true;
        gewaehlt.push_back(std::move(a));
    }
    // A deleted occurrence given twice (under two UIDs) stays away as well.
    TAusnahmeListe l = NeueAusnahmen(TAusnahmeListe(), gewaehlt);
    if (!Abo.Weg.isEmpty())
        std::erase_if(l, [&](const TAusnahme& a) {
            // The key holds the start day as well as the UID, so leaving out one occurrence of a
            // repeated event keeps the others.
            return !a.Uid.isEmpty() && Abo.Weg.contains(AboWegSchluessel(a));
        });
    return l;
}

TAboErsetzung AboErsetzen(const TAusnahmeListe& Liste, const TAusnahmeListe& Neu)
{
    TAboErsetzung e;
    TAusnahmeListe eigene;
    eigene.reserve(Liste.size());
    // Counts positions in eigene, not in Liste. With hand-made H and subscribed A, the list H1 A1
    // H2 A2 gives 1 at A1 and stays 1 at A2, so the result is H1, the new ones, H2. Without any A
    // it keeps Liste.size(), which is then the end of eigene.
    size_t platz = Liste.size(); // among the hand-made ones
    for (const TAusnahme& a : Liste) {
        if (a.Abo)
            platz = qMin(platz, eigene.size());
        else
            eigene.push_back(a);
    }
    platz = qMin(platz, eigene.size());
    // Compared with the hand-made entries only. Against the whole old list, an unchanged event
    // would count as present already and be lost with the entries being replaced.
    const TAusnahmeListe neu = NeueAusnahmen(eigene, Neu);
    if (const QString voll = AusnahmenPlatzFehlt(eigene.size(), neu.size()); !voll.isEmpty()) {
        e.Liste = Liste;
        e.Fehler = voll;
        return e;
    }
    e.Liste.reserve(eigene.size() + neu.size());
    e.Liste.insert(e.Liste.end(), eigene.begin(), eigene.begin() + qsizetype(platz));
    for (const TAusnahme& a : neu) {
        e.Liste.push_back(a);
        e.Liste.back().Abo = true;
    }
    e.Liste.insert(e.Liste.end(), eigene.begin() + qsizetype(platz), eigene.end());
    // The comparison includes the order, so a read that yields the same entries in the same places
    // reports no change.
    e.Geaendert = e.Liste != Liste;
    return e;
}

QString AboWegSchluessel(const TAusnahme& a)
{
    // A UID may contain the separator itself but the date does not, so SpeichereAbo splits at the
    // last one. An event the calendar moves to another start day gets a new key, and an earlier
    // deletion no longer covers it.
    return a.Uid + u'|' + DatumAlsText(a.Von);
}

bool AboGeloescht(TAbo& Abo, const TAusnahme& a)
{
    // Without a UID there is nothing to recognise the occurrence by at the next read, so no choice
    // is stored.
    if (!a.Abo || a.Uid.isEmpty())
        return false;
    Abo.Weg.insert(AboWegSchluessel(a));
    return true;
}

void AboBearbeitet(TAbo& Abo, const TAusnahme& vorher, TAusnahme& nachher, TAusnahmeListe& Liste)
{
    if (!vorher.Abo || vorher.Uid.isEmpty())
        return;
    // The old entry with only the new announcement put in: if nachher equals it, nothing else was
    // edited.
    TAusnahme nurAnsage = vorher;
    nurAnsage.Ansage = nachher.Ansage;
    if (nachher == nurAnsage) {
        if (nachher.Ansage == vorher.Ansage)
            return;
        Abo.Eigene.insert(vorher.Uid, nachher.Ansage);
        for (TAusnahme& a : Liste)
            if (a.Abo && a.Uid == vorher.Uid)
                a.Ansage = nachher.Ansage;
        return;
    }
    AboAlsEigene(nachher);
    // The key comes from vorher, as nachher has lost its UID and may have another date. If the
    // user moves an event from 24.12. to 27.12., the calendar still delivers the 24th, and that is
    // the one to leave out.
    Abo.Weg.insert(AboWegSchluessel(vorher));
}

void AboAlsEigene(TAusnahme& a)
{
    // AboErsetzen tells its own entries by this flag alone, so clearing it is what lets the entry
    // outlast the next read.
    a.Abo = false;
    a.Uid.clear();
}

int AboAusnahmenUebernehmen(TAusnahmeListe& Liste)
{
    int n = 0;
    for (TAusnahme& a : Liste)
        if (a.Abo) {
            AboAlsEigene(a);
            ++n;
        }
    return n;
}

int AboAusnahmenEntfernen(TAusnahmeListe& Liste)
{
    return int(std::erase_if(Liste, [](const TAusnahme& a) { return a.Abo; }));
}

int AboAusnahmenAnzahl(const TAusnahmeListe& Liste)
{
    return int(std::count_if(Liste.begin(), Liste.end(), [](const TAusnahme& a) { return a.Abo; }));
}

bool TAboStand::Fehlgeschlagen(const QString& Grund, const QDateTime& jetzt)
{
    // A start later than now means the clock was set back; the failure then begins anew instead of
    // lying in the future.
    if (!FehlerSeit.isValid() || jetzt < FehlerSeit)
        FehlerSeit = jetzt;
    Fehler = Grund;
    const QDate heute = jetzt.date();
    // Failures at 08:00 and 09:00 of one day return true, then false, though the second still
    // updates the reason. Gelesen clears the day too, so a new failure after a good read is told
    // even on the same day.
    if (GemeldetAm.isValid() && GemeldetAm == heute)
        return false;
    GemeldetAm = heute;
    return true;
}

QString AboFehlerText(const TAboStand& Stand, const QString& Ort)
{
    if (!Stand.Fehlerhaft())
        return QString();
    // Both values go into one arg call, which replaces them in a single pass; a file name
    // containing "%2" would otherwise be filled in by a second call.
    QString text = QStringLiteral("Kalender (%1) seit %2 nicht lesbar")
                       .arg(Ort, ZeitpunktAlsText(Stand.FehlerSeit));
    if (!Stand.Fehler.isEmpty())
        text += QStringLiteral(": ") + Stand.Fehler;
    return text;
}

void MarkiereAbo(TStatus& Status, const TAboStand& Stand, const QString& Ort)
{
    const QString text = AboFehlerText(Stand, Ort);
    if (text.isEmpty())
        return;
    ProblemVorn(Status, text);
    Status.Tooltip = text + u'\n' + Status.Tooltip;
}

TAbo LadeAbo(const TIniEditor& Ini)
{
    TAbo a;
    a.Quelle = Ini.ReadStr(System, AboKey, QString());
    if (!a.Aktiv())
        return a;
    a.Ansage = Ini.ReadStr(System, AnsageKey, QString());
    a.Frei = Ini.ReadStr(System, FreiKey, QString()) == QStringLiteral("1");
    // The bounds keep a damaged count from running the loop negative or very long. An entry
    // without a UID is skipped and those after it are still read.
    const int eigene = qBound(0, Ini.ReadInt(System, EigeneKey, 0), MaxAusnahmen);
    for (int i = 0; i < eigene; ++i) {
        const QString uid = Ini.ReadStr(System, EigeneKey + QStringLiteral("Uid%1").arg(i), {});
        if (!uid.isEmpty())
            a.Eigene.insert(uid,
                            Ini.ReadStr(System, EigeneKey + QStringLiteral("Ansage%1").arg(i), {}));
    }
    const int weg = qBound(0, Ini.ReadInt(System, WegKey, 0), MaxAusnahmen);
    for (int i = 0; i < weg; ++i) {
        const QString uid = Ini.ReadStr(System, WegKey + QStringLiteral("Uid%1").arg(i), {});
        // Must give the same text as AboWegSchluessel, since AboAusnahmen compares the strings as
        // they are.
        if (!uid.isEmpty())
            a.Weg.insert(uid + u'|' +
                         Ini.ReadStr(System, WegKey + QStringLiteral("Tag%1").arg(i), {}));
    }
    return a;
}

void SpeichereAbo(const TAbo& Abo, TIniEditor& Ini)
{
    const bool aktiv = Abo.Aktiv();
    Schreibe(Ini, AboKey, aktiv ? Abo.Quelle : QString());
    Schreibe(Ini, AnsageKey, aktiv ? Abo.Ansage : QString());
    Schreibe(Ini, FreiKey, aktiv && Abo.Frei ? QStringLiteral("1") : QString(), false);
    // The lists in a fixed order, so that the same choices write the same
    // keys; the keys of a longer list before go.
    const auto liste = [&](const QString& key, const QStringList& uids, const QString& zweiter,
                           const QStringList& werte) {
        // Read before the new count overwrites it. With 5 entries before and 2 now, indexes 0 and
        // 1 are written and 2 to 4 are emptied, which removes their keys.
        const int alt = qBound(0, Ini.ReadInt(System, key, 0), MaxAusnahmen);
        const int n = aktiv ? int(uids.size()) : 0;
        Schreibe(Ini, key, n > 0 ? QString::number(n) : QString(), false);
        for (int i = 0; i < qMax(n, alt); ++i) {
            Schreibe(Ini, key + QStringLiteral("Uid%1").arg(i), i < n ? uids[i] : QString());
            Schreibe(Ini, key + zweiter + QString::number(i), i < n ? werte[i] : QString(),
                     zweiter != QStringLiteral("Tag"));
        }
    };
    QStringList eigene = Abo.Eigene.keys();
    eigene.sort();
    QStringList ansagen;
    for (const QString& uid : eigene)
        ansagen << Abo.Eigene.value(uid);
    liste(EigeneKey, eigene, QStringLiteral("Ansage"), ansagen);
    QStringList weg(Abo.Weg.begin(), Abo.Weg.end());
    weg.sort();
    QStringList wegUids, wegTage;
    for (const QString& w : weg) {
        // "a|b|24.12.2025" gives the UID "a|b" here and the day "24.12.2025" in the next line.
        wegUids << w.section(u'|', 0, -2);
        wegTage << w.section(u'|', -1);
    }
    liste(WegKey, wegUids, QStringLiteral("Tag"), wegTage);
    // While the subscription is active its failure state is not touched here; SpeichereAboStand
    // has to be called for that.
    if (!aktiv)
        SpeichereAboStand(TAboStand(), Ini);
}

TAboStand LadeAboStand(const TIniEditor& Ini)
{
    TAboStand s;
    bool ok = false;
    s.FehlerSeit = ZeitpunktAusText(Ini.ReadStr(System, SeitKey, QString()), ok);
    // The moment of the first failure decides: if it is missing or unreadable, a leftover reason
    // or day is ignored and the state counts as good.
    if (!ok)
        return TAboStand();
    s.Fehler = Ini.ReadStr(System, FehlerKey, QString());
    s.GemeldetAm = DatumAusText(Ini.ReadStr(System, GemeldetKey, QString()), ok);
    return s;
}

void SpeichereAboStand(const TAboStand& Stand, TIniEditor& Ini)
{
    const bool da = Stand.Fehlerhaft();
    Schreibe(Ini, SeitKey, da ? ZeitpunktAlsText(Stand.FehlerSeit) : QString(), false);
    Schreibe(Ini, FehlerKey, da ? Stand.Fehler : QString());
    Schreibe(Ini, GemeldetKey, da ? DatumAlsText(Stand.GemeldetAm) : QString(), false);
}

QString AboBefund(const TIniEditor& Ini)
{
    // Answers from the saved state alone, without trying the calendar again.
    const TAbo abo = LadeAbo(Ini);
    if (!abo.Aktiv())
        return QString();
    return AboFehlerText(LadeAboStand(Ini), AboQuelle(abo.Quelle).Ort);
}
