#pragma once
// One line of the weekly plan and its text forms.
#include "schedule/Fehlerbericht.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// Weekday flags, indexed 1 (Sunday) to 7 (Saturday); index 0 is unused.
using TTage = std::array<bool, 8>;

class TEintrag
{
public:
    TEintrag();

    TTage Tage{};
    double Start = 0.0;
    double Ende = 0.0;
    QString Ansage;

    bool operator==(const TEintrag&) const = default;
};

// The main window's ordered plan; the list owns its entries.
using TEintragListe = std::vector<std::unique_ptr<TEintrag>>;

// Display form for the grid's "Tag" column: Mo-Fr, Mo, Mi, Fr, Sa, So, Mo-So.
QString TageAlsText(const TTage& tage);
// Seven digits, position j is 1 when day j is set.
QString TageAlsZiffern(const TTage& tage);
TTage TageAusText(const QString& text);
// "hh:mm", always with ':'.
QString ZeitAlsText(double zeit);
// 00:00 when unreadable; ok tells whether that fallback was used.
double ZeitAusText(const QString& text, bool& ok);
double ZeitAusText(const QString& text);
// Like ZeitAusText; an unreadable text is also added to Befunde ("Fehler im
// Zeitformat: " + text).
double ZeitAusText(const QString& text, TBefunde& Befunde);
// The grid's "Uhrzeit" text: Start-Ende.
QString UhrzeitText(const TEintrag& eintrag);
