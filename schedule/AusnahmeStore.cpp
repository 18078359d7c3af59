/*
 * Stores the exceptions of a plan and the announcement switched by hand in the settings file and
 * reads them back. Each exception is spread over keys that end in its index, such as AVon0 and
 * ABis0, beside one key for the count. For reading, TAusnahmenLeser collects raw values key by key
 * through Nimm, in whatever order they come, and Fertig builds the list once the section is
 * through. Unreadable values do not stop the reading: they are added to the findings and replaced
 * by a null value or, for the start of a switch-now, by the current time.
 */
#include "schedule/AusnahmeStore.h"

#include "components/EasyINI/EasyINI.h"
#include "platform/core/CheckedInt.h"
#include "platform/core/PrivateProfile.h"
#include "schedule/Einstellungen.h"

#include <QRegularExpression>

namespace {

const QString& Anzahl = AusnahmenAnzahl;

// An exception's keys, in the order of the layout.
enum TFeld
{
    // These values also index a row of read texts, so they must keep the order of the names given
    // to m_schluessel in the constructor; a further field needs a place in both and a longer row.
    Von,
    Bis,
    Ansage,
    Name,
    Jaehrlich,
    VonZeit,
    BisZeit,
    Abo,
    Uid
};

// An empty or missing date is reported as well. The null result leaves the exception inert but in
// the list.
QDate LiesDatum(const QString& text, const QString& ort, TBefunde& befunde)
{
    bool ok = false;
    const QDate d = DatumAusText(text, ok);
    if (!ok)
        befunde.append({TBefundArt::Datumsformat, ort, text});
    return d;
}

// "hh:mm"; empty for the whole day.
QString UhrzeitAlsText(const QTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

// An unreadable time is reported and counts as the whole day.
QTime LiesUhrzeit(const QString& text, const QString& ort, TBefunde& befunde)
{
    if (text.isEmpty())
        return QTime();
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    // The pattern lets 25:00 through; QTime then makes it invalid, and it is reported like other
    // unreadable text.
    const QTime t = m.hasMatch() ? QTime(m.captured(1).toInt(), m.captured(2).toInt()) : QTime();
    if (!t.isValid())
        befunde.append({TBefundArt::Zeitformat, ort, text});
    return t;
}

// Removing a key that is not there would still rewrite the file.
void SchreibeWennAnders(TIniEditor& ini, const QString& section, const QString& key,
                        const QString& wert)
{
    // A missing key reads as empty, so an empty wert for it matches and nothing is written.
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
    // An emptied list still writes its 0 here, or the old count would bring the exceptions back.
    // Numbered keys beyond the count may stay, as Fertig reads only the first n.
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
        SchreibeWennAnders(Ini, Name, QStringLiteral("AAbo") + nr,
                           a.Abo ? QStringLiteral("1") : QString());
        // Compared as read (without its quotes).
        if (Ini.ReadStr(Name, QStringLiteral("AUid") + nr, QString()) != a.Uid)
            Ini.WriteStr(Name, QStringLiteral("AUid") + nr,
                         a.Uid.isEmpty() ? QString() : Quoted(a.Uid));
    }
}

// The count's key is folded once here because Nimm compares it exactly; keys have to be handed to
// Nimm in folded form.
TAusnahmenLeser::TAusnahmenLeser()
    : m_anzahlKey(Anzahl.toCaseFolded()),
      m_schluessel({u"AVon", u"ABis", u"AAnsage", u"AName", u"AJaehrlich", u"AVonZeit", u"ABisZeit",
                    u"AAbo", u"AUid"},
                   size_t(INT16_MAX))
{
}

// The result tells whether the key belongs to the exceptions, so a caller reading a whole section
// can pass on the others.
bool TAusnahmenLeser::Nimm(QStringView Schluessel, QByteArrayView Bytes)
{
    if (Schluessel == m_anzahlKey) {
        // The first count in the section wins, even an empty one, which is why a flag is kept
        // beside the text.
        if (!m_anzahlDa)
            m_anzahl = ProfileText(Bytes);
        m_anzahlDa = true;
        return true;
    }
    const auto treffer = m_schluessel.Finde(Schluessel);
    if (!treffer)
        return false;
    // Rows grow to the highest index seen: AVon4 coming first makes five rows, the first four
    // still empty.
    if (size_t(treffer.Nummer) >= m_werte.size())
        m_werte.resize(size_t(treffer.Nummer) + 1);
    m_werte[size_t(treffer.Nummer)][size_t(treffer.Name)] = ProfileText(Bytes);
    return true;
}

TBefunde TAusnahmenLeser::Fertig(TAusnahmeListe& Ausnahmen, const QString& Profil) const
{
    TBefunde befunde;
    Ausnahmen.clear();
    // Without a count there are no exceptions and no finding, even if numbered keys were
    // collected.
    if (m_anzahl.isEmpty())
        return befunde;
    const QString ort = ImProfil(Profil);
    // Text that is no number becomes -1 and so fails the same range check as a count out of
    // bounds; the list then stays empty.
    const int n = TIniEditor::IntFromText(m_anzahl, -1);
    if (n < 0 || n > INT16_MAX) {
        befunde.append({TBefundArt::AnzahlAusnahmen, ort, m_anzahl});
        return befunde;
    }
    Ausnahmen.reserve(size_t(n));
    // A missing key reads as the empty text.
    static const std::array<QString, 9> ohne;
    for (size_t i = 0; i < size_t(n); ++i) {
        // A count of 3 with keys for 0 and 1 only still gives three exceptions; the third has null
        // dates, and both are reported.
        const auto& w = i < m_werte.size() ? m_werte[i] : ohne;
        TAusnahme a;
        a.Von = LiesDatum(w[Von], ort, befunde);
        a.Bis = LiesDatum(w[Bis], ort, befunde);
        a.Ansage = w[Ansage];
        a.Name = w[Name];
        a.Jaehrlich = w[Jaehrlich] == QStringLiteral("1");
        a.VonZeit = LiesUhrzeit(w[VonZeit], ort, befunde);
        a.BisZeit = LiesUhrzeit(w[BisZeit], ort, befunde);
        a.Abo = w[Abo] == QStringLiteral("1");
        a.Uid = w[Uid];
        Ausnahmen.push_back(std::move(a));
    }
    return befunde;
}

TBefunde LadeAusnahmen(TAusnahmeListe& Ausnahmen, const TIniEditor& Ini, const QString& Name)
{
    TAusnahmenLeser leser;
    // Keys that Nimm does not know are passed over, as the section holds other settings of the
    // plan too.
    Ini.ReadSectionBytes(Name,
                         [&](QStringView key, QByteArrayView bytes) { leser.Nimm(key, bytes); });
    return leser.Fertig(Ausnahmen, Name);
}

// An inactive switch-now clears all three keys, so no old start or end is left for the next one.
// An active one without an end stores an empty SofortBis, which reads back as lasting until the
// plan's next change.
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
    // With the start unreadable or missing, the plan's next change is counted from now on.
    if (!ok) {
        Befunde.append({TBefundArt::Datumsformat, InDenEinstellungen(), seit});
        s.Seit = jetzt;
    }
    const QString bis = Ini.ReadStr(System, QStringLiteral("SofortBis"), QString());
    // Empty is a regular value here and gives no finding. An unreadable end is reported and leaves
    // Bis invalid, so the switch-now lasts until the plan's next change.
    if (!bis.isEmpty()) {
        s.Bis = ZeitpunktAusText(bis, ok);
        if (!ok)
            Befunde.append({TBefundArt::Datumsformat, InDenEinstellungen(), bis});
    }
    // The clock at a start may be far ahead (before the network set it):
    // the tick decides with a later clock.
    s.EndeUnbestaetigt = s.Abgelaufen(jetzt);
    // Comes back active even when its end has passed; WechselSchritt clears the mark after its
    // decision.
    return s;
}
