#pragma once
// The answering machine's own announcement: when a target is confirmed, the
// file there is copied to the target's path plus this ending (the extension
// kept; a copy already there is never written over) and stays in place, and
// a new entry proposes the copy.
#include <QString>
#include <QStringView>

inline constexpr QStringView OriginalEndung = u".Original";

inline QString OriginalPfad(const QString& Ziel)
{
    return Ziel + OriginalEndung.toString();
}
