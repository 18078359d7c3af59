#include "platform/core/PrivateProfile.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniDocument.h"
#include "platform/core/Text.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr qint64 MaxFileSize = ProfileFileMaxSize;

qint64 Nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 RealTimeNow()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

// How far apart two modifications must be to get different timestamps. File
// systems stamp with the coarse clock; a stamp of whole seconds suggests a
// file system that keeps no more.
qint64 StampGranularity(const timespec& mtime)
{
    static const qint64 coarse = [] {
        timespec r{0, 0};
        clock_getres(CLOCK_REALTIME_COARSE, &r);
        return std::max<qint64>(2 * Nanoseconds(r), 1000000);
    }();
    return mtime.tv_nsec == 0 ? qint64(2000000000) : coarse;
}

struct TEntry
{
    bool Exists = false; // something is at the path
    bool Seeded = false; // nothing is, and the content is the seed's
    bool Usable = true;  // a readable regular file of sensible size, or nothing
    struct stat Stat
    {
    };                   // what the content below was read from
    qint64 Verified = 0; // real time before the content was last read
    QByteArray Raw;
    TIniDocument Doc;
    bool Dirty = false; // Doc holds edits of the open batch that Raw lacks

    // The change time catches a rewrite whose modification time was put
    // back.
    bool SameFile(const struct stat& st) const
    {
        return Stat.st_dev == st.st_dev && Stat.st_ino == st.st_ino && Stat.st_size == st.st_size &&
               Stat.st_mtim.tv_sec == st.st_mtim.tv_sec &&
               Stat.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&
               Stat.st_ctim.tv_sec == st.st_ctim.tv_sec &&
               Stat.st_ctim.tv_nsec == st.st_ctim.tv_nsec;
    }
    // A change within the stamp granularity of our last read might not have
    // moved the time stamps.
    bool Racy() const
    {
        const timespec& latest =
            Nanoseconds(Stat.st_ctim) > Nanoseconds(Stat.st_mtim) ? Stat.st_ctim : Stat.st_mtim;
        return Verified - Nanoseconds(latest) < StampGranularity(Stat.st_mtim);
    }
};

// Never freed: the end of the process returns its memory at once, where
// freeing a large file's lines one by one would hold up the exit.
std::unordered_map<std::string, TEntry>& Cache = *new std::unordered_map<std::string, TEntry>;

// The open write batch: its depth, the files it has checked against the
// disk, and the names under which a failed replacement is to be raised.
struct TBatch
{
    int Depth = 0;
    QSet<QByteArray> Checked;
    std::map<std::string, QString> Raise;
} Batch;

std::string Native(const QString& path)
{
    return PathBytes(path).toStdString();
}

// The seed of each file that has one (SetProfileSeed).
std::unordered_map<std::string, std::string> Seeds;

QString CutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// Reads the whole file behind fd. The size it had is room made ahead, so a
// large file is not copied as it grows.
TProfileFileRead ReadAll(int fd, qint64 size, QByteArray& out)
{
    out.clear();
    out.reserve(qsizetype(std::clamp<qint64>(size, 0, MaxFileSize)) + 1);
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TProfileFileRead::Unreadable;
        if (n == 0)
            return TProfileFileRead::Read;
        if (out.size() + n > MaxFileSize)
            return TProfileFileRead::TooLarge;
        out.append(buf, n);
    }
}

// The bytes of a regular file of sensible size; st is what the path's stat
// gave and becomes what was read. A FIFO or a device is never opened.
TProfileFileRead ReadRegular(const std::string& path, struct stat& st, QByteArray& raw)
{
    if (!S_ISREG(st.st_mode))
        return TProfileFileRead::NotRegular;
    if (st.st_size > MaxFileSize)
        return TProfileFileRead::TooLarge;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return TProfileFileRead::Unreadable;
    TProfileFileRead r = TProfileFileRead::Read;
    if (fstat(fd, &st) != 0)
        r = TProfileFileRead::Unreadable;
    else if (!S_ISREG(st.st_mode))
        r = TProfileFileRead::NotRegular;
    else
        r = ReadAll(fd, qint64(st.st_size), raw);
    ::close(fd);
    return r;
}

