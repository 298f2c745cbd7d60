#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rupa::platform {

namespace {

constexpr int kOps = 6;

struct PlannedFault {
    int nth = 0; // 0: none
    int error = 0;
};

struct FaultState {
    std::array<int, kOps> calls{};
    std::array<PlannedFault, kOps> planned{};
    std::function<void(FileOp)> hook;
};

bool gSyncToDisk = true;

FaultState& faults() {
    static FaultState state;
    return state;
}

FileIoResult failure(FileOp op, int error) {
    FileIoResult r;
    r.error = error == 0 ? EIO : error;
    r.failedAt = op;
    r.description = describeFileError(r.error);
    return r;
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// One system call behind the seam: a planned fault sets errno and fails it.
template <typename Call> auto guarded(FileOp op, Call call) -> decltype(call()) {
    if (const int injected = FileFaults::check(op)) {
        errno = injected;
        return -1;
    }
    return call();
}

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = guarded(FileOp::Open, [&] { return ::open(path.constData(), flags | O_CLOEXEC, mode); });
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all of bytes; a short write goes on where it stopped, as the kernel allows.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = guarded(FileOp::Write, [&] { return ::write(fd, p, size_t(left)); });
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void syncFolderOf(const QString& path) {
    const int dir = ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir); // best effort: some file systems refuse a folder sync
        ::close(dir);
    }
}

QString temporaryNameFor(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".") +
           QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
}

// The file a replace of path writes: a link's target (so the link stays a link).
QString replaceTargetOf(const QString& path) {
    const QFileInfo target(path);
    const QString canonical = target.isSymLink() ? target.canonicalFilePath() : QString();
    return canonical.isEmpty() ? path : canonical;
}

int notRegularError(mode_t mode) {
    if (S_ISFIFO(mode))
        return kErrorNamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return kErrorDevice;
    return kErrorSpecialFile;
}

} // namespace

bool isNotRegularFile(int error) {
    return error == kErrorNamedPipe || error == kErrorDevice || error == kErrorSpecialFile;
}

int notRegularFileError(const QString& path) {
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return 0;
    return notRegularError(st.st_mode);
}

