#pragma once
// The program's only road to the disk for files it reads whole and replaces
// whole: data files, list files, ini files, attribute files, backups and the
// settings store. Every system call is checked, a file is replaced only when
// every byte of the new one reached the disk, and a fault seam lets tests make
// the n-th open, read, write, fsync, close or rename fail with a chosen error.
#include <QByteArray>
#include <QString>
#include <functional>

namespace rupa::platform {

// One step of reading or replacing a file. Writes go straight to the file
// descriptor (no user-space buffer), so a write's failure is the failure a
// buffered writer would meet at its flush.
enum class FileOp { Open, Read, Write, Fsync, Close, Rename };

struct FileIoResult {
    int error = 0; // errno of the step that failed; 0 on success
    FileOp failedAt = FileOp::Open;
    QString description; // the user-facing cause ("ディスクの空きがありません", or the system's text)
    bool ok() const { return error == 0; }
};

// Causes of the file layer's own, numbered above every errno so that callers
// can tell them apart: the path names something that is not a regular file,
// whose read would block (a named pipe) or never end (a device).
inline constexpr int kErrorNamedPipe = 0x10001;
inline constexpr int kErrorDevice = 0x10002;
inline constexpr int kErrorSpecialFile = 0x10003; // a socket or another special file
bool isNotRegularFile(int error);
// The cause for what path names now (links followed): 0 for a regular file, a
// folder or nothing, else one of the three above.
int notRegularFileError(const QString& path);

// No limit on a file's size (the data files, whose size is the user's).
inline constexpr qint64 kNoSizeLimit = -1;
// Formats that only ever hold a few hundred lines are refused past these sizes
// (EFBIG) before a byte is read, so that a huge or endless file cannot eat the
// memory. Each cap is far above what years of use write: the settings store
// and ini files hold a few hundred short keys (tens of KiB); attribute files
// one line per errand, list files three lines per data file, fortune tables
// one line per week of the year (a few hundred KiB at most).
inline constexpr qint64 kSettingsStoreMaxBytes = 4 * 1024 * 1024;
inline constexpr qint64 kIniFileMaxBytes = 4 * 1024 * 1024;
inline constexpr qint64 kAttributeFileMaxBytes = 16 * 1024 * 1024;
inline constexpr qint64 kListFileMaxBytes = 16 * 1024 * 1024;
inline constexpr qint64 kFortuneTableMaxBytes = 16 * 1024 * 1024;

// The sentence a user reads for an errno or a cause above: a Japanese text for
// the causes a user can act on (disk full, no permission, read-only medium, not
// a regular file, too large), else the system's.
QString describeFileError(int error);

// Reads the whole file. On failure bytes is left empty and the result says why
// (ENOENT for a missing file, EISDIR for a folder, a cause above for a named
// pipe or a device, EFBIG past maxBytes). Only a regular file is ever read.
FileIoResult readFileBytes(const QString& path, QByteArray* bytes, qint64 maxBytes = kNoSizeLimit);

// Reads a file piece by piece, for a reader that turns the bytes into
// something else as they come and need not hold the whole file at once. The
// open never blocks, and anything but a regular file (or one past maxBytes
// when it is opened) is refused before a byte is read.
class FileReader {
public:
    explicit FileReader(const QString& path, qint64 maxBytes = kNoSizeLimit);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Whether the file is open; after a failed read, why it failed.
    const FileIoResult& status() const { return status_; }
    // The size the file had when it was opened.
    qint64 size() const { return size_; }
    // Appends up to max bytes to into: the number appended, 0 at the end of
    // the file, -1 when the open or this read failed (status() says why).
    qsizetype readInto(QByteArray& into, qsizetype max);

private:
    int fd_ = -1;
    qint64 size_ = 0;
    FileIoResult status_;
};

// Replaces path with bytes: a new file beside it (same folder, so the rename
// stays on one file system), every write checked, fsync, close, size compared,
// then renamed over path and the folder synced. On any failure the temporary
// file is removed and path is untouched. The new file has the old one's
// permission bits from its creation on (a private file is never readable by
// others, not even while it is written); a file that did not exist gets what
// the umask gives. A named pipe or a device is never replaced.
FileIoResult replaceFileBytes(const QString& path, const QByteArray& bytes);

// Whether name is one of the temporary files replacing target's file name
// leaves beside it while it writes (".<target>.<random>.tmp").
bool isTemporaryNameFor(const QString& name, const QString& targetFileName);
// Removes the temporary files a replace of targetPath left behind when the
// program was killed: only regular files of that exact pattern, owned by the
// current user and untouched for kStaleTemporaryAge seconds, so that a save in
// progress (another computer's, in a shared folder) is never touched. Returns
// how many were removed.
inline constexpr int kStaleTemporaryAge = 10 * 60;
int removeStaleTemporaries(const QString& targetPath);

// Copies from over to, through replaceFileBytes; an empty or unreadable source
// fails (ENODATA for an empty one) and leaves to as it was.
FileIoResult copyFileSafely(const QString& from, const QString& to);

// Moves from over to in one step (a target is replaced).
FileIoResult renameFile(const QString& from, const QString& to);

// 0 when path could be replaced (its folder and, if it exists, the file are
// writable), else the errno that stands in the way.
int replaceBlockedBy(const QString& path);

// Whether replacing a file waits for the disk (fsync of the file and its
// folder). Always on in the program; benchmarks turn it off to time the rest.
void setSyncToDisk(bool on);

// The fault seam. Counting starts at the last clear(); only tests call these.
class FileFaults {
public:
    // The nth call (1-based, counted from now) of op fails with error.
    static void failAt(FileOp op, int nth, int error);
    static void clear();
    // Calls of op since the last clear(): lets a test find every failure point of an operation.
    static int calls(FileOp op);
    // Used by the file layer before each system call: the errno to fail with, or 0.
    static int check(FileOp op);
    // Called before each counted step (an empty function to stop): lets a test
    // look at the disk in the middle of an operation.
    static void setHook(std::function<void(FileOp)> hook);
};

// Clears the seam when it leaves scope.
struct ScopedFileFaults {
    ScopedFileFaults() { FileFaults::clear(); }
    ~ScopedFileFaults() { FileFaults::clear(); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

} // namespace rupa::platform
