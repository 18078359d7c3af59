#pragma once
// Tells the keys of a numbered layout apart in one pass over a section:
// <Name><i> for each of the names and 0 <= i < Anzahl (Tag0, Start0, ...).
// A key is taken as the read of that one key would find it: the name in any
// case, the number as QString::number spells it, the first of duplicates.
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <vector>

class TNummernSchluessel
{
public:
    // Anzahl bounds the numbers taken.
    TNummernSchluessel(std::initializer_list<QStringView> Namen, size_t Anzahl);

    struct TTreffer
    {
        int Name = -1; // the index in Namen
        int Nummer = -1;
        explicit operator bool() const { return Name >= 0; }
    };
    // Schluessel case-folded, as the section's pass gives it. No hit for
    // another key and for a key already met.
    TTreffer Finde(QStringView Schluessel);

private:
    std::vector<QString> m_namen; // folded
    size_t m_anzahl;
    std::vector<unsigned char> m_gesehen; // per number, one per name
};
