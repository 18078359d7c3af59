#pragma once
// What a load found worth telling, as values: bad values and notes, each
// with the text of its box. The interface shows them in the order Meldungen
// gives: each note, the first bad value, then one summary of the other bad
// values when the load ends: "Außerdem im Profil <P>: 3 Zeitformat- und 2
// Datumsfehler".
#include <QList>
#include <QString>

enum class TBefundArt
{
    KeineEintraege, // a note: the profile has no entries
    Zeitformat,
    Datumsformat,
    AnzahlAusnahmen
};

struct TBefund
{
    TBefundArt Art = TBefundArt::Zeitformat;
    // Where the load found it: "im Profil <Name>", "in den Einstellungen".
    QString Ort;
    // The value as the file holds it; empty for a note.
    QString Wert;

    // "Fehler im Zeitformat: " + Wert, "Fehler im Datumsformat: " + Wert,
    // "Fehler in der Anzahl der Ausnahmen: " + Wert, "Keine Einträge " + Ort.
    QString Text() const;
    // A bad value (an error box); else a note (an information box).
    bool Fehler() const { return Art != TBefundArt::KeineEintraege; }
};
using TBefunde = QList<TBefund>;

QString ImProfil(const QString& Name);
QString InDenEinstellungen();

struct TMeldung
{
    QString Text;
    bool Fehler = true;
};
// The boxes for the findings of one load, in their order.
QList<TMeldung> Meldungen(const TBefunde& Befunde);
