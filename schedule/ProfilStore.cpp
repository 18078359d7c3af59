#include "schedule/ProfilStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/CheckedInt.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/NummernSchluessel.h"

#include <QHash>

#include <array>
#include <optional>
#include <utility>

namespace {

QString ProfilKey(int n)
{
    return QStringLiteral("Profil") + QString::number(n);
}

// An entry's keys, in the order of the layout.
enum TFeld
{
    Tag,
    Start,
    Ende,
    Ansage
};

// Days and times are spelled alike in many entries: each spelling is kept,
// and later decoded, once, and an entry keeps its number (-1: the key is
// missing, which reads as the empty text).
class TSchreibweisen
{
public:
    int Nummer(TFeld feld, QByteArrayView bytes)
    {
        // The entry before spelled it so, most often.
        TLetzte& letzte = m_letzte[feld];
        if (letzte.Nummer < 0 || bytes != letzte.Bytes) {
            auto it = m_nummer.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
            if (it == m_nummer.cend()) {
                it = m_nummer.insert(bytes.toByteArray(), int(m_texte.size()));
                m_texte.push_back(ProfileText(bytes));
            }
            letzte = {*it, bytes};
        }
        return letzte.Nummer;
    }
    const QString& Text(int nummer) const
    {
        static const QString leer;
        return nummer < 0 ? leer : m_texte[size_t(nummer)];
    }
    size_t Anzahl() const { return m_texte.size(); }

private:
    struct TLetzte
    {
        int Nummer = -1;
        QByteArrayView Bytes;
    };
    std::array<TLetzte, 3> m_letzte; // Tag, Start, Ende
    QHash<QByteArray, int> m_nummer;
    std::vector<QString> m_texte;
};

} // namespace

void SpeichereProfil(const TEintragListe& Eintraege, TIniEditor& Ini, const QString& Name,
                     const TAusnahmeListe* Ausnahmen)
{
    const int16_t n = ToInt16(qint64(Eintraege.size()));
    // All or nothing: the file is replaced once, at the end, and a refused
    // replacement is reported.
    TProfileBatch batch;
    TProfileBatch::RaiseOnFailure(Ini.FullFileName());
    Ini.WriteInt(Name, QStringLiteral("Lines"), n);
    for (int16_t i = 0; i < n; ++i) {
        const TEintrag& e = *Eintraege[size_t(i)];
        const QString nr = QString::number(i);
        Ini.WriteStr(Name, QStringLiteral("Tag") + nr, Quoted(TageAlsZiffern(e.Tage)));
        Ini.WriteStr(Name, QStringLiteral("Start") + nr, Quoted(ZeitAlsText(e.Start)));
        Ini.WriteStr(Name, QStringLiteral("Ende") + nr, Quoted(ZeitAlsText(e.Ende)));
        Ini.WriteStr(Name, QStringLiteral("Ansage") + nr, Quoted(e.Ansage));
    }
    if (Ausnahmen)
        SpeichereAusnahmen(*Ausnahmen, Ini, Name);
    batch.End();
}

TBefunde LadeProfil(TEintragListe& Eintraege, const TIniEditor& Ini, const QString& Name,
                    TAusnahmeListe* Ausnahmen)
{
    const int16_t n = ToInt16(Ini.ReadInt(Name, QStringLiteral("Lines"), 0));
    Eintraege.clear();
    const QString ort = ImProfil(Name);
    TBefunde befunde;
    if (n == 0 && Ini.ReadInt(System, FirstKey, 0) == 1)
        befunde.append({TBefundArt::KeineEintraege, ort, QString()});

    // Tag<i>, Start<i>, Ende<i>, Ansage<i> for each i < Lines, in one look
    // at the file instead of a read per key.
    struct TRoh
    {
        std::array<int, 3> Feld{-1, -1, -1}; // spellings of Tag, Start, Ende
        QString Ansage;
    };
    std::vector<TRoh> roh(size_t(std::max<int16_t>(n, 0)));
    TSchreibweisen schreibweisen;
    // The exceptions' keys in the same pass.
    TAusnahmenLeser ausnahmen;
    {
        TProfileBatch batch;
        TNummernSchluessel schluessel({u"Tag", u"Start", u"Ende", u"Ansage"}, roh.size());
        Ini.ReadSectionBytes(Name, [&](QStringView key, QByteArrayView bytes) {
            const auto treffer = schluessel.Finde(key);
            if (!treffer) {
                if (Ausnahmen)
                    ausnahmen.Nimm(key, bytes);
                return;
            }
            TRoh& r = roh[size_t(treffer.Nummer)];
            if (treffer.Name == Ansage)
                r.Ansage = ProfileText(bytes);
            else
                r.Feld[size_t(treffer.Name)] = schreibweisen.Nummer(TFeld(treffer.Name), bytes);
        });
        batch.End();
    }

    // Each spelling decoded once, indexed by its number + 1; a bad time is
    // found for each entry that has it.
    std::vector<std::optional<TTage>> tage(schreibweisen.Anzahl() + 1);
    std::vector<std::optional<std::pair<double, bool>>> zeiten(schreibweisen.Anzahl() + 1);
    auto zeit = [&](int k) {
        auto& z = zeiten[size_t(k + 1)];
        if (!z) {
            bool ok = true;
            const double wert = ZeitAusText(schreibweisen.Text(k), ok);
            z = std::pair{wert, ok};
        }
        if (!z->second)
            befunde.append({TBefundArt::Zeitformat, ort, schreibweisen.Text(k)});
        return z->first;
    };
    Eintraege.reserve(roh.size());
    for (TRoh& r : roh) {
        auto e = std::make_unique<TEintrag>();
        auto& t = tage[size_t(r.Feld[Tag] + 1)];
        if (!t)
            t = TageAusText(schreibweisen.Text(r.Feld[Tag]));
        e->Tage = *t;
        e->Start = zeit(r.Feld[Start]);
        e->Ende = zeit(r.Feld[Ende]);
        e->Ansage = std::move(r.Ansage);
        Eintraege.push_back(std::move(e));
    }
    // The entries' findings first, as the plan comes before its exceptions.
    if (Ausnahmen)
        befunde += ausnahmen.Fertig(*Ausnahmen, Name);
    return befunde;
}

QStringList ProfilListe(const TIniEditor& Ini)
{
    TProfileBatch batch;
    QStringList names;
    for (int n = 1; n <= INT16_MAX; ++n) {
        const QString name = Ini.ReadStr(System, ProfilKey(n), QString());
        if (name.isEmpty())
            break;
        names << name;
    }
    batch.End();
    return names;
}

void ProfilEintragen(TIniEditor& Ini, const QString& Name)
{
    TProfileBatch batch;
    int n = 1;
    while (n < INT16_MAX && !Ini.ReadStr(System, ProfilKey(n), QString()).isEmpty())
        ++n;
    Ini.WriteStr(System, ProfilKey(n), Name);
    batch.End();
}