QString describeFileError(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("ディスクの空きがありません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の制限を超えました");
    case EACCES:
    case EPERM:
        return QStringLiteral("書き込みまたは読み込みの権限がありません");
    case EROFS:
        return QStringLiteral("読み取り専用の場所です");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダが見つかりません");
    case EISDIR:
        return QStringLiteral("パスはフォルダです");
    case ENODATA:
        return QStringLiteral("ファイルが空です");
    case EIO:
        return QStringLiteral("入出力エラーが起きました");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case kErrorNamedPipe:
        return QStringLiteral("通常のファイルではありません（名前付きパイプ）");
    case kErrorDevice:
        return QStringLiteral("通常のファイルではありません（デバイス）");
    case kErrorSpecialFile:
        return QStringLiteral("通常のファイルではありません");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

FileReader::FileReader(const QString& path, qint64 maxBytes) {
    // Non-blocking, so that a named pipe with no writer cannot hold the open;
    // what was opened is looked at before a byte is read.
    fd_ = openRetrying(nativePath(path), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        status_ = failure(FileOp::Open, errno);
        return;
    }
    struct stat st {};
    int refused = 0;
    if (::fstat(fd_, &st) != 0)
        refused = errno;
    else if (S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (!S_ISREG(st.st_mode))
        refused = notRegularError(st.st_mode);
    else if (maxBytes >= 0 && qint64(st.st_size) > maxBytes)
        refused = EFBIG;
    else if (const int flags = ::fcntl(fd_, F_GETFL);
             flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = errno;
    if (refused != 0) {
        status_ = failure(FileOp::Read, refused);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = qint64(st.st_size);
}

FileReader::~FileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

qsizetype FileReader::readInto(QByteArray& into, qsizetype max) {
    if (fd_ < 0)
        return -1;
    const qsizetype had = into.size();
    into.resize(had + max);
    ssize_t n;
    do {
        n = guarded(FileOp::Read, [&] { return ::read(fd_, into.data() + had, size_t(max)); });
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        status_ = failure(FileOp::Read, errno);
        ::close(fd_);
        fd_ = -1;
        into.resize(had);
        return -1;
    }
    into.resize(had + n);
    return n;
}

FileIoResult readFileBytes(const QString& path, QByteArray* bytes, qint64 maxBytes) {
    bytes->clear();
    FileReader reader(path, maxBytes);
    if (!reader.status().ok())
        return reader.status();
    QByteArray data;
    if (reader.size() > 0)
        data.reserve(qsizetype(reader.size()));
    for (;;) {
        // The size is a hint: the file may grow or shrink while it is read.
        // Past it, a small read finds the end without growing the buffer.
        const qsizetype room = data.capacity() - data.size();
        qsizetype n;
        if (room > 0) {
            n = reader.readInto(data, room);
        } else {
            QByteArray more;
            n = reader.readInto(more, 65536);
            data.append(more);
        }
        if (n < 0)
            return reader.status();
        if (n == 0)
            break;
        // A file that grows while it is read is held to the same cap.
        if (maxBytes >= 0 && data.size() > maxBytes)
            return failure(FileOp::Read, EFBIG);
    }
    *bytes = std::move(data);
    return {};
}

namespace {

// Replaces path with what write puts into a new file beside it: write gets the
// new file's descriptor and returns how many bytes it wrote, or a failure.
template <typename Write> FileIoResult replaceFileWith(const QString& path, Write write) {
    // A name that is a folder, or a link we would replace by a plain file, is
    // not ours to replace; nor is a named pipe or a device (a link to one).
    const QFileInfo target(path);
    if (target.isDir())
        return failure(FileOp::Open, EISDIR);
    const QString finalPath = replaceTargetOf(path);
    const QByteArray nativeFinal = nativePath(finalPath);
    struct stat old {};
    const bool existed = ::stat(nativeFinal.constData(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return failure(FileOp::Open, S_ISDIR(old.st_mode) ? EISDIR : notRegularError(old.st_mode));
    const QString temporary = temporaryNameFor(finalPath);
    const QByteArray nativeTemp = nativePath(temporary);
    // The old file's permission bits from the first byte on (a shared file
    // stays shared, a private one is never readable by others while it is
    // written); the umask may only take bits away, so they are set again.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0666;
    const int fd = openRetrying(nativeTemp, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0)
        return failure(FileOp::Open, errno);
    if (existed)
        ::fchmod(fd, mode); // best effort: a file system without modes keeps the umask's
    const auto abandon = [&](FileIoResult why) {
        ::unlink(nativeTemp.constData());
        return why;
    };
    qint64 written = 0;
    if (FileIoResult wrote = write(fd, &written); !wrote.ok()) {
        ::close(fd);
        return abandon(wrote);
    }
    if (gSyncToDisk && guarded(FileOp::Fsync, [&] { return ::fsync(fd); }) != 0 && errno != EINVAL &&
        errno != ENOTSUP) {
        const int err = errno;
        ::close(fd);
        return abandon(failure(FileOp::Fsync, err));
    }
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size == off_t(written);
    if (guarded(FileOp::Close, [&] { return ::close(fd); }) != 0)
        return abandon(failure(FileOp::Close, errno));
    if (!sized)
        return abandon(failure(FileOp::Write, ENOSPC));
    if (guarded(FileOp::Rename, [&] { return ::rename(nativeTemp.constData(), nativeFinal.constData()); }) !=
        0)
        return abandon(failure(FileOp::Rename, errno));
    if (gSyncToDisk)
        syncFolderOf(finalPath);
    return {};
}

} // namespace

FileIoResult replaceFileBytes(const QString& path, const QByteArray& bytes) {
    return replaceFileWith(path, [&](int fd, qint64* written) {
        if (!writeAll(fd, bytes))
            return failure(FileOp::Write, errno);
        *written = bytes.size();
        return FileIoResult{};
    });
}

FileIoResult copyFileSafely(const QString& from, const QString& to) {
    FileReader reader(from);
    if (!reader.status().ok())
        return reader.status();
    // Piece by piece: a large file is never held in memory whole.
    return replaceFileWith(to, [&](int fd, qint64* written) {
        QByteArray piece;
        for (;;) {
            piece.truncate(0);
            const qsizetype n = reader.readInto(piece, 256 * 1024);
            if (n < 0)
                return reader.status();
            if (n == 0)
                break;
            if (!writeAll(fd, piece))
                return failure(FileOp::Write, errno);
            *written += n;
        }
        return *written == 0 ? failure(FileOp::Read, ENODATA) : FileIoResult{};
    });
}

FileIoResult renameFile(const QString& from, const QString& to) {
    const QByteArray nativeFrom = nativePath(from);
    const QByteArray nativeTo = nativePath(to);
    if (guarded(FileOp::Rename, [&] { return ::rename(nativeFrom.constData(), nativeTo.constData()); }) != 0)
        return failure(FileOp::Rename, errno);
    return {};
}

bool isTemporaryNameFor(const QString& name, const QString& targetFileName) {
    // The exact shape temporaryNameFor gives: the random part is base 36.
    const QString prefix = QStringLiteral(".") + targetFileName + QStringLiteral(".");
    const QString suffix = QStringLiteral(".tmp");
    if (targetFileName.isEmpty() || name.size() <= prefix.size() + suffix.size() ||
        !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    const QStringView random =
        QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
    return random.size() <= 13 && std::all_of(random.begin(), random.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
           });
}

int removeStaleTemporaries(const QString& targetPath) {
    const QFileInfo target(replaceTargetOf(targetPath));
    const QString name = target.fileName();
    const QDir folder = target.absoluteDir();
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    // No name filter: a file name may hold the filter's wildcard characters.
    for (const QString& entry :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isTemporaryNameFor(entry, name))
            continue;
        const QByteArray native = nativePath(folder.absoluteFilePath(entry));
        struct stat st {};
        // Not following links: a link of that name is not a file this program made.
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            now - st.st_mtime < kStaleTemporaryAge)
            continue;
        if (::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

int replaceBlockedBy(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return EISDIR;
    if (::access(nativePath(info.absolutePath()).constData(), W_OK) != 0)
        return errno;
    if (info.exists() && ::access(nativePath(path).constData(), W_OK) != 0)
        return errno;
    return 0;
}

void setSyncToDisk(bool on) {
    gSyncToDisk = on;
}

void FileFaults::failAt(FileOp op, int nth, int error) {
    faults().planned[size_t(op)] = {faults().calls[size_t(op)] + nth, error};
}

void FileFaults::clear() {
    faults() = FaultState{};
}

int FileFaults::calls(FileOp op) {
    return faults().calls[size_t(op)];
}

void FileFaults::setHook(std::function<void(FileOp)> hook) {
    faults().hook = std::move(hook);
}

int FileFaults::check(FileOp op) {
    FaultState& s = faults();
    if (s.hook)
        s.hook(op);
    const int call = ++s.calls[size_t(op)];
    const PlannedFault& plan = s.planned[size_t(op)];
    return plan.nth != 0 && plan.nth == call ? plan.error : 0;
}

} // namespace rupa::platform
