#include "platform/file_lock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rupa::platform {

namespace {

constexpr int kRetryIntervalMs = 20;

// The permission bits a new lock file gets: whoever may write the data file
// may take its lock. Without a data file yet, the folder's write bits say who
// may create it.
void shareLikeDataFile(int fd, const QByteArray& dataPath, const QByteArray& folderPath) {
    struct stat data {};
    mode_t mode = 0;
    gid_t group = gid_t(-1);
    if (::stat(dataPath.constData(), &data) == 0) {
        mode = data.st_mode;
        group = data.st_gid;
    } else if (::stat(folderPath.constData(), &data) == 0) {
        mode = data.st_mode;
        group = data.st_gid;
    } else {
        return;
    }
    mode_t bits = S_IRUSR | S_IWUSR;
    if (mode & S_IWGRP)
        bits |= S_IRGRP | S_IWGRP;
    if (mode & S_IWOTH)
        bits |= S_IROTH | S_IWOTH;
    // The group is changed only where the creator belongs to it (or is root);
    // a refusal leaves the creator's group, which is no worse than before.
    if (group != gid_t(-1))
        (void)::fchown(fd, uid_t(-1), group);
    (void)::fchmod(fd, bits);
}

// Record locks belong to the process, not to a thread: a second lock of the
// same file from another thread of this program would be granted at once, and
// closing its descriptor would drop the first one. So the lock files held in
// this process are kept here too, and a second taker finds them busy before
// it opens anything.
QMutex gHeldMutex;
QSet<QString>& heldHere() {
    static QSet<QString> held;
    return held;
}

bool claimHere(const QString& key) {
    QMutexLocker locked(&gHeldMutex);
    if (heldHere().contains(key))
        return false;
    heldHere().insert(key);
    return true;
}

void releaseHere(const QString& key) {
    QMutexLocker locked(&gHeldMutex);
    heldHere().remove(key);
}

} // namespace

FileLock::FileLock(const QString& dataFilePath) : dataPath_(dataFilePath) {
    const QFileInfo info(dataFilePath);
    lockPath_ = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
    // One key for every spelling of the folder (relative, "..", links).
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    heldKey_ = (folder.isEmpty() ? QDir::cleanPath(info.absolutePath()) : folder) + QStringLiteral("/.") +
               info.fileName() + QStringLiteral(".lock");
}

FileLock::~FileLock() {
    unlock();
}

FileLock::Result FileLock::fail(int err) {
    error_ = err;
    errorText_ = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return Result::PathNotFound;
    case EACCES:
    case EPERM:
        return Result::AccessDenied;
    case EROFS:
        return Result::ReadOnlyFileSystem;
    default:
        return Result::Failed;
    }
}

FileLock::Result FileLock::tryLock() {
    if (fd_ >= 0)
        return Result::Locked;
    if (!claimHere(heldKey_)) {
        error_ = EAGAIN;
        errorText_ = QString::fromLocal8Bit(std::strerror(EAGAIN));
        return Result::Busy;
    }
    const Result r = lockFile();
    if (r != Result::Locked)
        releaseHere(heldKey_);
    return r;
}

FileLock::Result FileLock::lockFile() {
    const QByteArray path = QFile::encodeName(lockPath_);
    bool created = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    if (created)
        shareLikeDataFile(fd, QFile::encodeName(dataPath_), QFile::encodeName(QFileInfo(dataPath_).path()));
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &fl) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES) {
            error_ = err;
            errorText_ = QString::fromLocal8Bit(std::strerror(err));
            return Result::Busy;
        }
        return fail(err);
    }
    fd_ = fd;
    error_ = 0;
    errorText_.clear();
    return Result::Locked;
}

FileLock::Result FileLock::lockWithin(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const Result r = tryLock();
        if (r != Result::Busy || waited.elapsed() >= milliseconds)
            return r;
        QThread::msleep(kRetryIntervalMs);
    }
}

void FileLock::unlock() {
    if (fd_ < 0)
        return;
    ::close(fd_); // closing releases the record lock
    fd_ = -1;
    releaseHere(heldKey_);
}

} // namespace rupa::platform
