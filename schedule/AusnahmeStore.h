#pragma once
// Exceptions and the switched-by-hand announcement in the settings file.
//
// In a profile's section, next to its entries: Ausnahmen (count n), then for
// each exception i from 0 AVon<i> and ABis<i> ("TT.MM.JJJJ"), AAnsage<i> and
// AName<i> (between double quotes, as Ansage<i>); AJaehrlich<i>=1 for a
// yearly one, AVonZeit<i> and ABisZeit<i> ("hh:mm") for a part of the first
// and last day, AAbo<i>=1 for one from the subscribed calendar and AUid<i>
// (quoted) for its event's UID there, each absent otherwise. A section without
// Ausnahmen has none, and saving an empty list into it writes nothing, so a
// file of a plan without exceptions stays as it was.
//
// In section "System": SofortAnsage (quoted path), SofortSeit and SofortBis
// ("TT.MM.JJJJ hh:mm"; no SofortBis: until the plan's next change).
#include "schedule/Ausnahme.h"
#include "schedule/Fehlerbericht.h"
#include "schedule/NummernSchluessel.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

class TIniEditor;

// The key of a profile that counts its exceptions.
inline const QString AusnahmenAnzahl = QStringLiteral("Ausnahmen");

// More than 32767 exceptions raise ERangeError, as entries do.
void SpeichereAusnahmen(const TAusnahmeListe& Ausnahmen, TIniEditor& Ini, const QString& Name);
// The exceptions' keys as one pass over a section meets them (the count
// and the keys of each exception, as the read of each key would find them);
// the list is made when the pass is over.
class TAusnahmenLeser
{
public:
    TAusnahmenLeser();
    // Takes the value of a key of the exceptions (the key case-folded);
    // false for any other key.
    bool Nimm(QStringView Schluessel, QByteArrayView Bytes);
    // Replaces the list by the exceptions of section Name, as LadeAusnahmen.
    TBefunde Fertig(TAusnahmeListe& Ausnahmen, const QString& Name) const;

private:
    QString m_anzahlKey; // folded
    QString m_anzahl;
    bool m_anzahlDa = false;
    TNummernSchluessel m_schluessel;
    std::vector<std::array<QString, 9>> m_werte; // by number, in the order of the layout
};

// Replaces the list by the exceptions of section Name and returns what it
// found. An unreadable date ("Fehler im Datumsformat: ...") becomes null,
// which keeps the exception visible but inert; an unreadable count reads as
// none. Loading goes on after each.
TBefunde LadeAusnahmen(TAusnahmeListe& Ausnahmen, const TIniEditor& Ini, const QString& Name);

// Writes the state, or removes its keys when it is not active.
void SpeichereSofortansage(const TSofortansage& Sofort, TIniEditor& Ini);
// Reads the state at start. An end that has passed by jetzt is only marked
// (EndeUnbestaetigt): the first tick with a later clock that finds it passed
// as well ends it. An unreadable SofortBis reads as "until the plan's next
// change", an unreadable SofortSeit as jetzt; each is added to Befunde.
TSofortansage LadeSofortansage(TIniEditor& Ini, const QDateTime& jetzt, TBefunde& Befunde);
