#pragma once
// The answering machine's own announcement: when a target is confirmed, the
// file there is moved aside to the target's path plus this ending (the
// extension kept), and a new entry proposes it.
#include <QString>
#include <QStringView>

inline constexpr QStringView OriginalEndung = u".Original";

inline QString OriginalPfad(const QString& Ziel)
{
    return Ziel + OriginalEndung.toString();
}
