#pragma once
// One running program per settings file: a lock file beside it.
#include <QLockFile>
#include <QString>
#include <memory>

struct TInstanceLock
{
    // Held while the program runs; empty when no lock could be made (a folder
    // that cannot be written), in which case the program runs without one.
    std::unique_ptr<QLockFile> Lock;
    // Another running program holds the lock.
    bool Busy = false;
};

// Locks settingsFile + ".lock", making its folder when needed. A lock left by
// a program that no longer runs is taken over.
TInstanceLock LockSettingsFile(const QString& settingsFile);
