/*
 * Words the findings of a load and condenses them into few boxes. ArtText holds the wording of
 * each kind; TBefund::Text uses its message for a single box, Arten its stem for the counts in the
 * summary. Meldungen goes through the findings once and puts the summary last.
 */
#include "schedule/Fehlerbericht.h"

#include <algorithm>

namespace {

struct TArtText
{
    const char* Meldung;
    // The first part of the compound that the kind's count is written with.
    const char* Stamm;
};

TArtText ArtText(TBefundArt art)
{
    switch (art) {
    case TBefundArt::KeineEintraege:
        // The stem is empty because Meldungen keeps notes out of the counts.
        return {"Keine Einträge ", ""};
    case TBefundArt::Zeitformat:
        return {"Fehler im Zeitformat: ", "Zeitformat"};
    case TBefundArt::Datumsformat:
        return {"Fehler im Datumsformat: ", "Datums"};
    case TBefundArt::AnzahlAusnahmen:
        break;
    }
    return {"Fehler in der Anzahl der Ausnahmen: ", "Anzahl"};
}

// Compounds share their last part: "3 Zeitformat- und 2 Datumsfehler".
QString Arten(const QList<QPair<TBefundArt, int>>& arten)
{
    // The last kind alone carries the full word: three kinds give "2 Zeitformat-, 1 Datums- und 3
    // Anzahlfehler".
    QString text;
    for (qsizetype i = 0; i < arten.size(); ++i) {
        if (i > 0)
            text += i + 1 < arten.size() ? QStringLiteral(", ") : QStringLiteral(" und ");
        text += QString::number(arten[i].second) + u' ' +
                QString::fromUtf8(ArtText(arten[i].first).Stamm) +
                (i + 1 < arten.size() ? QStringLiteral("-") : QStringLiteral("fehler"));
    }
    return text;
}

} // namespace

QString TBefund::Text() const
{
    return QString::fromUtf8(ArtText(Art).Meldung) + (Fehler() ? Wert : Ort);
}

QString ImProfil(const QString& Name)
{
    return QStringLiteral("im Profil <") + Name + u'>';
}

QString InDenEinstellungen()
{
    return QStringLiteral("in den Einstellungen");
}

QList<TMeldung> Meldungen(const TBefunde& Befunde)
{
    QList<TMeldung> meldungen;
    // Points into Befunde, which stays unchanged during the call.
    const TBefund* erster = nullptr;
    // The kinds of the later bad values, in the order they first came.
    QList<QPair<TBefundArt, int>> arten;
    for (const TBefund& b : Befunde) {
        if (!b.Fehler()) {
            meldungen.append({b.Text(), false});
            continue;
        }
        if (!erster) {
            erster = &b;
            meldungen.append({b.Text(), true});
            continue;
        }
        auto a = std::find_if(arten.begin(), arten.end(),
                              [&](const auto& k) { return k.first == b.Art; });
        if (a == arten.end())
            arten.append({b.Art, 1});
        else
            ++a->second;
    }
    // The first bad value has its own box and is not counted: Zeitformat, Zeitformat, Datumsformat
    // give one box and "1 Zeitformat- und 1 Datumsfehler". The place is that of the first one, so
    // the findings should share it.
    if (!arten.isEmpty())
        meldungen.append(
            {QStringLiteral("Außerdem ") + erster->Ort + QStringLiteral(": ") + Arten(arten),
             true});
    return meldungen;
}