// The entry for a path, brought up to date with the file on disk. A writer
// does not read a racy file again: another writer's change in the same
// instant is lost to a read-modify-write whatever it checks.
TEntry& Load(const std::string& path, bool forWrite = false)
{
    if (Batch.Depth == 0 && Cache.size() > 16 && Cache.find(path) == Cache.end())
        Cache.clear();
    TEntry& e = Cache[path];
    if (e.Dirty)
        return e;
    if (Batch.Depth > 0) {
        const QByteArray key = QByteArray::fromStdString(path);
        if (Batch.Checked.contains(key))
            return e;
        Batch.Checked.insert(key);
    }
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    const auto seed = exists ? Seeds.end() : Seeds.find(path);
    if (!exists && (seed == Seeds.end() || ::stat(seed->second.c_str(), &st) != 0)) {
        if (e.Exists || e.Seeded || !e.Raw.isEmpty())
            e = TEntry();
        return e;
    }
    // A missing file reads as its seed, and is made from it when written.
    const std::string& from = exists ? path : seed->second;
    if (e.Exists == exists && e.Seeded == !exists && e.Usable && e.SameFile(st) &&
        (forWrite || !e.Racy()))
        return e;

    const qint64 before = RealTimeNow();
    QByteArray raw;
    if (ReadRegular(from, st, raw) != TProfileFileRead::Read) {
        // Something we cannot read or must not rewrite: reads give their
        // defaults, writes are refused.
        e = TEntry();
        e.Exists = exists;
        e.Seeded = !exists;
        e.Usable = false;
        e.Stat = st;
        return e;
    }
    const bool unchanged =
        e.Exists == exists && e.Seeded == !exists && e.Usable && e.SameFile(st) && raw == e.Raw;
    e.Exists = exists;
    e.Seeded = !exists;
    e.Usable = true;
    e.Stat = st;
    e.Verified = before;
    if (!unchanged) {
        e.Raw = raw;
        e.Doc.Parse(raw);
    }
    return e;
}

// Follows a chain of symlinks to the file that a write must replace (which
// need not exist yet).
QString RealTarget(QString path)
{
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            break;
        path = info.symLinkTarget();
    }
    return path;
}

// Temporary files named ".<name>.~<pid>-<n>.tmp" are what earlier versions
// left when killed while writing; the next writer in the folder removes
// those of processes that are gone.
void RemoveStaleTemps(const QString& target)
{
    static QSet<QString> done;
    const QFileInfo info(target);
    const std::string dir = Native(info.path());
    const std::string prefix = "." + Native(info.fileName()).substr(0, 100) + ".~";
    const QString key = info.path() + QChar(0) + info.fileName();
    if (done.contains(key))
        return;
    done.insert(key);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    while (const dirent* ent = ::readdir(d)) {
        const std::string name = ent->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 7 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-' || pid == long(getpid()))
            continue;
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
}

void (*ReplaceHook)(TReplaceStep) = nullptr;

void Reached(TReplaceStep step)
{
    if (ReplaceHook)
        ReplaceHook(step);
}

// Writes an unnamed temporary file beside the target and renames it over
// the target (QSaveFile does both; a kill leaves no temporary file behind).
// The new file gets the old one's mode and, where we may, its owner. On
// success `written` describes the file now at the target.
bool AtomicReplace(const QString& target, const QByteArray& bytes, const struct stat* old,
                   struct stat& written)
{
    static const uid_t euid = geteuid();
    static const gid_t egid = getegid();
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const int fd = f.handle();
    struct stat temp;
    bool ok = fd >= 0;
    if (ok && old) {
        if ((old->st_uid != euid || old->st_gid != egid) &&
            fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Best effort: a file we may not give away keeps our owner.
        }
        ok = fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && f.write(bytes) == bytes.size() && f.flush() && fstat(fd, &temp) == 0;
    if (!ok) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    Reached(TReplaceStep::TempWritten);
    if (!f.commit())
        return false;
    Reached(TReplaceStep::Replaced);
    // The rename changed the change time; a file that is not ours any more
    // leaves `written` unset.
    written = temp;
    struct stat now;
    if (::stat(Native(target).c_str(), &now) == 0 && now.st_dev == temp.st_dev &&
        now.st_ino == temp.st_ino)
        written = now;
    else
        written.st_ino = 0;
    return true;
}

// Replaces the file with the entry's document if that differs from what the
// file holds. On failure the entry is dropped, so the next read sees the
// file.
bool Commit(const std::string& path)
{
    const auto it = Cache.find(path);
    if (it == Cache.end() || !it->second.Dirty)
        return true;
    TEntry& e = it->second;
    e.Dirty = false;
    const QByteArray bytes = e.Doc.Bytes();
    if (e.Exists && bytes == e.Raw)
        return true;
    // What the next start could not read is not written.
    if (bytes.size() > MaxFileSize) {
        Cache.erase(it);
        return false;
    }

    const QString target = RealTarget(PathFromBytes(QByteArray::fromStdString(path)));
    const std::string native = Native(target);
    // Qt's file classes below would write to another spelling of the name.
    if (PathBytes(target) != target.toUtf8()) {
        Cache.erase(it);
        return false;
    }
    const qint64 before = RealTimeNow();
    struct stat written;
    const struct stat old = e.Stat;
    bool ok =
        e.Exists ? ::access(native.c_str(), W_OK) == 0 : EnsureDirectory(QFileInfo(target).path());
    if (ok) {
        RemoveStaleTemps(target);
        Reached(TReplaceStep::Begins);
        ok = AtomicReplace(target, bytes, e.Exists ? &old : nullptr, written);
    }
    if (!ok) {
        Cache.erase(it);
        return false;
    }
    if (written.st_ino == 0) {
        Cache.erase(it);
        return true;
    }
    e.Exists = true;
    e.Seeded = false;
    e.Usable = true;
    e.Stat = written;
    e.Verified = before;
    e.Raw = bytes;
    return true;
}

// A copy: Commit() may erase entries.
std::vector<std::string> DirtyPaths()
{
    std::vector<std::string> dirty;
    for (const auto& [path, e] : Cache)
        if (e.Dirty)
            dirty.push_back(path);
    return dirty;
}

enum class TOp
{
    Set,
    RemoveKey,
    RemoveSection
};

bool Write(TOp op, const QString& section, const QString& key, const QString& value,
           const QString& file)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return false;
    // Refuse before touching the cache or the disk.
    if (!TIniDocument::ValidSection(section) ||
        (op != TOp::RemoveSection && !TIniDocument::ValidKey(key)) ||
        (op == TOp::Set && !TIniDocument::ValidValue(value)))
        return false;
    const std::string path = Native(p);

    TEntry& e = Load(path, true);
    if (!e.Usable)
        return false;
    bool done = false;
    switch (op) {
    case TOp::Set:
        done = e.Doc.Set(section, key, value);
        break;
    case TOp::RemoveKey:
        done = e.Doc.RemoveKey(section, key);
        break;
    case TOp::RemoveSection:
        done = e.Doc.RemoveSection(section);
        break;
    }
    if (!done)
        return false;
    if (!e.Doc.LastEditChanged())
        return true;
    e.Dirty = true;
    return Batch.Depth > 0 || Commit(path);
}

} // namespace

