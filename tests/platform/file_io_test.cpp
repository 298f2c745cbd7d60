// Copying a file through the checked road: byte for byte however large, and
// on any failure part way the target stays as it was and nothing is left.
// Only regular files are read or replaced, and temporary copies are never
// more open than their target nor kept after a crash.
#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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
        {"first read", FileOp::Read, 1, EIO},  {"a later read", FileOp::Read, 2, EIO},
        {"a write", FileOp::Write, 2, ENOSPC}, {"fsync", FileOp::Fsync, 1, EIO},
        {"rename", FileOp::Rename, 1, EACCES}, {"open", FileOp::Open, 2, EMFILE},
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

// Runs a read that must not block; a hang ends the test program (a named
// pipe's open never returns by itself).
template <typename Read> auto withinSeconds(const char* what, Read read) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << what << ": the read hung";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return done.get();
}

// A named pipe would block the open and a device would never end: both are
// refused before a byte is read, by both roads, and never replaced.
TEST(FileRead, RefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo")), device = dir.filePath(QStringLiteral("zero"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        const char* name;
        QString path;
        int error;
    } cases[] = {{"named pipe", fifo, kErrorNamedPipe}, {"device", device, kErrorDevice}};
    for (const auto& c : cases) {
        QByteArray bytes("old");
        EXPECT_EQ(withinSeconds(c.name, [&] { return readFileBytes(c.path, &bytes).error; }), c.error)
            << c.name;
        EXPECT_TRUE(bytes.isEmpty()) << c.name;
        const int pieceError = withinSeconds(c.name, [&] {
            FileReader reader(c.path);
            QByteArray piece;
            return reader.readInto(piece, 16) == -1 ? reader.status().error : 0;
        });
        EXPECT_EQ(pieceError, c.error) << c.name;
        EXPECT_EQ(notRegularFileError(c.path), c.error) << c.name;
        EXPECT_TRUE(describeFileError(c.error).startsWith(QStringLiteral("通常のファイルではありません")))
            << c.name;
        EXPECT_EQ(replaceFileBytes(c.path, "new").error, c.error) << c.name;
    }
    EXPECT_EQ(notRegularFileError(fifo), kErrorNamedPipe) << "still the pipe";
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/zero"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

// A cap is checked on the size the file has when it is opened.
TEST(FileRead, RefusesAFileLargerThanTheCap) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    put(path, QByteArray(100, 'x'));
    QByteArray bytes;
    ScopedFileFaults faults;
    EXPECT_EQ(readFileBytes(path, &bytes, 99).error, EFBIG);
    EXPECT_EQ(FileFaults::calls(FileOp::Read), 0) << "refused before a byte is read";
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(FileReader(path, 99).status().error, EFBIG);
    EXPECT_TRUE(readFileBytes(path, &bytes, 100).ok());
    EXPECT_EQ(bytes.size(), 100);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The temporary copy has the target's permission bits from its first byte
// (a private file never has a world-readable copy), whatever the umask; a new
// file gets what the umask gives.
TEST(FileReplace, TheTemporaryCopyIsNoMoreOpenThanItsTarget) {
    const struct {
        const char* name;
        int targetMode; // -1: no target yet
        mode_t umask;
        mode_t expected;
    } cases[] = {
        {"private file", 0600, 022, 0600},
        {"shared group file under a strict umask", 0660, 077, 0660},
        {"new file", -1, 027, 0640},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Schedule.his"));
        if (c.targetMode >= 0) {
            put(path, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.targetMode)), 0);
        }
        const mode_t previousUmask = ::umask(c.umask);
        QList<mode_t> seen; // the temporary file's mode at each write and at the rename
        ScopedFileFaults faults;
        FileFaults::setHook([&](FileOp op) {
            if (op != FileOp::Write && op != FileOp::Rename)
                return;
            for (const QString& name :
                 QDir(dir.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Hidden | QDir::Files))
                seen << modeOf(dir.filePath(name));
        });
        const FileIoResult r = replaceFileBytes(path, "new");
        ::umask(previousUmask);
        ASSERT_TRUE(r.ok()) << c.name;
        ASSERT_EQ(seen.size(), 2) << c.name;
        for (const mode_t m : seen)
            EXPECT_EQ(m, c.expected) << c.name << ": " << std::oct << m;
        EXPECT_EQ(modeOf(path), c.expected) << c.name;
    }
}

void setAge(const QString& path, int seconds) {
    const timeval then{std::time(nullptr) - seconds, 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::lutimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

// Only this program's own temporary copies of that file, left long enough
// ago that no save (this computer's or another's) can still be writing them.
TEST(StaleTemporaries, RemovesOnlyOldOwnCopiesOfThatFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Schedule.his"));
    put(target, "data");
    const int old = kStaleTemporaryAge + 60;
    const struct {
        const char* name;
        int age;
        bool removed;
    } files[] = {
        {".Schedule.his.k2j9x.tmp", old, true},
        {".Schedule.his.1zz.tmp", 30, false},    // a save in progress
        {".Schedule.his.K2J9X.tmp", old, false}, // not a name this program makes
        {".Schedule.his.k2j9x.tmp.keep", old, false},
        {".Schedule.his.tmp", old, false},
        {"Schedule.his.k2j9x.tmp", old, false},
        {".Schedule.his2.k2j9x.tmp", old, false}, // another file's
        {".Personal.you.k2j9x.tmp", old, false},
    };
    for (const auto& f : files) {
        put(dir.filePath(QString::fromLatin1(f.name)), "part");
        setAge(dir.filePath(QString::fromLatin1(f.name)), f.age);
    }
    // Of the right name but not a regular file of ours: a folder, a link.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".Schedule.his.d1r.tmp")));
    setAge(dir.filePath(QStringLiteral(".Schedule.his.d1r.tmp")), old);
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral(".Schedule.his.l1nk.tmp"))));
    setAge(dir.filePath(QStringLiteral(".Schedule.his.l1nk.tmp")), old);
    if (::geteuid() == 0) { // another user's copy (a shared folder)
        const QString foreign = dir.filePath(QStringLiteral(".Schedule.his.f0r31gn.tmp"));
        put(foreign, "part");
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        setAge(foreign, old);
    }
    EXPECT_EQ(removeStaleTemporaries(target), 1);
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(f.name))), !f.removed) << f.name;
    for (const char* kept : {".Schedule.his.d1r.tmp", ".Schedule.his.l1nk.tmp"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(kept))).exists()) << kept;
    if (::geteuid() == 0)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral(".Schedule.his.f0r31gn.tmp"))));
    EXPECT_EQ(get(target), "data");
    // A copy a killed save left through a link is found beside the link's target.
    const QString link = dir.filePath(QStringLiteral("link.his"));
    ASSERT_TRUE(QFile::link(target, link));
    put(dir.filePath(QStringLiteral(".Schedule.his.abc.tmp")), "part");
    setAge(dir.filePath(QStringLiteral(".Schedule.his.abc.tmp")), old);
    EXPECT_EQ(removeStaleTemporaries(link), 1);
}

} // namespace
} // namespace rupa::platform
