/*
 * Answers what the window has to show: whether the plan differs from its saved state, which state
 * the tray has, and what a step changed. Merken takes a copy that Gleich later compares with. A
 * TSchrittBericht is made with the values from before a step, and Nachher adds those from after
 * it.
 */
#include "schedule/Fensterstand.h"

#include "schedule/Klangbefund.h"
#include "schedule/Zielformat.h"

#include <utility>

void TGespeicherterPlan::Merken(const QString& Datei, const QString& Profil,
                                const TEintragListe& Eintraege, const TAusnahmeListe& Ausnahmen)
{
    // Without a file state nothing counts as saved: Gleich stays false until a later Merken
    // succeeds.
    m_gueltig = FileState(Datei, m_datei);
    if (!m_gueltig)
        return;
    m_profil = Profil;
    m_eintraege.clear();
    m_eintraege.reserve(Eintraege.size());
    // Copies the entry itself, so later edits in the list show up as a difference.
    for (const auto& e : Eintraege)
        m_eintraege.push_back(*e);
    m_ausnahmen = Ausnahmen;
}

bool TGespeicherterPlan::Gleich(const QString& Datei, const QString& Profil,
                                const TEintragListe& Eintraege,
                                const TAusnahmeListe& Ausnahmen) const
{
    TFileState jetzt;
    // The sizes must agree before the loop below indexes both lists. Order counts too: swapped
    // entries that differ make the plan unequal.
    if (!m_gueltig || m_profil != Profil || !FileState(Datei, jetzt) || !(jetzt == m_datei) ||
        m_eintraege.size() != Eintraege.size() || m_ausnahmen != Ausnahmen)
        return false;
    for (size_t i = 0; i < Eintraege.size(); ++i)
        if (!(*Eintraege[i] == m_eintraege[i]))
            return false;
    return true;
}

TTrayZustand TrayZustand(const TTrayLage& lage)
{
    // The order is the rank: a missing copy hides an active Sofort.
    if (lage.KopieFehlt)
        return TTrayZustand::Fehler;
    if (lage.HaeltFalsch)
        return TTrayZustand::Format;
    if (lage.SofortAktiv)
        return TTrayZustand::Sofort;
    if (lage.Leer)
        return TTrayZustand::Ohne;
    return TTrayZustand::Bereit;
}

TSchrittBericht::TSchrittBericht(QString fehlVorher, QString haeltVorher, QString sofortVorher)
    : FehlVorher(std::move(fehlVorher)), HaeltVorher(std::move(haeltVorher)),
      m_sofortVorher(std::move(sofortVorher))
{
}

void TSchrittBericht::Nachher(const QString& fehlJetzt, const QString& haelt, bool sofortVorbei,
                              const TTonformat& ZielFormat, const QString& fehlGrund)
{
    FehlJetzt = fehlJetzt;
    FehlGrund = fehlJetzt.isEmpty() ? QString() : fehlGrund;
    Haelt = haelt;
    if (sofortVorbei)
        SofortBeendet = m_sofortVorher;
    // Only a newly held announcement is checked, so an unchanged one is not reported again at each
    // step.
    if (Haelt.isEmpty() || Haelt == HaeltVorher)
        return;
    QString grund;
    if (FormatWeichtAb(Haelt, ZielFormat, &grund))
        FormatGrund = grund;
    const TKlangBefund klang = PruefeKlang(Haelt);
    if (klang.Still)
        StillGrund = klang.Grund();
}
