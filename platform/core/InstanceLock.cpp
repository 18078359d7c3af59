#include "platform/core/InstanceLock.h"

#include "platform/core/PrivateProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {

enum class TOwner
{
    Unknown, // empty, junk: nobody can be shown to hold it
    Foreign, // written on another machine
    Local    // a process of this machine that Qt found running
};

// The lines QLockFile writes: pid, application, host name, machine id, boot
// id (the last two since Qt 5.10).
TOwner Owner(const QString& lockFile, QString& host, QList<QByteArray>* read = nullptr)
{
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly))
        return TOwner::Unknown;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    if (read)
        *read = lines;
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    host = QString::fromUtf8(lines.value(2).trimmed());
    if (!ok || pid <= 0 || host.isEmpty())
        return TOwner::Unknown;
    const QByteArray machine = lines.value(3).trimmed();
    if (host != LockHostName() || (!machine.isEmpty() && machine != QSysInfo::machineUniqueId()))
        return TOwner::Foreign;
    return TOwner::Local;
}

} // namespace

bool LockOwnerRuns(const QString& settingsFile)
{
    return LockOwnerPid(settingsFile) != 0;
}

qint64 LockOwnerPid(const QString& settingsFile)
{
    const QString lockFile = settingsFile + QStringLiteral(".lock");
    QString host;
    QList<QByteArray> lines;
    if (Owner(lockFile, host, &lines) != TOwner::Local)
        return 0;
    const qint64 pid = lines.value(0).trimmed().toLongLong();
    // A process of the same number after a restart is another program.
    const QByteArray boot = lines.value(4).trimmed();
    if (!boot.isEmpty() && boot != QSysInfo::bootUniqueId())
        return 0;
    const bool laeuft =
        pid > 0 && pid <= qint64(INT32_MAX) && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    return laeuft ? pid : 0;
}

QString LockHostName()
{
    return QSysInfo::machineHostName();
}

TInstanceLock LockSettingsFile(const QString& settingsFile)
{
    TInstanceLock result;
    // The per-user folder is made as the settings file's first write makes
    // it: for the user alone.
    const QString dir = QFileInfo(settingsFile).absolutePath();
    if (!EnsureDirectory(dir))
        QDir().mkpath(dir);
    result.LockFile = settingsFile + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(result.LockFile);
    // Never stale by age: the program runs for weeks. A lock whose process is
    // gone is still recognised and taken over.
    lock->setStaleLockTime(0);
    QString foreign; // the machine of a lock removed below
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString host;
        const TOwner owner =
            QFileInfo::exists(result.LockFile) ? Owner(result.LockFile, host) : TOwner::Local;
        if (lock->tryLock(0)) {
            result.ForeignHost = owner == TOwner::Foreign ? host : foreign;
            result.Lock = std::move(lock);
            return result;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return result;
        // Qt takes over the locks of dead processes itself; a local one that
        // it left is held by a running one.
        const TOwner now = Owner(result.LockFile, host);
        if (now == TOwner::Local)
            break;
        // Removal fails while a running program holds its native lock on
        // the file, whatever the file says.
        if (attempt > 0 || !lock->removeStaleLockFile())
            break;
        if (now == TOwner::Foreign)
            foreign = host;
    }
    result.Busy = true;
    return result;
}

static QString NotesFile(const QString& settingsFile)
{
    return settingsFile + QStringLiteral(".probleme");
}

bool WriteLockNotes(const QString& settingsFile, const QStringList& notes)
{
    const QString file = NotesFile(settingsFile);
    if (notes.isEmpty())
        return QFile::remove(file) || !QFileInfo::exists(file);
    QSaveFile f(file);
    QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
    for (const QString& n : notes)
        text += n.toUtf8().replace('\n', ' ') + '\n';
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.commit();
}

QStringList LockNotes(const QString& settingsFile, qint64 owner)
{
    QFile f(NotesFile(settingsFile));
    if (owner <= 0 || !f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.read(65536).split('\n');
    if (lines.value(0).trimmed().toLongLong() != owner)
        return {};
    QStringList notes;
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            notes << QString::fromUtf8(lines[i]);
    return notes;
}
