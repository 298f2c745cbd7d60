#include "platform/file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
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
template <typename Call>
auto guarded(FileOp op, Call call) -> decltype(call()) {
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

} // namespace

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
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

FileReader::FileReader(const QString& path) {
    fd_ = openRetrying(nativePath(path), O_RDONLY);
    if (fd_ < 0) {
        status_ = failure(FileOp::Open, errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        status_ = failure(FileOp::Read, S_ISDIR(st.st_mode) ? EISDIR : errno);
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

FileIoResult readFileBytes(const QString& path, QByteArray* bytes) {
    bytes->clear();
    FileReader reader(path);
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
    }
    *bytes = std::move(data);
    return {};
}

namespace {

// Replaces path with what write puts into a new file beside it: write gets the
// new file's descriptor and returns how many bytes it wrote, or a failure.
template <typename Write>
FileIoResult replaceFileWith(const QString& path, Write write) {
    // A name that is a folder, or a link we would replace by a plain file, is not ours to replace.
    const QFileInfo target(path);
    if (target.isDir())
        return failure(FileOp::Open, EISDIR);
    const QString finalPath = target.isSymLink() ? target.canonicalFilePath() : path;
    const QString temporary = temporaryNameFor(finalPath.isEmpty() ? path : finalPath);
    const QByteArray nativeTemp = nativePath(temporary);
    const int fd = openRetrying(nativeTemp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return failure(FileOp::Open, errno);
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
    // Keep the old file's permission bits (a shared file stays shared).
    struct stat old {};
    if (::stat(nativePath(finalPath.isEmpty() ? path : finalPath).constData(), &old) == 0)
        ::chmod(nativeTemp.constData(), old.st_mode & 07777);
    const QByteArray nativeFinal = nativePath(finalPath.isEmpty() ? path : finalPath);
    if (guarded(FileOp::Rename, [&] { return ::rename(nativeTemp.constData(), nativeFinal.constData()); }) != 0)
        return abandon(failure(FileOp::Rename, errno));
    if (gSyncToDisk)
        syncFolderOf(finalPath.isEmpty() ? path : finalPath);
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

int FileFaults::check(FileOp op) {
    FaultState& s = faults();
    const int call = ++s.calls[size_t(op)];
    const PlannedFault& plan = s.planned[size_t(op)];
    return plan.nth != 0 && plan.nth == call ? plan.error : 0;
}

} // namespace rupa::platform
