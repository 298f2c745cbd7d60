// Copying a file through the checked road: byte for byte however large, and
// on any failure part way the target stays as it was and nothing is left.
#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(FileCopy, CopiesEveryByteAndFailsWithoutTouchingTheTarget) {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from")), to = dir.filePath(QStringLiteral("to"));
    QByteArray large;
    for (int i = 0; large.size() < 700 * 1024; ++i) // several pieces of the copy
        large += QByteArray::number(i) + "\r\n\x82\xA0\x00";
    put(from, large);
    put(to, "old");
    ScopedFileFaults faults;
    ASSERT_TRUE(copyFileSafely(from, to).ok());
    EXPECT_EQ(get(to), large);

    const struct {
        const char* name;
        FileOp op;
        int nth;
        int error;
    } failures[] = {
        {"first read", FileOp::Read, 1, EIO},   {"a later read", FileOp::Read, 2, EIO},
        {"a write", FileOp::Write, 2, ENOSPC},   {"fsync", FileOp::Fsync, 1, EIO},
        {"rename", FileOp::Rename, 1, EACCES},   {"open", FileOp::Open, 2, EMFILE},
    };
    for (const auto& f : failures) {
        put(to, "old");
        FileFaults::clear();
        FileFaults::failAt(f.op, f.nth, f.error);
        const FileIoResult r = copyFileSafely(from, to);
        EXPECT_EQ(r.error, f.error) << f.name;
        EXPECT_EQ(get(to), "old") << f.name;
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Hidden | QDir::Files),
                  QStringList())
            << f.name;
    }
    FileFaults::clear();
    put(from, QByteArray());
    EXPECT_EQ(copyFileSafely(from, to).error, ENODATA) << "an empty file never replaces anything";
    EXPECT_EQ(get(to), "old");
    EXPECT_EQ(copyFileSafely(dir.filePath(QStringLiteral("none")), to).error, ENOENT);
    EXPECT_EQ(get(to), "old");
}

TEST(FileRead, ReadsAFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QByteArray bytes(300 * 1024, 'x');
    put(path, bytes);
    QByteArray read;
    ASSERT_TRUE(readFileBytes(path, &read).ok());
    EXPECT_EQ(read, bytes);
    ScopedFileFaults faults;
    FileFaults::failAt(FileOp::Read, 1, EIO);
    EXPECT_EQ(readFileBytes(path, &read).error, EIO);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(readFileBytes(dir.path(), &read).error, EISDIR);
}

} // namespace
} // namespace rupa::platform
