#pragma once
// The exclusive write lock of a shared data file. The lock is taken on a
// small companion file beside the data file (".<name>.lock"): the data file
// itself is replaced by rename on every save, so a lock on it would guard an
// inode that disappears, while the companion file is never replaced and so
// covers the rename too. The lock belongs to one opening of the lock file,
// so two FileLocks of one program (two threads) exclude each other as two
// computers do. fcntl record locks work across machines on NFS
// (through the lock manager, NFSv3 and v4 alike) and on SMB mounts (the CIFS
// client turns them into byte-range locks on the server; with "nobrl" they
// are local to one machine only).
//
// Everybody who may write the data file must be able to take its lock, so a
// new lock file gets the data file's group and its read/write bits for user,
// group and others, whatever the creator's umask.
#include <QString>

namespace rupa::platform {

class FileLock {
public:
    enum class Result { Locked, Busy, PathNotFound, AccessDenied, ReadOnlyFileSystem, Failed };

    explicit FileLock(const QString& dataFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Result tryLock();
    // Tries again until the lock is had or the time is up: another computer
    // holds it only for the moment its save takes.
    Result lockWithin(int milliseconds);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }
    // The system's text for the last failure.
    QString errorText() const { return errorText_; }
    int lastError() const { return error_; }
    QString lockFilePath() const { return lockPath_; }

private:
    Result fail(int err);

    QString dataPath_;
    QString lockPath_;
    int fd_ = -1;
    int error_ = 0;
    QString errorText_;
};

} // namespace rupa::platform