QString GetWindowsDirectory()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && xdg.startsWith('/'))
        return QFile::decodeName(xdg);
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        if (const passwd* pw = getpwuid(getuid()))
            home = pw->pw_dir;
    }
    return QDir::cleanPath(QFile::decodeName(home) + QStringLiteral("/.config"));
}

bool ProfileFileTooLarge(const QString& file)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return false;
    std::string path = Native(p);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const auto seed = Seeds.find(path);
        if (seed == Seeds.end() || ::stat(seed->second.c_str(), &st) != 0)
            return false;
    }
    return S_ISREG(st.st_mode) && st.st_size > MaxFileSize;
}

TProfileFileRead ReadProfileFile(const QString& file, QByteArray& bytes)
{
    bytes.clear();
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return TProfileFileRead::Missing;
    std::string path = Native(p);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        int why = errno;
        const auto seed = Seeds.find(path);
        if (seed != Seeds.end() && ::stat(seed->second.c_str(), &st) == 0)
            path = seed->second;
        else {
            if (seed != Seeds.end())
                why = errno;
            return why == ENOENT || why == ENOTDIR ? TProfileFileRead::Missing
                                                   : TProfileFileRead::Unreadable;
        }
    }
    const TProfileFileRead r = ReadRegular(path, st, bytes);
    if (r != TProfileFileRead::Read)
        bytes.clear();
    return r;
}

void SetProfileSeed(const QString& file, const QString& seed)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return;
    const std::string path = Native(p);
    const std::string from = seed.isEmpty() ? std::string() : Native(ProfileFilePath(seed));
    const auto it = Seeds.find(path);
    if (it != Seeds.end() && it->second == from)
        return;
    if (from.empty())
        Seeds.erase(path);
    else
        Seeds[path] = from;
    // The next look at the file follows the new seed.
    const auto c = Cache.find(path);
    if (c != Cache.end() && !c->second.Dirty)
        Cache.erase(c);
}

QString ProfileFilePath(const QString& file)
{
    const QString f = CutAtNul(file);
    if (f.isEmpty())
        return f;
    for (QChar c : f)
        if (IsPathDelimiter(c))
            return f;
    QString dir = GetWindowsDirectory();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + f;
}

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file)
{
    const QString d = CutText(CutAtNul(def));
    const QString s = CutAtNul(section);
    const QString k = CutAtNul(key);
    if (TIniDocument::TrimName(s).isEmpty() || TIniDocument::TrimName(k).isEmpty())
        return d;
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return d;
    const TEntry& e = Load(Native(p));
    QString value;
    if (!e.Doc.Value(s, k, value))
        return d;
    return CutText(CutAtNul(value));
}

