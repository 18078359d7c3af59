/*
 * Wraps one POSIX file descriptor and builds the path helpers for state, renaming, copying and
 * comparing on the same system calls. Both open methods first close what the object held and store
 * a descriptor in m_fd only once fstat has shown a regular file; the other methods work on m_fd,
 * where -1 means closed. The functions returning TResult turn errno into their failure code. A
 * copy runs through two such objects, then Sync, Close and RenameFile, in that order.
 */
#include "platform/core/BlockFile.h"

#include "platform/core/AppPaths.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static QByteArray Native(const QString& path)
{
    return ExistingPathBytes(path);
}

// F_SETFL sets the status flags as a whole, so they are read first and only the one bit is taken
// out.
static void ClearNonBlocking(int fd)
{
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
}

bool TBlockFile::OpenRead(const QString& path)
{
    Close();
    if (path.isEmpty())
        return false;
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // A folder opens without error under O_RDONLY, so it is refused only here. Checking the
    // descriptor instead of the path means the file examined is the file read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ClearNonBlocking(fd);
    m_fd = fd;
    return true;
}

static TFileState Record(const struct stat& st)
{
    TFileState s;
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    // A filled record has a size of 0 or more; the default of -1 marks one never filled, which
    // IsSameFile refuses.
    s.Size = st.st_size;
    s.MTimeSec = st.st_mtim.tv_sec;
    s.MTimeNsec = st.st_mtim.tv_nsec;
    return s;
}

// Leaves state untouched on failure. The file type is not checked, so a folder gives a record too.
bool FileState(const QString& path, TFileState& state)
{
    struct stat st;
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0)
        return false;
    state = Record(st);
    return true;
}

bool TBlockFile::OpenInPlace(const QString& path)
{
    Close();
    if (path.isEmpty())
        return false;
    // O_NONBLOCK: opening a FIFO or a device must not wait; a regular file
    // ignores the flag, so it is left as it is.
    const int fd =
        ::open(Native(path).constData(),
               O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool TBlockFile::Create(const QString& path)
{
    if (!OpenInPlace(path))
        return false;
    // The cut comes after OpenInPlace has checked the file type; O_TRUNC in the open call would
    // act before that check.
    if (!Truncate(0)) {
        Close();
        return false;
    }
    return true;
}

bool TBlockFile::Reserve(std::int64_t size)
{
    if (m_fd < 0 || size < 0)
        return false;
    if (size == 0)
        return true;
    // A file size limit (ulimit -f) cuts writes short even within room the
    // file already has; the reservation does not see it.
    struct rlimit grenze;
    // With a limit of 1048576 bytes, a size of 1048576 passes and 1048577 gives EFBIG.
    if (::getrlimit(RLIMIT_FSIZE, &grenze) == 0 && grenze.rlim_cur != RLIM_INFINITY &&
        rlim_t(size) > grenze.rlim_cur) {
        errno = EFBIG;
        return false;
    }
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return false;
    // Returns its error number instead of setting errno. It can grow the file but never shrinks
    // it: for a file of 100 bytes, a size of 4096 makes it 4096 long, a size of 50 leaves it at
    // 100.
    const int r = posix_fallocate(m_fd, 0, off_t(size));
    if (r == 0)
        return true;
    // A failed reservation may already have lengthened the file, so the size noted before is
    // restored. These calls can change errno, which is why it is set after them.
    struct stat nach;
    if (fstat(m_fd, &nach) == 0 && nach.st_size != st.st_size)
        Truncate(st.st_size);
    // The caller tells the user why, as after any other call.
    errno = r;
    return false;
}

bool TBlockFile::Truncate(std::int64_t size)
{
    if (m_fd < 0)
        return false;
    for (;;) {
        if (::ftruncate(m_fd, off_t(size)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool TBlockFile::State(TFileState& state) const
{
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return false;
    state = Record(st);
    return true;
}

int TBlockFile::Read(void* buffer, int count)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size_t(count));
        if (n < 0 && errno == EINTR)
            continue;
        return int(n);
    }
}

// An error after some bytes gives the count so far, not -1: 4096 of 65536 written returns 4096.
// Callers must compare the result with count.
int TBlockFile::Write(const void* buffer, int count)
{
    if (m_fd < 0)
        return -1;
    int done = 0;
    const char* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done > 0 ? done : -1;
        done += int(n);
    }
    return done;
}

bool TBlockFile::Sync()
{
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool TBlockFile::Close()
{
    if (m_fd < 0)
        return true;
    const int r = ::close(m_fd);
    // Reset even when close fails, so that the destructor cannot close the number again after
    // another file has received it.
    m_fd = -1;
    return r == 0;
}

static TFailure Fail(int e)
{
    return TFailure{e, QString()};
}

TResult<> RenameFile(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty())
        return Fail(ENOENT);
    const QByteArray f = Native(from), t = Native(to);
    // Check and rename are one step in the kernel, so a target that appears at the last moment is
    // not replaced.
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return Fail(errno);
    // File systems without RENAME_NOREPLACE: a hard link refuses an
    // existing name as well.
    if (::link(f.constData(), t.constData()) != 0)
        return Fail(errno);
    if (::unlink(f.constData()) != 0)
        return Fail(errno);
    return {};
}

TResult<> CopyFileNew(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty())
        return Fail(ENOENT);
    // Saves copying in vain; the binding refusal is RenameFile's at the end, since the name may be
    // taken meanwhile.
    if (FileExists(to))
        return Fail(EEXIST);
    TBlockFile in;
    if (!in.OpenRead(from))
        return Fail(errno ? errno : ENOENT);
    // Written beside the new name and renamed into place, so a failed copy
    // never leaves a partial file under it.
    const QString temp = to + QStringLiteral(".tmp") + QString::number(::getpid());
    const QByteArray t = Native(temp);
    TBlockFile out;
    if (!out.Create(temp))
        return Fail(errno ? errno : EACCES);
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const int n = in.Read(buffer, int(sizeof buffer));
        if (n == 0)
            break;
        if (n < 0 || out.Write(buffer, n) != n) {
            ok = false;
            break;
        }
    }
    int e = errno ? errno : EIO;
    // Content must be on disk and the close free of errors before the final name appears.
    if (ok && (!out.Sync() || !out.Close())) {
        ok = false;
        e = errno ? errno : EIO;
    }
    out.Close();
    if (ok) {
        const TResult<> renamed = RenameFile(temp, to);
        if (renamed)
            return renamed;
        e = renamed.Failure().Code;
    }
    ::unlink(t.constData());
    return Fail(e);
}

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    if (::stat(Native(a).constData(), &sa) != 0 || ::stat(Native(b).constData(), &sb) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must match.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool SameContent(const QString& a, const QString& b)
{
    TFileState sa, sb;
    if (!FileState(a, sa) || !FileState(b, sb) || sa.Size != sb.Size)
        return false;
    if (sa.IsSameFile(sb))
        return true;
    TBlockFile fa, fb;
    if (!fa.OpenRead(a) || !fb.OpenRead(b))
        return false;
    std::vector<char> pa(65536), pb(65536);
    char* const ba = pa.data();
    char* const bb = pb.data();
    for (;;) {
        const int na = fa.Read(ba, int(pa.size())), nb = fb.Read(bb, int(pb.size()));
        // Differing counts also end the comparison when a file changes length while being read.
        if (na != nb || na < 0)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(ba, bb, size_t(na)) != 0)
            return false;
    }
}

// Anything but a folder counts, even a device. A symbolic link leading nowhere does not, since
// stat follows it.
bool FileExists(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsSymlink(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
