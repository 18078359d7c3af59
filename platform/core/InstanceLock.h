#pragma once
// One running program per settings file: a lock file beside it.
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

struct TInstanceLock
{
    // Held while the program runs; empty when no lock could be made (a folder
    // that cannot be written), in which case the program runs without one.
    std::unique_ptr<QLockFile> Lock;
    // Another running program on this machine holds the lock.
    bool Busy = false;
    // The lock file's path.
    QString LockFile;
    // The machine named in a lock that was taken over from another machine.
    QString ForeignHost;
};

// Locks settingsFile + ".lock", making its folder when needed. A lock whose
// owner cannot be shown to run on this machine is stale and taken over: a
// dead process, an empty or unreadable lock file, another machine's lock
// (a program folder copied or restored from a backup).
TInstanceLock LockSettingsFile(const QString& settingsFile);

// Whether a program of this machine that still runs holds the lock of
// settingsFile, read from the lock file alone: it is neither taken nor
// removed. A lock of another machine, of a process that is gone or of an
// earlier boot is held by no one.
bool LockOwnerRuns(const QString& settingsFile);
// The process id of that program, read the same way; 0 when none runs.
qint64 LockOwnerPid(const QString& settingsFile);

// What the program that holds the lock knows of itself and no file shows
// (a copy that failed), for a check from outside: settingsFile +
// ".probleme", one line each after the writer's process id, replaced
// whole. An empty list removes the file. False when it could not be
// written.
bool WriteLockNotes(const QString& settingsFile, const QStringList& notes);
// The lines written there by the process `owner` (see LockOwnerPid);
// nothing when there are none or another process wrote them.
QStringList LockNotes(const QString& settingsFile, qint64 owner);

// The name this machine writes into its locks.
QString LockHostName();
