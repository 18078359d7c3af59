#include "schedule/AusnahmeStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/CheckedInt.h"
#include "platform/core/Messages.h"
#include "schedule/Einstellungen.h"
#include "schedule/Fehlerbericht.h"

#include <QRegularExpression>

namespace {

const QString Anzahl = QStringLiteral("Ausnahmen");

QString Quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Without a caller's sink: the first fault is shown, the others are counted
// and reported in one box, so a broken section cannot flood the screen.
class TMelder
{
public:
    TMelder(const TFormatFehler& fehler, QString wo) : m_fehler(fehler), m_bericht(std::move(wo)) {}
    ~TMelder() { m_bericht.Ende(); }
    void operator()(const QString& meldung)
    {
        if (m_fehler)
            m_fehler(meldung);
        else
            m_bericht.Melde(meldung);
    }

private:
    const TFormatFehler& m_fehler;
    TFehlerbericht m_bericht;
};

QDate LiesDatum(const TIniEditor& ini, const QString& section, const QString& key, TMelder& melde)
{
    const QString text = ini.ReadStr(section, key, QString());
    bool ok = false;
    const QDate d = DatumAusText(text, ok);
    if (!ok)
        melde(QStringLiteral("Fehler im Datumsformat: ") + text);
    return d;
}

// "hh:mm"; empty for the whole day.
QString UhrzeitAlsText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// An unreadable time is reported and counts as the whole day.
QTime LiesUhrzeit(const TIniEditor& ini, const QString& section, const QString& key, TMelder& melde)
{
    const QString text = ini.ReadStr(section, key, QString());
    if (text.isEmpty())
        return QTime();
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
    if (!t.isValid())
        melde(QStringLiteral("Fehler im Zeitformat: ") + text);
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

void LadeAusnahmen(TAusnahmeListe& Ausnahmen, const TIniEditor& Ini, const QString& Name,
                   const TFormatFehler& Fehler)
{
    Ausnahmen.clear();
    TMelder melde(Fehler, QStringLiteral("im Profil <") + Name + QLatin1Char('>'));
    const QString anzahl = Ini.ReadStr(Name, Anzahl, QString());
    if (anzahl.isEmpty())
        return;
    const int n = Ini.ReadInt(Name, Anzahl, -1);
    if (n < 0 || n > INT16_MAX) {
        melde(QStringLiteral("Fehler in der Anzahl der Ausnahmen: ") + anzahl);
        return;
    }
    Ausnahmen.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const QString nr = QString::number(i);
        TAusnahme a;
        a.Von = LiesDatum(Ini, Name, QStringLiteral("AVon") + nr, melde);
        a.Bis = LiesDatum(Ini, Name, QStringLiteral("ABis") + nr, melde);
        a.Ansage = Ini.ReadStr(Name, QStringLiteral("AAnsage") + nr, QString());
        a.Name = Ini.ReadStr(Name, QStringLiteral("AName") + nr, QString());
        a.Jaehrlich =
            Ini.ReadStr(Name, QStringLiteral("AJaehrlich") + nr, QString()) == QStringLiteral("1");
        a.VonZeit = LiesUhrzeit(Ini, Name, QStringLiteral("AVonZeit") + nr, melde);
        a.BisZeit = LiesUhrzeit(Ini, Name, QStringLiteral("ABisZeit") + nr, melde);
        Ausnahmen.push_back(std::move(a));
    }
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

TSofortansage LadeSofortansage(TIniEditor& Ini, const QDateTime& jetzt, const TFormatFehler& Fehler)
{
    TSofortansage s;
    s.Ansage = Ini.ReadStr(System, QStringLiteral("SofortAnsage"), QString());
    if (!s.Aktiv())
        return s;
    TMelder melde(Fehler, QStringLiteral("in den Einstellungen"));
    bool ok = false;
    const QString seit = Ini.ReadStr(System, QStringLiteral("SofortSeit"), QString());
    s.Seit = ZeitpunktAusText(seit, ok);
    if (!ok) {
        melde(QStringLiteral("Fehler im Datumsformat: ") + seit);
        s.Seit = jetzt;
    }
    const QString bis = Ini.ReadStr(System, QStringLiteral("SofortBis"), QString());
    if (!bis.isEmpty()) {
        s.Bis = ZeitpunktAusText(bis, ok);
        if (!ok)
            melde(QStringLiteral("Fehler im Datumsformat: ") + bis);
    }
    // The clock at a start may be far ahead (before the network set it):
    // the tick decides with a later clock.
    s.EndeUnbestaetigt = s.Abgelaufen(jetzt);
    return s;
}
