#pragma once
// Untyped block files of the run time: results instead of exceptions.
#include "platform/core/Result.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>

// What a file is on disk: identity, size and modification time to the
// nanosecond. Equal records mean no one wrote to it in between (as far as
// the file system's clock can tell).
struct TFileState
{
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = -1;
    std::int64_t MTimeSec = 0, MTimeNsec = 0;
    bool IsSameFile(const TFileState& o) const
    {
        return Size >= 0 && Device == o.Device && Inode == o.Inode;
    }
    bool operator==(const TFileState&) const = default;
};

// The record of the file at path (through symlinks); false when it does not
// exist.
bool FileState(const QString& path, TFileState& state);

// What was worked out of a file, kept by path while the file's record stays
// the same; a few hundred paths at most.
template <class T> class TFileMemo
{
public:
    // The value kept for the file in this state, else nullptr.
    const T* Find(const QString& path, const TFileState& state) const
    {
        const auto it = m_values.constFind(path);
        return it != m_values.constEnd() && it->State == state ? &it->Value : nullptr;
    }
    const T& Keep(const QString& path, const TFileState& state, T value)
    {
        if (m_values.size() > 512)
            m_values.clear();
        return m_values.insert(path, TEntry{state, std::move(value)})->Value;
    }
    void Forget(const QString& path) { m_values.remove(path); }

private:
    struct TEntry
    {
        TFileState State;
        T Value;
    };
    QHash<QString, TEntry> m_values;
};

class TBlockFile
{
public:
    TBlockFile() = default;
    TBlockFile(const TBlockFile&) = delete;
    TBlockFile& operator=(const TBlockFile&) = delete;
    ~TBlockFile() { Close(); }

    // Opens an existing regular file for reading. Opens without blocking and
    // refuses folders, FIFOs and devices, so a FIFO cannot freeze the caller.
    bool OpenRead(const QString& path);
    // Creates the file or truncates it, for writing. Opens without blocking
    // and refuses anything that is not a regular file, so a FIFO, a device or
    // a socket is never written to.
    bool Create(const QString& path);
    // Opens a regular file for writing over it in place, or creates it; the
    // content stays until it is written over. Same refusals as Create, and
    // never through a symbolic link at path: whoever may write its folder
    // could point it at any file of the user.
    bool OpenInPlace(const QString& path);
    // Reserves room for size bytes from the start, so later writes within it
    // cannot run out of space or past the file size limit. On failure the
    // file keeps its old size and errno says why.
    bool Reserve(std::int64_t size);
    bool Truncate(std::int64_t size);
    // The record of the open file.
    bool State(TFileState& state) const;
    // Count read (0 at the end), or -1 on an error.
    int Read(void* buffer, int count);
    // Count written, or -1 on an error.
    int Write(const void* buffer, int count);
    // Waits until the written content is on disk.
    bool Sync();
    // False when the close reported an error (a late write failure).
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Renames a file; never replaces an existing one. A failure has the
// system's error number.
TResult<> RenameFile(const QString& from, const QString& to);
// Copies a file to a new name; never replaces an existing one, and the new
// name appears only with the whole content. A failure has the system's
// error number.
TResult<> CopyFileNew(const QString& from, const QString& to);
// The same file on disk (device and inode, through symlinks). False when
// either does not exist.
bool SameFile(const QString& a, const QString& b);
// Both files hold the same bytes; sizes are compared first, so a plan of
// many files costs a stat each. False when either cannot be read.
bool SameContent(const QString& a, const QString& b);
bool FileExists(const QString& path);
// A symbolic link itself is at path (whether or not it leads anywhere).
bool IsSymlink(const QString& path);
