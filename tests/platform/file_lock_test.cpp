// The data file's write lock keeps out every other writer: another computer
// or process (even one taking the classic record lock), and another thread of
// this program, which a process-wide lock would let in.
#include "platform/file_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa::platform {
namespace {

using R = FileLock::Result;

// Asks for the classic whole-file record lock from a child process: 0 when it
// was had, 1 when busy, 2 when the lock file could not be opened.
int classicLockInChild(const QString& lockFile) {
    const QByteArray path = QFile::encodeName(lockFile);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        if (fd < 0)
            ::_exit(2);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        ::_exit(::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLock, KeepsOutAnotherThreadAnotherProcessAndSurvivesOtherDescriptors) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Schedule.his"));
    FileLock mine(data);
    ASSERT_EQ(mine.tryLock(), R::Locked);

    FileLock sameThread(data);
    EXPECT_EQ(sameThread.tryLock(), R::Busy) << "a second writer in this program";

    R onWorker = R::Failed;
    QThread* worker = QThread::create([&] {
        FileLock other(data);
        onWorker = other.lockWithin(60);
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(onWorker, R::Busy) << "a sync on a worker thread while the main thread saves";

    // Another part of the program opening and closing the lock file does not drop the lock.
    {
        QFile peek(mine.lockFilePath());
        ASSERT_TRUE(peek.open(QIODevice::ReadOnly));
    }
    EXPECT_EQ(classicLockInChild(mine.lockFilePath()), 1) << "an older copy of the program elsewhere";
    EXPECT_EQ(sameThread.tryLock(), R::Busy);

    mine.unlock();
    EXPECT_EQ(classicLockInChild(mine.lockFilePath()), 0);
    EXPECT_EQ(sameThread.tryLock(), R::Locked);
}

// Whether another process could take the lock now.
bool freeForAnotherProcess(const QString& dataPath) {
    const pid_t child = fork();
    if (child == 0) {
        FileLock other(dataPath);
        _exit(other.tryLock() == FileLock::Result::Locked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLockInProcess, AnotherThreadWaitsAndTheHolderKeepsTheLock) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("share")));
    const QString data = dir.filePath(QStringLiteral("share/Schedule.his"));
    FileLock holder(data);
    ASSERT_EQ(holder.tryLock(), FileLock::Result::Locked);

    // Another thread, the folder spelled another way: busy, and the failed try
    // leaves the holder's lock in place for other computers too.
    FileLock::Result seen = FileLock::Result::Failed;
    QThread* other = QThread::create([&] {
        FileLock second(dir.filePath(QStringLiteral("share/../share/Schedule.his")));
        seen = second.tryLock();
    });
    other->start();
    other->wait();
    delete other;
    EXPECT_EQ(seen, FileLock::Result::Busy);
    EXPECT_FALSE(freeForAnotherProcess(data));

    holder.unlock();
    FileLock after(data);
    EXPECT_EQ(after.tryLock(), FileLock::Result::Locked);
    after.unlock();
    EXPECT_TRUE(freeForAnotherProcess(data));
}

} // namespace
} // namespace rupa::platform
