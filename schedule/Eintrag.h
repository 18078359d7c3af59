#pragma once
// One line of the weekly plan and its text forms.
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
// Shows "Fehler im Zeitformat: " + text and yields 00:00 when unreadable.
double ZeitAusText(const QString& text);
// Like ZeitAusText, telling whether the fallback was used.
double ZeitAusText(const QString& text, bool& ok);
// Like ZeitAusText without the message.
double ZeitAusTextStill(const QString& text, bool& ok);
// The grid's "Uhrzeit" text: Start-Ende.
QString UhrzeitText(const TEintrag& eintrag);