void GetPrivateProfileValueBytes(
    const QString& section, const QString& file,
    const std::function<void(QStringView key, QByteArrayView bytes)>& each)
{
    const QString s = CutAtNul(section);
    if (TIniDocument::TrimName(s).isEmpty())
        return;
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return;
    Load(Native(p)).Doc.ForEachValueBytes(s, each);
}

QString ProfileText(QByteArrayView bytes)
{
    // Plain ASCII without NUL that needs no cut is its own text.
    bool schlicht = bytes.size() <= MaxTextLength;
    for (qsizetype i = 0; i < bytes.size() && schlicht; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        schlicht = c != 0 && c < 0x80;
    }
    if (schlicht)
        return QString::fromLatin1(bytes.data(), bytes.size());
    return CutText(CutAtNul(DecodeIniText(bytes.data(), int(bytes.size()))));
}

bool WritePrivateProfileString(const QString& section, const QString* key, const QString* value,
                               const QString& file)
{
    const QString s = CutAtNul(section);
    if (!key)
        return Write(TOp::RemoveSection, s, QString(), QString(), file);
    if (!value)
        return Write(TOp::RemoveKey, s, CutAtNul(*key), QString(), file);
    return Write(TOp::Set, s, CutAtNul(*key), CutAtNul(*value), file);
}

QStringList GetPrivateProfileSectionNames(const QString& file)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return {};
    return Load(Native(p)).Doc.SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return {};
    return Load(Native(p)).Doc.KeyNames(CutAtNul(section));
}

void SetProfileReplaceHook(void (*hook)(TReplaceStep))
{
    ReplaceHook = hook;
}

void FlushPrivateProfileCache()
{
    // Edits of an open batch stay until it ends.
    for (auto it = Cache.begin(); it != Cache.end();)
        it = it->second.Dirty ? std::next(it) : Cache.erase(it);
    Batch.Checked.clear();
}

static void WatchEventLoops();

TProfileBatch::TProfileBatch()
{
    if (Batch.Depth++ == 0)
        WatchEventLoops();
}

TProfileBatch::~TProfileBatch()
{
    if (m_open) {
        try {
            End();
        } catch (...) {
            // Already leaving by an error, or told to stay silent.
        }
    }
}

void TProfileBatch::End()
{
    if (!m_open)
        return;
    m_open = false;
    if (--Batch.Depth > 0)
        return;
    std::optional<QString> raise;
    for (const std::string& path : DirtyPaths())
        if (!Commit(path) && !raise) {
            const auto r = Batch.Raise.find(path);
            if (r != Batch.Raise.end())
                raise = r->second;
        }
    Batch.Checked.clear();
    Batch.Raise.clear();
    if (raise)
        throw EIniFileException(*raise);
}

bool TProfileBatch::Open()
{
    return Batch.Depth > 0;
}

void TProfileBatch::RaiseOnFailure(const QString& file)
{
    if (Batch.Depth == 0)
        return;
    const QString p = ProfileFilePath(file);
    if (!p.isEmpty())
        Batch.Raise.emplace(Native(p), file);
}

void ProfileEventLoopStarts()
{
    if (Batch.Depth > 0) {
        // What the program shows goes to the disk before anyone else can
        // look, at the cost of one more replacement.
        for (const std::string& path : DirtyPaths())
            Commit(path);
    }
    Batch.Checked.clear();
}

// Every event loop, whether a modal box, a context menu or processEvents,
// goes through the thread's dispatcher, which says so before it delivers
// anything; so a batch notices a loop inside it without the caller's help.
static void WatchEventLoops()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d || d == watched)
        return;
    watched = d;
    const auto inside = [] {
        if (Batch.Depth > 0)
            ProfileEventLoopStarts();
    };
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, inside, Qt::DirectConnection);
    QObject::connect(d, &QAbstractEventDispatcher::awake, d, inside, Qt::DirectConnection);
}

// The configuration folder stands in for the Windows directory, which always
// exists: a missing one (and a program's folder in it) is made on demand,
// for the user alone.
bool EnsureDirectory(const QString& dir)
{
    struct stat st;
    if (::stat(Native(dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    const QString root = QDir::cleanPath(GetWindowsDirectory());
    const QString clean = QDir::cleanPath(dir);
    if (!root.startsWith(u'/') ||
        !(clean == root || clean.startsWith(root == QLatin1String("/") ? root : root + u'/')))
        return false;
    QString missing = clean;
    while (!QFileInfo::exists(QFileInfo(missing).path()))
        missing = QFileInfo(missing).path();
    if (!QDir().mkpath(clean))
        return false;
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (QString d = clean; d.size() >= missing.size(); d = QFileInfo(d).path()) {
        if (!QFile::setPermissions(d, mode))
            return false;
        if (d == missing)
            break;
    }
    return QFileInfo(dir).isDir();
}
