/*
 * Finds the sound format that announcements are measured against and judges each one by its file
 * header. A caller gets the reference from the target's files or from the stored key and hands it
 * to the checks. PruefeAnsage makes the judgement, and both the yes-or-no question and the marks
 * in the status line are built on it. Announcement headers go through one cache that lasts as long
 * as the program, whereas the files behind the reference are read directly.
 */
#include "schedule/Zielformat.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/BlockFile.h"
#include "schedule/Einstellungen.h"
#include "schedule/Original.h"
#include "schedule/Statustext.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cstring>
#include <vector>

namespace {

struct TGelesen
{
    TDateiStand Stand;
    TTonLesung Lesung;
};

// Headers read, by path; a file changed on disk is read again. The status
// line and the week view ask every minute about the same few files.
const TTonLesung& Gelesen(const QString& pfad, bool& fehlt)
{
    // The returned reference points into this hash. A later call may replace, remove or clear the
    // entry, so a caller finishes with one reading before asking for the next.
    static QHash<QString, TGelesen> cache;
    static const TTonLesung keine = [] {
        TTonLesung l;
        l.Fehlt = true;
        return l;
    }();
    // Taken before the header is read: if the file changes in between, the entry carries the older
    // state, and the next call sees the difference and reads again.
    TDateiStand stand;
    fehlt = !DateiStand(pfad, stand);
    if (fehlt) {
        cache.remove(pfad);
        return keine;
    }
    auto it = cache.find(pfad);
    if (it != cache.end() && it->Stand == stand)
        return it->Lesung;
    // Checked before the insert, so the hash can reach 513 entries; the next reading that has to
    // be stored then empties it first.
    if (cache.size() > 512)
        cache.clear();
    return cache.insert(pfad, TGelesen{stand, LiesTonformat(pfad)})->Lesung;
}

} // namespace

TTonformat LiesZielFormat(const QString& Ziel, const std::function<QStringList()>& Ansagen)
{
    if (Ziel.isEmpty())
        return {};
    const QString original = OriginalPfad(Ziel);
    // An existing original decides alone: if it cannot be read as sound, the result is unknown and
    // the target is not consulted.
    if (FileExists(original)) {
        const TTonLesung l = LiesTonformat(original);
        return l.Ok ? l.Format : TTonformat();
    }
    // A target that is no sound tells nothing whatever it holds: the plan's
    // files are compared only with one that is, each file once and only
    // when the sizes match.
    const TTonLesung l = LiesTonformat(Ziel);
    TDateiStand ziel;
    if (!l.Ok || !DateiStand(Ziel, ziel))
        return l.Ok ? l.Format : TTonformat();
    QSet<QString> gesehen;
    for (const QString& a : Ansagen()) {
        if (a.isEmpty() || gesehen.contains(a))
            continue;
        gesehen.insert(a);
        TDateiStand stand;
        if (DateiStand(a, stand) && stand.Groesse == ziel.Groesse && SameContent(a, Ziel))
            return {};
    }
    return l.Format;
}

TTonformat LadeZielFormat(const TIniEditor& Ini)
{
    return TTonformat::AusSchluessel(Ini.ReadStr(System, ZielFormatKey, QString()));
}

// Compares the stored text, not the format parsed from it, so a value spelled differently from
// Schluessel() is written anew.
void SpeichereZielFormat(TIniEditor& Ini, const TTonformat& Format)
{
    // Unchanged: not a byte of the file changes.
    if (Ini.ReadStr(System, ZielFormatKey, QString()) != Format.Schluessel())
        Ini.WriteStr(System, ZielFormatKey, Format.Schluessel());
}

TFormatBefund PruefeAnsage(const QString& Ansage, const TTonformat& Referenz)
{
    TFormatBefund b;
    // The early returns leave Art at Ungeprueft, which Falsch() does not count as wrong; a missing
    // file below is treated the same way.
    if (!Referenz.Bekannt() || Ansage.isEmpty())
        return b;
    bool fehlt = false;
    const TTonLesung& l = Gelesen(Ansage, fehlt);
    if (fehlt)
        return b;
    if (!l.Ok) {
        b.Art = TFormatBefund::Unlesbar;
        b.Grund = QStringLiteral("Die Datei ist nicht als Ton lesbar: ") + l.Fehler;
        return b;
    }
    b.Format = l.Format;
    if (l.Format == Referenz) {
        b.Art = TFormatBefund::Passt;
    } else {
        b.Art = TFormatBefund::Abweichend;
        b.Grund = FormatUnterschied(l.Format, Referenz);
    }
    return b;
}

// *Grund is overwritten on each call and ends up empty when there is nothing to object to, so an
// old reason does not linger.
bool FormatWeichtAb(const QString& Ansage, const TTonformat& Referenz, QString* Grund)
{
    const TFormatBefund b = PruefeAnsage(Ansage, Referenz);
    if (Grund)
        *Grund = b.Grund;
    return b.Falsch();
}

bool MarkiereFormate(TStatus& Status, const TPlanSicht& Plan, const TStatusLage& Lage,
                     const TTonformat& Referenz, bool Hinweis)
{
    if (Lage.Ziel.isEmpty())
        return false;
    if (!Referenz.Bekannt()) {
        if (Hinweis)
            Status.Text += QStringLiteral(" · Format nicht prüfbar");
        Status.Tooltip += QStringLiteral("\nDas Format des Anrufbeantworters ist unbekannt (keine "
                                         "Datei %1): die Ansagen werden nicht geprüft.")
                              .arg(OriginalPfad(Lage.Ziel));
        return false;
    }
    // The order here is the order of names in the line. With held A, winner B, Vorrang C and next
    // D, the insert below gives A, B, C, D; a Gewinner outside the plan's range adds nothing.
    QStringList ansagen{Lage.Stand.Haelt, Lage.Jetzt.Vorrang, Lage.Naechster.Ansage};
    if (Lage.Jetzt.Gewinner >= 0 && Lage.Jetzt.Gewinner < Plan.Anzahl())
        ansagen.insert(1, Plan.Ansage(Lage.Jetzt.Gewinner));
    QStringList gesehen, namen, gruende;
    bool haeltFalsch = false;
    for (const QString& a : ansagen) {
        if (a.isEmpty() || gesehen.contains(a))
            continue;
        gesehen << a;
        const TFormatBefund b = PruefeAnsage(a, Referenz);
        if (!b.Falsch())
            continue;
        if (a == Lage.Stand.Haelt)
            haeltFalsch = true;
        const QString name = QFileInfo(a).fileName();
        // Names are listed once, reasons once per path: /a/x.wav and /b/x.wav show x.wav a single
        // time but give two tooltip lines.
        if (!namen.contains(name))
            namen << name;
        gruende << a + QStringLiteral(": ") + b.Grund;
    }
    if (namen.isEmpty())
        return false;
    Status.Text += QStringLiteral(" · falsches Format: ") + namen.join(QStringLiteral(", "));
    Status.Tooltip += u'\n' + gruende.join(u'\n');
    // Can be false although names were marked, when only announcements other than the held one are
    // wrong.
    return haeltFalsch;
}
