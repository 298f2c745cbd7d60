// The data file's lock excludes the other threads of this program as it
// excludes other computers: a background sync and a window's save never write
// the same file at once, and a refused taker does not drop the holder's lock.
#include "platform/file_lock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa::platform {
namespace {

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
