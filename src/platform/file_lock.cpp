#include "platform/file_lock.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rupa::platform {

FileLock::FileLock(const QString& dataFilePath) {
    const QFileInfo info(dataFilePath);
    lockPath_ = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

FileLock::~FileLock() {
    unlock();
}

FileLock::Result FileLock::tryLock() {
    if (fd_ >= 0)
        return Result::Locked;
    const QByteArray path = QFile::encodeName(lockPath_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int err = errno;
        errorText_ = QString::fromLocal8Bit(std::strerror(err));
        if (err == ENOENT || err == ENOTDIR)
            return Result::PathNotFound;
        if (err == EACCES || err == EROFS || err == EPERM)
            return Result::AccessDenied;
        return Result::Failed;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &fl) != 0) {
        const int err = errno;
        errorText_ = QString::fromLocal8Bit(std::strerror(err));
        ::close(fd);
        return (err == EAGAIN || err == EACCES) ? Result::Busy : Result::Failed;
    }
    fd_ = fd;
    return Result::Locked;
}

void FileLock::unlock() {
    if (fd_ < 0)
        return;
    ::close(fd_); // closing releases the record lock
    fd_ = -1;
}

} // namespace rupa::platform
