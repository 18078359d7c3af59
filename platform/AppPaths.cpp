#include "platform/AppPaths.h"

#include "platform/BlockFile.h"
#include "platform/PrivateProfile.h"
#include "platform/Text.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Permission bits do not tell it all (root, read-only mounts, ACLs): try.
bool CanCreateFilesIn(const QString& dir)
{
    const QByteArray d = QFile::encodeName(dir);
    if (d.isEmpty() || ::access(d.constData(), W_OK | X_OK) != 0)
        return false;
    const std::string probe = d.toStdString() + ".Sagotron-probe-" + std::to_string(long(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

} // namespace

QString UserApplicationDirectory()
{
    QString dir = GetWindowsDirectory();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("Sagotron/");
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
    return ApplicationDirectory() + QStringLiteral("Sagotron.INI");
}

bool IsProgramFile(const TDateiStand& datei)
{
    TDateiStand s;
    for (const QString& p : {SettingsFileName(), QStringLiteral("/proc/self/exe")})
        if (DateiStand(p, s) && s.IstGleicheDatei(datei))
            return true;
    return false;
}
