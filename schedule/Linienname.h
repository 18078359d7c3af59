#pragma once
// The line's own name (key Name in System), which the user sets in the
// options dialog; how it is shown is LinienBezeichnung's (Linie.h).
#include <QString>

class TIniEditor;

// The name as the settings file holds it; empty when it has none.
QString GespeicherterLinienName(const TIniEditor& ini);

// The name as it is kept: on one line, without blanks around it.
QString LinienNameAusEingabe(const QString& eingabe);

// Keeps what the user typed: an empty name removes the key. The file is
// written only when the name differs from what it holds, so one the user
// did not touch stays byte for byte as it was.
void SpeichereLinienName(TIniEditor& ini, const QString& eingabe);
