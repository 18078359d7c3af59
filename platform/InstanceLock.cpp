#include "platform/InstanceLock.h"

#include "platform/PrivateProfile.h"

#include <QDir>
#include <QFileInfo>

TInstanceLock LockSettingsFile(const QString& settingsFile)
{
    TInstanceLock result;
    // The per-user folder is made as the settings file's first write makes
    // it: for the user alone.
    const QString dir = QFileInfo(settingsFile).absolutePath();
    if (!EnsureDirectory(dir))
        QDir().mkpath(dir);
    auto lock = std::make_unique<QLockFile>(settingsFile + QStringLiteral(".lock"));
    // Never stale by age: the program runs for weeks. A lock whose process is
    // gone is still recognised and taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        result.Lock = std::move(lock);
    else
        result.Busy = lock->error() == QLockFile::LockFailedError;
    return result;
}
