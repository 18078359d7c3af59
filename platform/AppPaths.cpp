/*
 * Splits paths at their last delimiter and settles which folder holds the settings file: the
 * override if one is set, else the executable's folder if a file can be created there, else the
 * per-user folder. ApplicationDirectory works this out anew at each call, so the answer can change
 * when the folder's permissions do. Folder texts must end in a delimiter, since names are appended
 * to them directly.
 */
#include "platform/AppPaths.h"

#include "platform/BlockFile.h"
#include "platform/PrivateProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Permission bits do not tell it all (root, read-only mounts, ACLs): try.
bool CanCreateFilesIn(const QString& dir)
{
    const QByteArray d = QFile::encodeName(dir);
    if (d.isEmpty() || ::access(d.constData(), W_OK | X_OK) != 0)
        return false;
    const std::string probe = d.toStdString() + ".Sagotron-probe-" + std::to_string(long(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL never opens a file that is already there, so nothing foreign is unlinked below. A
    // taken name still counts as writable, because access() has passed by then.
    if (fd < 0)
        return errno == EEXIST;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool IsPathDelimiter(QChar c)
{
#ifdef Q_OS_WIN
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
}

static int LastDelimiter(const QString& path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i)
        if (IsPathDelimiter(path.at(i)))
            return i;
    return -1;
}

QString ExtractFilePath(const QString& path)
{
    // Without a delimiter the index is -1 and left(0) is empty; "/a/b.ini" has it at 2 and gives
    // "/a/".
    return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(LastDelimiter(path) + 1);
}

QString ExeFileName()
{
    QString p = QCoreApplication::applicationFilePath();
    const QString canonical = QFileInfo(p).canonicalFilePath();
    // The canonical path is empty when the file no longer exists, for instance after it was
    // deleted while running.
    return canonical.isEmpty() ? p : canonical;
}

QString ConfigSubfolder(QStringView name)
{
    QString dir = GetWindowsDirectory();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    dir += name;
    dir += u'/';
    return dir;
}

QString UserApplicationDirectory()
{
    return ConfigSubfolder(u"Sagotron");
}

QString ApplicationDirectoryFor(const QString& exeDirectory)
{
    return CanCreateFilesIn(exeDirectory) ? exeDirectory : UserApplicationDirectory();
}

static QString& Override()
{
    static QString dir;
    return dir;
}

void SetApplicationDirectory(const QString& directory)
{
    Override() = directory;
}

QString ApplicationDirectory()
{
    if (!Override().isEmpty())
        return Override();
    return ApplicationDirectoryFor(ExtractFilePath(ExeFileName()));
}

QString SettingsFileName()
{
    return ApplicationDirectory() + SettingsIniName;
}

static bool Is(const QString& path, const TDateiStand& datei)
{
    TDateiStand s;
    return DateiStand(path, s) && s.IstGleicheDatei(datei);
}

bool IsSettingsFile(const TDateiStand& datei)
{
    return Is(SettingsFileName(), datei);
}

bool IsExecutable(const TDateiStand& datei)
{
    // The kernel's link leads to the running binary even after its path was renamed.
    return Is(QStringLiteral("/proc/self/exe"), datei);
}

bool IsProgramFile(const TDateiStand& datei)
{
    return IsSettingsFile(datei) || IsExecutable(datei);
}
