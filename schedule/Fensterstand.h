#pragma once
// What the main window remembers between commands and shows beside the
// status line: the plan as last saved, the state of the tray symbol, and
// what one switching step changed for the notifications.
#include "platform/core/BlockFile.h"
#include "platform/core/Tonformat.h"
#include "schedule/Ausnahme.h"
#include "schedule/Eintrag.h"

#include <QString>
#include <vector>

// The plan as the settings file holds it since our last load or save, and
// the file's record then: a close that would write the same skips the plan
// (nobody else wrote the file in between).
class TGespeicherterPlan
{
public:
    // After a load or save. Nothing is kept when the file cannot be looked at.
    void Merken(const QString& Datei, const QString& Profil, const TEintragListe& Eintraege,
                const TAusnahmeListe& Ausnahmen);
    // Before a write that may leave the file other than recorded.
    void Vergessen() { m_gueltig = false; }
    // The plan is as recorded, and the file unchanged since.
    bool Gleich(const QString& Datei, const QString& Profil, const TEintragListe& Eintraege,
                const TAusnahmeListe& Ausnahmen) const;

private:
    QString m_profil;
    std::vector<TEintrag> m_eintraege;
    TAusnahmeListe m_ausnahmen;
    TFileState m_datei;
    bool m_gueltig = false;
};

enum class TTrayZustand
{
    Ohne,   // no target or nothing of the plan in it yet
    Bereit, // the announcement is in place
    Fehler, // the copy fails
    Format, // the announcement copied does not match what the machine plays
    Sofort  // a switch-now holds the plan back
};

struct TTrayLage
{
    bool KopieFehlt = false;  // the last copy failed
    bool HaeltFalsch = false; // the target holds an announcement in another format
    bool SofortAktiv = false;
    bool Leer = false; // no target, or nothing of ours in it
};
// The first that applies, in this order: Fehler, Format, Sofort, Ohne,
// else Bereit.
TTrayZustand TrayZustand(const TTrayLage& lage);

// What one switching step changed; the notifications send what of it is
// news.
struct TSchrittBericht
{
    // The announcement whose copy failed before the step and in it (empty:
    // none).
    QString FehlVorher, FehlJetzt;
    // Why FehlJetzt failed (empty: unknown).
    QString FehlGrund;
    // What the target held from our own copy before and after it.
    QString HaeltVorher, Haelt;
    // Haelt is not in the format the answering machine plays: why.
    QString FormatGrund;
    // Haelt is silent: why (empty: it is not).
    QString StillGrund;
    // The switch-now that the step ended (empty: none).
    QString SofortBeendet;

    // Before the step: what failed, what the target held, the switch-now.
    TSchrittBericht(QString fehlVorher, QString haeltVorher, QString sofortVorher);
    // After it: an announcement the target newly holds is judged by its
    // format against ZielFormat and by its sound.
    void Nachher(const QString& fehlJetzt, const QString& haelt, bool sofortVorbei,
                 const TTonformat& ZielFormat, const QString& fehlGrund = QString());

private:
    QString m_sofortVorher;
};
