#include "schedule/ProfilStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/CheckedInt.h"
#include "platform/Messages.h"
#include "platform/Timer.h"
#include "schedule/AusnahmeStore.h"

namespace {

const QString System = QStringLiteral("System");

QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString ProfilKey(int n)
{
    return QStringLiteral("Profil") + QString::number(n);
}

} // namespace

void SpeichereProfil(const TEintragListe& Eintraege, TIniEditor& Ini, const QString& Name,
                     const TAusnahmeListe* Ausnahmen)
{
    const int16_t n = ToInt16(qint64(Eintraege.size()));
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
}

void LadeProfil(TEintragListe& Eintraege, TIniEditor& Ini, TTimer& Timer, const QString& Name,
                TAusnahmeListe* Ausnahmen)
{
    const int16_t n = ToInt16(Ini.ReadInt(Name, QStringLiteral("Lines"), 0));
    Eintraege.clear();
    if (n == 0 && Ini.ReadInt(System, QStringLiteral("First"), 0) == 1)
        MessageDlg(QStringLiteral("Keine Einträge im Profil <") + Name + QLatin1Char('>'),
                   TMsgDlgType::Information);
    for (int16_t i = 0; i < n; ++i) {
        const QString nr = QString::number(i);
        auto e = std::make_unique<TEintrag>();
        e->Tage = TageAusText(Ini.ReadStr(Name, QStringLiteral("Tag") + nr, QString()));
        e->Start = ZeitAusText(Ini.ReadStr(Name, QStringLiteral("Start") + nr, QString()));
        e->Ende = ZeitAusText(Ini.ReadStr(Name, QStringLiteral("Ende") + nr, QString()));
        e->Ansage = Ini.ReadStr(Name, QStringLiteral("Ansage") + nr, QString());
        Eintraege.push_back(std::move(e));
    }
    if (Ausnahmen)
        LadeAusnahmen(*Ausnahmen, Ini, Name);
    Timer.SetEnabled(!Eintraege.empty());
}

QStringList ProfilListe(TIniEditor& Ini)
{
    QStringList names;
    for (int n = 1; n <= INT16_MAX; ++n) {
        const QString name = Ini.ReadStr(System, ProfilKey(n), QString());
        if (name.isEmpty())
            break;
        names << name;
    }
    return names;
}

void ProfilEintragen(TIniEditor& Ini, const QString& Name)
{
    int n = 1;
    while (n < INT16_MAX && !Ini.ReadStr(System, ProfilKey(n), QString()).isEmpty())
        ++n;
    Ini.WriteStr(System, ProfilKey(n), Name);
}
