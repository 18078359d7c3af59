/*
 * Turns paths into text and back without losing a byte, and works out from the executable's place
 * which folder and file hold the settings. A request for the settings file looks first at the line
 * folder, then at the replacement directory, and only then tests whether the executable's own
 * folder can be written, falling back to the per-user one. The two set directories live in
 * function-local statics without a lock. Folders are joined to names by plain concatenation, so a
 * directory must arrive with its final '/'.
 */
#include "platform/core/AppPaths.h"

#include "platform/core/BlockFile.h"
#include "platform/core/IniDocument.h"
#include "platform/core/PrivateProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The length of the UTF-8 character at p[i] (1 to 4), or 0 when the bytes
// there are not one.
int Utf8Length(const unsigned char* p, qsizetype i, qsizetype n)
{
    const unsigned char c = p[i];
    if (c < 0x80)
        return 1;
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // The narrowed second byte shuts out overlong forms (E0 80, F0 80), encoded surrogates (ED
        // A0) and values above U+10FFFF (F4 90). Their bytes are then escaped one by one, where
        // QString::fromUtf8 would put replacement characters.
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (i + len > n || p[i + 1] < lo || p[i + 1] > hi)
        return 0;
    for (int k = 2; k < len; ++k)
        if (p[i + k] < 0x80 || p[i + k] > 0xBF)
            return 0;
    return len;
}

// A low surrogate behind a high one belongs to an ordinary character: U+1F480 is stored as D83D
// DC80 and must not be taken for the raw byte 80.
bool IsEscapedByte(const QString& s, qsizetype i)
{
    const char16_t u = s.at(i).unicode();
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !s.at(i - 1).isHighSurrogate());
}

// lstat does not follow links, so a dangling link counts as existing here, while IsRegularFile
// looks at the link's target.
bool Exists(const QByteArray& path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

bool IsRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(PathBytes(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

// Permission bits do not tell it all (root, read-only mounts, ACLs): try.
bool CanCreateFilesIn(const QString& dir)
{
    const QByteArray d = PathBytes(dir);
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

QString PathFromBytes(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    qsizetype run = 0; // start of the valid UTF-8 not yet appended
    for (qsizetype i = 0; i < n;) {
        const int len = Utf8Length(p, i, n);
        if (len > 0) {
            i += len;
            continue;
        }
        // Flushes the valid stretch before the bad byte, then escapes that byte alone. For the
        // bytes 41 E4 42, E4 announces three bytes but only two are left, so the text becomes A,
        // U+DCE4, B.
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        out += QChar(char16_t(0xDC00 + p[i]));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.constData() + run, n - run);
    return out;
}

QByteArray PathBytes(const QString& path)
{
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsEscapedByte(path, i))
            continue;
        out += QStringView(path).sliced(run, i - run).toUtf8();
        out += char(path.at(i).unicode() - 0xDC00);
        run = i + 1;
    }
    // run is at least 1 after an escaped byte, so 0 means that none was found and the whole text
    // converts in one go.
    if (run == 0)
        return path.toUtf8();
    out += QStringView(path).sliced(run).toUtf8();
    return out;
}

QByteArray ExistingPathBytes(const QString& path)
{
    // ASCII is spelled alike in both; most paths are, and are asked often.
    bool ascii = true;
    for (const QChar c : path)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return path.toLatin1();
    const QByteArray utf8 = PathBytes(path);
    QByteArray cp1252;
    if (!EncodeCp1252(path, cp1252) || cp1252 == utf8 || Exists(utf8) || !Exists(cp1252))
        return utf8;
    return cp1252;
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
    // Without a delimiter LastDelimiter gives -1, so left(0) is empty here and mid(0) in
    // ExtractFileName is the whole text.
    return path.left(LastDelimiter(path) + 1);
}

QString ExtractFileName(const QString& path)
{
    return path.mid(LastDelimiter(path) + 1);
}

QString ExeFileName()
{
    // The link's own bytes: Qt gives nothing for a path that is not UTF-8.
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // readlink neither terminates the text nor reports that it was cut; a full buffer may hold a
    // shortened path, so Qt is asked instead.
    if (n > 0 && size_t(n) < sizeof buf)
        return PathFromBytes(QByteArray(buf, n));
    QString p = QCoreApplication::applicationFilePath();
    const QString canonical = QFileInfo(p).canonicalFilePath();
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

static QString& Line()
{
    static QString dir;
    return dir;
}

void SetLineDirectory(const QString& directory)
{
    Line() = directory;
}

QString LineDirectory()
{
    return Line();
}

QString UserApplicationDirectory()
{
    if (!Line().isEmpty())
        return Line();
    return ConfigSubfolder(u"Sagotron");
}

QString ApplicationDirectoryFor(const QString& exeDirectory)
{
    // Runs the write probe anew on each call. The two conversions differ where the path holds an
    // escaped byte, which toUtf8 cannot give back.
    return CanCreateFilesIn(exeDirectory) && PathBytes(exeDirectory) == exeDirectory.toUtf8()
               ? exeDirectory
               : UserApplicationDirectory();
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
    if (!Line().isEmpty())
        return Line();
    if (!Override().isEmpty())
        return Override();
    return ApplicationDirectoryFor(ExtractFilePath(ExeFileName()));
}

QString SettingsNameIn(const QString& directory)
{
    const QString exact = SettingsIniName;
    if (IsRegularFile(directory + exact))
        return exact;
    QString found;
    if (DIR* d = ::opendir(PathBytes(directory).constData())) {
        int matches = 0;
        while (const dirent* ent = ::readdir(d)) {
            const QString name = PathFromBytes(QByteArray(ent->d_name));
            if (name.compare(exact, Qt::CaseInsensitive) == 0 && IsRegularFile(directory + name)) {
                found = name;
                ++matches;
            }
        }
        ::closedir(d);
        // Two candidates such as SAGOTRON.INI and sagotron.ini leave no ground to choose, so the
        // exact name is returned, as when the folder cannot be opened.
        if (matches != 1)
            found.clear();
    }
    return found.isEmpty() ? exact : found;
}

QString SettingsFileNameFor(const QString& exeDirectory)
{
    const QString dir = ApplicationDirectoryFor(exeDirectory);
    const QString file = dir + SettingsNameIn(dir);
    if (dir != exeDirectory) {
        const QString beside = exeDirectory + SettingsNameIn(exeDirectory);
        // An empty seed is handed over when no regular file lies beside the program, so each call
        // passes on what is there now.
        SetProfileSeed(file, IsRegularFile(beside) ? beside : QString());
    }
    return file;
}

QString SettingsFileName()
{
    // These two cases return before SettingsFileNameFor and therefore set no seed.
    if (!Line().isEmpty())
        return Line() + SettingsNameIn(Line());
    if (!Override().isEmpty())
        return Override() + SettingsNameIn(Override());
    return SettingsFileNameFor(ExtractFilePath(ExeFileName()));
}

static bool Is(const QString& path, const TFileState& datei)
{
    // When FileState fails the answer is false, so a path whose state cannot be had matches
    // nothing.
    TFileState s;
    return FileState(path, s) && s.IsSameFile(datei);
}

bool IsSettingsFile(const TFileState& datei)
{
    return Is(SettingsFileName(), datei);
}

bool IsExecutable(const TFileState& datei)
{
    return Is(QStringLiteral("/proc/self/exe"), datei);
}

bool IsProgramFile(const TFileState& datei)
{
    return IsSettingsFile(datei) || IsExecutable(datei);
}
