#include "schedule/AusnahmeStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/CheckedInt.h"
#include "schedule/Einstellungen.h"

#include <QRegularExpression>

namespace {

const QString& Anzahl = AusnahmenAnzahl;

QDate LiesDatum(const TIniEditor& ini, const QString& section, const QString& key,
                TBefunde& befunde)
{
    const QString text = ini.ReadStr(section, key, QString());
    bool ok = false;
    const QDate d = DatumAusText(text, ok);
    if (!ok)
        befunde.append({TBefundArt::Datumsformat, ImProfil(section), text});
    return d;
}

// "hh:mm"; empty for the whole day.
QString UhrzeitAlsText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// An unreadable time is reported and counts as the whole day.
QTime LiesUhrzeit(const TIniEditor& ini, const QString& section, const QString& key,
                  TBefunde& befunde)
{
    const QString text = ini.ReadStr(section, key, QString());
    if (text.isEmpty())
        return QTime();
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
    if (!t.isValid())
        befunde.append({TBefundArt::Zeitformat, ImProfil(section), text});
    return t;
}

// Removing a key that is not there would still rewrite the file.
void SchreibeWennAnders(TIniEditor& ini, const QString& section, const QString& key,
                        const QString& wert)
{
    if (ini.ReadStr(section, key, QString()) != wert)
        ini.WriteStr(section, key, wert);
}

} // namespace

void SpeichereAusnahmen(const TAusnahmeListe& Ausnahmen, TIniEditor& Ini, const QString& Name)
{
    // A plan that never had exceptions keeps its section as it was.
    if (Ausnahmen.empty() && Ini.ReadStr(Name, Anzahl, QString()).isEmpty())
        return;
    const int16_t n = ToInt16(qint64(Ausnahmen.size()));
    Ini.WriteInt(Name, Anzahl, n);
    for (int16_t i = 0; i < n; ++i) {
        const TAusnahme& a = Ausnahmen[size_t(i)];
        const QString nr = QString::number(i);
        Ini.WriteStr(Name, QStringLiteral("AVon") + nr, DatumAlsText(a.Von));
        Ini.WriteStr(Name, QStringLiteral("ABis") + nr, DatumAlsText(a.Bis));
        Ini.WriteStr(Name, QStringLiteral("AAnsage") + nr, Quoted(a.Ansage));
        Ini.WriteStr(Name, QStringLiteral("AName") + nr, Quoted(a.Name));
        // Absent keys mean once and whole days, as in files without them.
        SchreibeWennAnders(Ini, Name, QStringLiteral("AJaehrlich") + nr,
                           a.Jaehrlich ? QStringLiteral("1") : QString());
        SchreibeWennAnders(Ini, Name, QStringLiteral("AVonZeit") + nr, UhrzeitAlsText(a.VonZeit));
        SchreibeWennAnders(Ini, Name, QStringLiteral("ABisZeit") + nr, UhrzeitAlsText(a.BisZeit));
    }
}

TBefunde LadeAusnahmen(TAusnahmeListe& Ausnahmen, const TIniEditor& Ini, const QString& Name)
{
    TBefunde befunde;
    Ausnahmen.clear();
    const QString anzahl = Ini.ReadStr(Name, Anzahl, QString());
    if (anzahl.isEmpty())
        return befunde;
    const int n = Ini.ReadInt(Name, Anzahl, -1);
    if (n < 0 || n > INT16_MAX) {
        befunde.append({TBefundArt::AnzahlAusnahmen, ImProfil(Name), anzahl});
        return befunde;
    }
    Ausnahmen.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString nr = QString::number(i);
        TAusnahme a;
        a.Von = LiesDatum(Ini, Name, QStringLiteral("AVon") + nr, befunde);
        a.Bis = LiesDatum(Ini, Name, QStringLiteral("ABis") + nr, befunde);
        a.Ansage = Ini.ReadStr(Name, QStringLiteral("AAnsage") + nr, QString());
        a.Name = Ini.ReadStr(Name, QStringLiteral("AName") + nr, QString());
        a.Jaehrlich =
            Ini.ReadStr(Name, QStringLiteral("AJaehrlich") + nr, QString()) == QStringLiteral("1");
        a.VonZeit = LiesUhrzeit(Ini, Name, QStringLiteral("AVonZeit") + nr, befunde);
        a.BisZeit = LiesUhrzeit(Ini, Name, QStringLiteral("ABisZeit") + nr, befunde);
        Ausnahmen.push_back(std::move(a));
    }
    return befunde;
}

void SpeichereSofortansage(const TSofortansage& Sofort, TIniEditor& Ini)
{
    const bool aktiv = Sofort.Aktiv();
    Ini.WriteStr(System, QStringLiteral("SofortAnsage"), aktiv ? Quoted(Sofort.Ansage) : QString());
    Ini.WriteStr(System, QStringLiteral("SofortSeit"),
                 aktiv ? ZeitpunktAlsText(Sofort.Seit) : QString());
    Ini.WriteStr(System, QStringLiteral("SofortBis"),
                 aktiv ? ZeitpunktAlsText(Sofort.Bis) : QString());
}

TSofortansage LadeSofortansage(TIniEditor& Ini, const QDateTime& jetzt, TBefunde& Befunde)
{
    TSofortansage s;
    s.Ansage = Ini.ReadStr(System, QStringLiteral("SofortAnsage"), QString());
    if (!s.Aktiv())
        return s;
    bool ok = false;
    const QString seit = Ini.ReadStr(System, QStringLiteral("SofortSeit"), QString());
    s.Seit = ZeitpunktAusText(seit, ok);
    if (!ok) {
        Befunde.append({TBefundArt::Datumsformat, InDenEinstellungen(), seit});
        s.Seit = jetzt;
    }
    const QString bis = Ini.ReadStr(System, QStringLiteral("SofortBis"), QString());
    if (!bis.isEmpty()) {
        s.Bis = ZeitpunktAusText(bis, ok);
        if (!ok)
            Befunde.append({TBefundArt::Datumsformat, InDenEinstellungen(), bis});
    }
    // The clock at a start may be far ahead (before the network set it):
    // the tick decides with a later clock.
    s.EndeUnbestaetigt = s.Abgelaufen(jetzt);
    return s;
}
