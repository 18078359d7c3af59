#pragma once
// Untyped block files of the run time: results instead of exceptions.
#include <QString>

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
    // Creates the file or truncates it, for writing (not blocking on a FIFO).
    bool Create(const QString& path);
    // Count read (0 at the end), or -1 on an error.
    int Read(void* buffer, int count);
    // Count written, or -1 on an error.
    int Write(const void* buffer, int count);
    // False when the close reported an error (a late write failure).
    bool Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Renames a file; never replaces an existing one. On failure *error gets
// the system's error number.
bool RenameFile(const QString& from, const QString& to, int* error = nullptr);
// The same file on disk (device and inode, through symlinks). False when
// either does not exist.
bool SameFile(const QString& a, const QString& b);
bool FileExists(const QString& path);
