#include "schedule/ProfilStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/CheckedInt.h"
#include "platform/core/Messages.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/AusnahmeStore.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"

#include <QHash>

#include <array>
#include <optional>
#include <utility>

namespace {

QString ProfilKey(int n)
{
    return QStringLiteral("Profil") + QString::number(n);
}

// The i < count that QString::number(i) spells as `ziffern`; else -1.
int EintragNummer(QStringView ziffern, size_t count)
{
    if (ziffern.isEmpty() || ziffern.size() > 5 || (ziffern.size() > 1 && ziffern[0] == u'0'))
        return -1;
    int i = 0;
    for (QChar c : ziffern) {
        if (c < u'0' || c > u'9')
            return -1;
        i = i * 10 + (c.unicode() - u'0');
    }
    return size_t(i) < count ? i : -1;
}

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

void LadeProfil(TEintragListe& Eintraege, const TIniEditor& Ini, const QString& Name,
                TAusnahmeListe* Ausnahmen)
{
    const int16_t n = ToInt16(Ini.ReadInt(Name, QStringLiteral("Lines"), 0));
    Eintraege.clear();
    if (n == 0 && Ini.ReadInt(System, FirstKey, 0) == 1)
        MessageDlg(QStringLiteral("Keine Einträge im Profil <") + Name + QLatin1Char('>'),
                   TMsgDlgType::Information);
    // The values first, in one look at the file; the messages come after,
    // outside the batch. Days and times are spelled alike in many entries:
    // each spelling is decoded, and later read, once; an entry keeps its
    // number (-1: the key is missing).
    struct TRoh
    {
        std::array<int, 3> Feld{-1, -1, -1}; // Tag, Start, Ende
        QString Ansage;
    };
    std::vector<TRoh> roh(size_t(std::max<int16_t>(n, 0)));
    std::vector<QString> texte;
    // A broken profile shows its first bad value and a count of the rest,
    // not a box for each.
    TFehlerbericht bericht = TFehlerbericht::ImProfil(Name);
    {
        TProfileBatch batch;
        bericht.Halten(true);
        // One pass over the section instead of a read per key; a key is
        // taken as the read of Tag<i> etc. would find it: so spelled (any
        // case), the first of duplicates.
        std::vector<std::array<bool, 4>> gesehen(roh.size());
        QHash<QByteArray, int> nummer;
        // The entry before spelled it so, most often.
        std::array<int, 3> letzte{-1, -1, -1};
        std::array<QByteArrayView, 3> letzteBytes;
        // Without the key that counts them a profile has no exceptions: the
        // search for it in a large section is saved.
        const QString ausnahmenKey = AusnahmenAnzahl.toCaseFolded();
        bool ausnahmenDa = false;
        Ini.ReadSectionBytes(Name, [&](QStringView key, QByteArrayView bytes) {
            static constexpr std::array<QStringView, 4> namen = {u"tag", u"start", u"ende",
                                                                 u"ansage"};
            if (key == ausnahmenKey) {
                ausnahmenDa = true;
                return;
            }
            // The names begin with four different letters: only one can match.
            size_t art = 0;
            while (art < namen.size() && !key.startsWith(namen[art].front()))
                ++art;
            if (art == namen.size() || !key.startsWith(namen[art]))
                return;
            const int i = EintragNummer(key.sliced(namen[art].size()), roh.size());
            if (i < 0 || gesehen[size_t(i)][art])
                return;
            gesehen[size_t(i)][art] = true;
            TRoh& r = roh[size_t(i)];
            if (art == 3) {
                r.Ansage = ProfileText(bytes);
                return;
            }
            if (letzte[art] < 0 || bytes != letzteBytes[art]) {
                auto it = nummer.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
                if (it == nummer.cend()) {
                    it = nummer.insert(bytes.toByteArray(), int(texte.size()));
                    texte.push_back(ProfileText(bytes));
                }
                letzte[art] = *it;
                letzteBytes[art] = bytes;
            }
            r.Feld[art] = letzte[art];
        });
        if (Ausnahmen && ausnahmenDa)
            LadeAusnahmen(*Ausnahmen, Ini, Name, bericht);
        else if (Ausnahmen)
            Ausnahmen->clear();
        batch.End();
        bericht.Halten(false);
    }
    // Indexed by number + 1: a missing key reads as the empty text.
    const auto text = [&](int k) -> const QString& {
        static const QString leer;
        return k < 0 ? leer : texte[size_t(k)];
    };
    std::vector<std::optional<TTage>> tage(texte.size() + 1);
    std::vector<std::optional<std::pair<double, bool>>> zeiten(texte.size() + 1);
    auto zeit = [&](int k) {
        auto& z = zeiten[size_t(k + 1)];
        if (!z) {
            bool ok = true;
            const double wert = ZeitAusTextStill(text(k), ok);
            z = std::pair{wert, ok};
        }
        if (!z->second)
            bericht.Melde(TFehlerart::Zeitformat, text(k));
        return z->first;
    };
    Eintraege.reserve(roh.size());
    for (TRoh& r : roh) {
        auto e = std::make_unique<TEintrag>();
        auto& t = tage[size_t(r.Feld[0] + 1)];
        if (!t)
            t = TageAusText(text(r.Feld[0]));
        e->Tage = *t;
        e->Start = zeit(r.Feld[1]);
        e->Ende = zeit(r.Feld[2]);
        e->Ansage = std::move(r.Ansage);
        Eintraege.push_back(std::move(e));
    }
    bericht.Ende();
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
