#include "schedule/Zielformat.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/BlockFile.h"
#include "schedule/Einstellungen.h"
#include "schedule/Original.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <vector>

namespace {

// Headers read, by path; a file changed on disk is read again. The status
// line and the week view ask every minute about the same few files.
const TResult<TTonLesung>& Gelesen(const QString& pfad, bool& fehlt)
{
    static TFileMemo<TResult<TTonLesung>> gelesen;
    static const TResult<TTonLesung> keine = TFailure{ENOENT, QString()};
    TFileState stand;
    fehlt = !FileState(pfad, stand);
    if (fehlt) {
        gelesen.Forget(pfad);
        return keine;
    }
    if (const TResult<TTonLesung>* l = gelesen.Find(pfad, stand))
        return *l;
    return gelesen.Keep(pfad, stand, LiesTonformat(pfad));
}

} // namespace

TTonformat LiesZielFormat(const QString& Ziel, const std::function<QStringList()>& Ansagen)
{
    if (Ziel.isEmpty())
        return {};
    const QString original = OriginalPfad(Ziel);
    if (FileExists(original)) {
        const TResult<TTonLesung> l = LiesTonformat(original);
        return l && l->Format.Einwand().isEmpty() ? l->Format : TTonformat();
    }
    // A target that is no sound tells nothing whatever it holds: the plan's
    // files are compared only with one that is, each file once and only
    // when the sizes match.
    const TResult<TTonLesung> l = LiesTonformat(Ziel);
    TFileState ziel;
    if (!l || !l->Format.Einwand().isEmpty())
        return {};
    if (!FileState(Ziel, ziel))
        return l->Format;
    QSet<QString> gesehen;
    for (const QString& a : Ansagen()) {
        if (a.isEmpty() || gesehen.contains(a))
            continue;
        gesehen.insert(a);
        TFileState stand;
        if (FileState(a, stand) && stand.Size == ziel.Size && SameContent(a, Ziel))
            return {};
    }
    return l->Format;
}

TTonformat LadeZielFormat(const TIniEditor& Ini)
{
    const TTonformat f = TTonformat::AusSchluessel(Ini.ReadStr(System, ZielFormatKey, QString()));
    return f.Einwand().isEmpty() ? f : TTonformat();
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
    if (Ansage.isEmpty())
        return b;
    bool fehlt = false;
    const TResult<TTonLesung>& l = Gelesen(Ansage, fehlt);
    if (fehlt)
        return b;
    b.Fehlt = false;
    if (!l) {
        b.Fehler = l.Failure().Text;
        b.Beschreibung = QStringLiteral("Die Datei ist nicht als Ton lesbar: ") + b.Fehler;
        if (Referenz.Bekannt()) {
            b.Art = TFormatBefund::Unlesbar;
            b.Grund = b.Beschreibung;
        }
        return b;
    }
    b.Format = l->Format;
    b.Beschreibung = QStringLiteral("Format: ") + b.Format.Klartext();
    if (!Referenz.Bekannt())
        return b;
    if (b.Format == Referenz) {
        b.Art = TFormatBefund::Passt;
    } else {
        b.Art = TFormatBefund::Abweichend;
        b.Grund = FormatUnterschied(b.Format, Referenz);
        b.Beschreibung +=
            QStringLiteral("\nDer Anrufbeantworter spielt ") + Referenz.Klartext() + u'.';
    }
    return b;
}

bool FormatWeichtAb(const QString& Ansage, const TTonformat& Referenz, QString* Grund)
{
    const TFormatBefund b = Referenz.Bekannt() ? PruefeAnsage(Ansage, Referenz) : TFormatBefund();
    if (Grund)
        *Grund = b.Grund;
    return b.Falsch();
}
