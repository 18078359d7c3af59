#include "platform/PrivateProfile.h"

#include "platform/IniDocument.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <unordered_map>

namespace {

// A settings file beyond this is not ours to rewrite.
constexpr qint64 MaxFileSize = qint64(16) << 20;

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
    bool Usable = true;  // a readable regular file of sensible size, or nothing
    struct stat Stat
    {
    };                   // what the content below was read from
    qint64 Verified = 0; // real time before the content was last read
    QByteArray Raw;
    TIniDocument Doc;

    bool SameFile(const struct stat& st) const
    {
        return Stat.st_dev == st.st_dev && Stat.st_ino == st.st_ino && Stat.st_size == st.st_size &&
               Stat.st_mtim.tv_sec == st.st_mtim.tv_sec &&
               Stat.st_mtim.tv_nsec == st.st_mtim.tv_nsec;
    }
    // A change within the stamp granularity of our last read might not have
    // moved the modification time.
    bool Racy() const
    {
        return Verified - Nanoseconds(Stat.st_mtim) < StampGranularity(Stat.st_mtim);
    }
};

std::mutex CacheMutex;
std::unordered_map<std::string, TEntry> Cache;

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString CutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s : s.left(nul);
}

// Reads the whole file behind fd; false on an error or when it is too large.
bool ReadAll(int fd, QByteArray& out)
{
    out.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.size() + n > MaxFileSize)
            return false;
        out.append(buf, n);
    }
}

// The entry for a path, brought up to date with the file on disk. A writer
// does not read a racy file again: another writer's change in the same
// instant is lost to a read-modify-write whatever it checks.
TEntry& Load(const std::string& path, bool forWrite = false)
{
    if (Cache.size() > 16 && Cache.find(path) == Cache.end())
        Cache.clear();
    TEntry& e = Cache[path];
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (e.Exists || !e.Raw.isEmpty())
            e = TEntry();
        return e;
    }
    if (e.Exists && e.Usable && e.SameFile(st) && (forWrite || !e.Racy()))
        return e;

    const qint64 before = RealTimeNow();
    QByteArray raw;
    bool ok = S_ISREG(st.st_mode) && st.st_size <= MaxFileSize;
    if (ok) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ok = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, raw);
        if (fd >= 0)
            ::close(fd);
    }
    if (!ok) {
        // Something we cannot read or must not rewrite: reads give their
        // defaults, writes are refused.
        e = TEntry();
        e.Exists = true;
        e.Usable = false;
        e.Stat = st;
        return e;
    }
    const bool unchanged = e.Exists && e.Usable && e.SameFile(st) && raw == e.Raw;
    e.Exists = true;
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
std::string RealTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return path;
        std::string link(buf, size_t(n));
        if (link[0] != '/') {
            const size_t slash = path.rfind('/');
            link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
        path = link;
    }
    return path;
}

