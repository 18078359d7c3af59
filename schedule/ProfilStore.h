#pragma once
// Plans as named profiles in the settings file.
//
// Section "System": AktProfil (current profile), Ziel (target file), First
// (1 once the first start has happened), Width0..Width2 (grid columns),
// Profil1, Profil2, ... (the saved profiles, from 1 without gaps) and the
// window placement keys PlaceFlags ... PlaceNormPosB.
//
// One section per profile, named exactly as the profile: Lines (n), then for
// each entry i from 0 Tag<i>, Start<i>, Ende<i>, Ansage<i>, each value
// between double quotes. Keys of entries beyond Lines may remain from a
// longer list; Lines bounds what is read.
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"
#include "schedule/Fehlerbericht.h"

#include <QString>
#include <QStringList>

class TIniEditor;

// Writes the whole list into section Name. An empty Name writes nothing. A
// name or value with a line break is not written (the settings file refuses
// it), so no profile name can add or change any other key. A list of more
// than 32767 entries raises ERangeError. The file is replaced once, so a
// kill or a failed write leaves the old profile or the new one whole.
// With Ausnahmen, the plan's exceptions go into the same section.
void SpeichereProfil(const TEintragListe& Eintraege, TIniEditor& Ini, const QString& Name,
                     const TAusnahmeListe* Ausnahmen = nullptr);

// Replaces the list by the entries of section Name and returns what it
// found; the caller shows it, and decides its timer from what the lists
// hold afterwards. Lines of 0 after the first start is a note ("Keine
// Einträge im Profil <Name>"); Lines outside 16 bits raises ERangeError
// before the list is touched. A bad time ("Fehler im Zeitformat: ...") loads
// as 00:00 and the load goes on.
// With Ausnahmen, the plan's exceptions are loaded too, and their findings
// come after those of the entries.
TBefunde LadeProfil(TEintragListe& Eintraege, const TIniEditor& Ini, const QString& Name,
                    TAusnahmeListe* Ausnahmen = nullptr);

// Profil1, Profil2, ... up to the first empty one.
QStringList ProfilListe(const TIniEditor& Ini);
// Writes Name at the first empty ProfilN (a name already listed is added
// again).
void ProfilEintragen(TIniEditor& Ini, const QString& Name);
