#pragma once
// Our own private-profile functions: the settings file as the program
// expects it of the system (reading rules in IniDocument.h).
//
// Files: a name without any directory lies in GetWindowsDirectory(); any
// other name is used as it is (a relative one against the working directory).
// Texts are cut at their first NUL, as the zero-terminated interface would.
//
// Reads never return stale data: each call outside a write batch checks the
// file's identity (device, inode), size and modification and change times
// (nanoseconds) against a cache, and a file changed within the timestamps'
// granularity of the last look is read again and compared. Inside a batch a
// file is checked once, when the batch first touches it.
//
// Writes: outside a batch every write replaces the file atomically (an
// unnamed temporary file in the same directory, then rename), through a
// symlink to its real file, keeping its permissions and owner. A kill at any
// moment leaves the old or the new file, and a failed write leaves the file
// as it was. Inside a batch the writes change the cached document, which
// later reads see, and the outermost batch replaces each changed file once
// when it ends. Untouched bytes stay as they are.
// New files use LF; a file keeps its own line ends. A write that would change
// nothing does not touch the file. Missing directories are created (mode
// 0700) only inside GetWindowsDirectory(), which stands in for a folder that
// always exists.
//
// Refused writes do nothing to the file and return false: CR or LF in the
// section, the key or the value (so no name or value can put a line into the
// file); an empty section; an empty key, a key holding '=' or beginning with
// ';' or '['; a file that exists but is not a regular file, is not writable
// or is larger than ProfileFileMaxSize; a write that would make the file
// larger than that; and every failure of the file system.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// The largest settings file that is read or written (16 MiB).
inline constexpr qint64 ProfileFileMaxSize = qint64(16) << 20;
// A regular file at the path (or, when there is none, its seed) that is too
// large to be read.
bool ProfileFileTooLarge(const QString& file);
// What reading the whole file gives.
enum class TProfileFileRead
{
    Read,
    Missing,    // nothing at the path (nor a seed)
    NotRegular, // a FIFO, a device, a folder: never opened
    TooLarge,   // over ProfileFileMaxSize
    Unreadable  // no permission, an I/O error
};
// The bytes the reads below take the file's keys from (its seed while it
// does not exist), under the same checks: it never blocks and never reads
// more than ProfileFileMaxSize. bytes is empty unless the result is Read.
TProfileFileRead ReadProfileFile(const QString& file, QByteArray& bytes);
// While file does not exist, reads give what seed holds, and the first write
// makes file from seed's contents and the change; seed itself is never
// written. An empty seed ends this.
void SetProfileSeed(const QString& file, const QString& seed);

// The value of the key with one pair of matching quotes stripped, or def when
// the file, the section or the key is missing. At most 255 characters come
// back. An empty section or key (after trimming) gives def: key and section
// names are listed by the two functions below instead.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file);

// A whole section at once, for reading a large one: for every key line of
// the section in file order, its case-folded name and the bytes the file
// holds for its value, of which ProfileText makes the value
// GetPrivateProfileString gives (a reader that meets the same few values
// many times decodes each once). A key given twice comes twice; the read of
// one key gives the first. Nothing for a section that the read of a key
// would not find.
void GetPrivateProfileValueBytes(
    const QString& section, const QString& file,
    const std::function<void(QStringView key, QByteArrayView bytes)>& each);
QString ProfileText(QByteArrayView bytes);

// With a value: sets the key, creating the file, the section and the key as
// needed. With a null value: removes the key. With a null key: removes the
// whole section (the value is not looked at). False when refused or failed;
// removing what does not exist succeeds without touching the file.
bool WritePrivateProfileString(const QString& section, const QString* key, const QString* value,
                               const QString& file);

// The sections and the keys of a section, in file order, first of duplicates
// only.
QStringList GetPrivateProfileSectionNames(const QString& file);
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& file);

// The "Windows directory": $XDG_CONFIG_HOME when set and absolute, else
// ~/.config. No trailing '/' is added (but one given in $XDG_CONFIG_HOME is
// kept).
QString GetWindowsDirectory();

// A write batch (see above), as a scope. When an event loop runs while one is
// open (a modal box, a context menu), ticks, the user and other programs act
// and must find the file as the program shows it: the batch notices the loop
// by itself and writes its edits before the loop delivers anything.
class TProfileBatch
{
public:
    TProfileBatch();
    // Ends the batch unless End() did; a failure is then not reported.
    ~TProfileBatch();
    TProfileBatch(const TProfileBatch&) = delete;
    TProfileBatch& operator=(const TProfileBatch&) = delete;

    // Ends the scope. The outermost one replaces the changed files; one that
    // cannot be replaced stays as it was and loses the batch's edits. If a
    // write to it asked for it (RaiseOnFailure), EIniFileException naming
    // that file is thrown, once for the batch.
    void End();
    static bool Open();
    // A failed replacement of file at the end of the open batch raises
    // EIniFileException(file). Without an open batch it does nothing.
    static void RaiseOnFailure(const QString& file);

private:
    bool m_open = true;
};

// What a batch does when an event loop runs inside it: the edits so far go
// to the disk and the next reads check the files again. The seams that
// answer a box or a file dialog without a loop call it, so that a scripted
// answer sees the files as a real one would.
void ProfileEventLoopStarts();

// The path that the functions above use for a file name.
QString ProfileFilePath(const QString& file);
// Drops every cached file (tests).
void FlushPrivateProfileCache();

// The moments of replacing a settings file, where a kill test stops the
// writer: nothing written yet, the new content complete in the unnamed
// temporary file but not in place, the file replaced.
enum class TReplaceStep
{
    Begins,
    TempWritten,
    Replaced
};
// Called at each of them (tests); null, the default, for none.
void SetProfileReplaceHook(void (*hook)(TReplaceStep));

// Makes a missing folder of the configuration folder, for the user alone, as
// the first write to a settings file there does. False when it is not there.
bool EnsureDirectory(const QString& dir);