std::string DirName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The configuration folder stands in for the Windows directory, which always
// exists: a missing one (and a program's folder in it) is made on demand.
bool EnsureDirectory(const std::string& dir)
{
    if (IsDirectory(dir))
        return true;
    const std::string root = Native(QDir::cleanPath(GetWindowsDirectory()));
    const std::string clean = Native(QDir::cleanPath(QFile::decodeName(dir.c_str())));
    if (root.empty() || root[0] != '/' ||
        !(clean == root ||
          (clean.size() > root.size() && clean.compare(0, root.size(), root) == 0 &&
           (root == "/" || clean[root.size()] == '/'))))
        return false;
    for (size_t pos = 1; pos <= clean.size(); ++pos) {
        if (pos == clean.size() || clean[pos] == '/') {
            const std::string part = clean.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsDirectory(dir);
}

// Temporary files are named ".<name>.~<pid>-<n>.tmp" next to their file.
std::string TempPrefix(const std::string& target)
{
    return "." + BaseName(target).substr(0, 100) + ".~";
}

// A process killed while writing leaves its temporary file; the next writer
// in the folder removes those of processes that are gone.
void RemoveStaleTemps(const std::string& target)
{
    static QSet<QByteArray> done;
    const std::string dir = DirName(target);
    const std::string prefix = TempPrefix(target);
    const QByteArray key = QByteArray::fromStdString(dir + '\0' + prefix);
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

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Freeing the replaced file's blocks is most of the cost of a replacement on
// some file systems (ext4 with discard: about 60 % of it). Holding the old
// file open across the rename and closing it on a helper thread takes that
// off the caller's thread. The file is already unlinked then; nothing else
// about it is visible.
class TLateCloser
{
public:
    static void Close(int fd)
    {
        static TLateCloser* closer = Start();
        if (!closer || !closer->Push(fd))
            ::close(fd);
    }

private:
    static TLateCloser* Start()
    {
        // Never destroyed: the thread may still run while the process exits.
        auto* c = new TLateCloser;
        try {
            std::thread([c] { c->Run(); }).detach();
        } catch (const std::system_error&) {
            delete c;
            return nullptr;
        }
        return c;
    }
    bool Push(int fd)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_fds.size() >= 64)
                return false;
            m_fds.push_back(fd);
        }
        m_ready.notify_one();
        return true;
    }
    [[noreturn]] void Run()
    {
        for (;;) {
            int fd;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_fds.empty(); });
                fd = m_fds.front();
                m_fds.pop_front();
            }
            ::close(fd);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<int> m_fds;
};

// Writes a temporary file beside the target and renames it over the target.
// No fsync: a killed process leaves the old or the new file either way, and
// ext4 flushes a file renamed over another before the rename commits.
bool AtomicReplace(const std::string& target, const QByteArray& bytes, const struct stat* old,
                   struct stat& written)
{
    static unsigned counter = 0;
    static const uid_t euid = geteuid();
    static const gid_t egid = getegid();
    const std::string base =
        DirName(target) + "/" + TempPrefix(target) + std::to_string(long(getpid())) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = base + std::to_string(++counter) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    if (old) {
        if ((old->st_uid != euid || old->st_gid != egid) &&
            fchown(fd, old->st_uid, old->st_gid) != 0) {
            // Best effort: a file we may not give away keeps our owner.
        }
        ok = fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(fd, bytes) && fstat(fd, &written) == 0;
    ok = (::close(fd) == 0) && ok;
    const int previous =
        (ok && old) ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    if (previous >= 0)
        TLateCloser::Close(previous);
    return ok;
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
    const std::string target = RealTarget(path);

    std::lock_guard lock(CacheMutex);
    TEntry& e = Load(path, true);
    if (!e.Usable)
        return false;
    if (e.Exists && ::access(target.c_str(), W_OK) != 0)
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
    const QByteArray bytes = e.Doc.Bytes();
    if (bytes == e.Raw)
        return true;

    const qint64 before = RealTimeNow();
    struct stat written;
    const struct stat old = e.Stat;
    const bool ok = (e.Exists || EnsureDirectory(DirName(target))) &&
                    (RemoveStaleTemps(target),
                     AtomicReplace(target, bytes, e.Exists ? &old : nullptr, written));
    if (!ok) {
        // The edit lives only in the cache: read the file again next time.
        Cache.erase(path);
        return false;
    }
    e.Exists = true;
    e.Usable = true;
    e.Stat = written;
    e.Verified = before;
    e.Raw = bytes;
    return true;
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
    std::lock_guard lock(CacheMutex);
    const TEntry& e = Load(Native(p));
    QString value;
    if (!e.Doc.Value(s, k, value))
        return d;
    return CutText(value);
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
    std::lock_guard lock(CacheMutex);
    return Load(Native(p)).Doc.SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file)
{
    const QString p = ProfileFilePath(file);
    if (p.isEmpty())
        return {};
    std::lock_guard lock(CacheMutex);
    return Load(Native(p)).Doc.KeyNames(CutAtNul(section));
}

void FlushPrivateProfileCache()
{
    std::lock_guard lock(CacheMutex);
    Cache.clear();
}
