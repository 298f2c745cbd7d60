#pragma once
// The exclusive write lock of a shared data file. The lock is taken on a
// small companion file beside the data file (".<name>.lock"): the data file
// itself is replaced by rename on every save, so a lock on it would guard an
// inode that disappears. fcntl record locks work across machines on NFS
// (through the lock manager) and on SMB mounts.
#include <QString>

namespace rupa::platform {

class FileLock {
public:
    enum class Result { Locked, Busy, PathNotFound, AccessDenied, Failed };

    explicit FileLock(const QString& dataFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Result tryLock();
    void unlock();
    bool isLocked() const { return fd_ >= 0; }
    QString errorText() const { return errorText_; }
    QString lockFilePath() const { return lockPath_; }

private:
    QString lockPath_;
    int fd_ = -1;
    QString errorText_;
};

} // namespace rupa::platform
