// The data-file manager's steps on real files: what each refuses, what it
// writes, and that a failure at any write of a merge, a divide or a move
// keeps every record and leaves no half-written file.
#include "data/file_set_editor.h"

#include "app/globals.h"
#include "app/text_file.h"
#include "data/data_file_messages.h"
#include "platform/file_io.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

using platform::FileFaults;
using platform::FileOp;

const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

QByteArray record(const QByteArray& setDate, const QByteArray& naiyou) {
    QByteArray r;
    for (const QByteArray& line :
         {QByteArray(), setDate, naiyou, QByteArray("##EndNaiyou##hisnon"), QByteArray(),
          QByteArray("##EndMemo##hisnon"), QByteArray("8"), QByteArray("0"), QByteArray("0"), QByteArray(),
          QByteArray(), QByteArray(), QByteArray()})
        r += line + "\r\n";
    return r;
}

// A small file system of its own (tmpfs) mounted over a folder, which a
// test can fill to the last byte: as root, or in a user and mount namespace
// of the test's own where the system lets a user have one.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, int kib) : folder_(folder) {
        QDir().mkpath(folder);
        if (::geteuid() != 0 && !enterOwnNamespace())
            return;
        const QByteArray at = QFile::encodeName(folder);
        const QByteArray options = "size=" + QByteArray::number(kib) + "k";
        if (::mount("tmpfs", at.constData(), "tmpfs", 0, options.constData()) != 0) {
            why_ = QStringLiteral("mounting a tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        release();
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return why_; }
    // Takes every free byte with a file of its own.
    void fill() {
        const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/filler"));
        filler_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::string page(4096, 'x');
        while (::write(filler_, page.data(), page.size()) > 0) {
        }
        // The last page's rest, byte by byte.
        while (::write(filler_, page.data(), 1) > 0) {
        }
    }
    void release() {
        if (filler_ < 0)
            return;
        ::close(filler_);
        filler_ = -1;
        ::unlink(QFile::encodeName(folder_ + QStringLiteral("/filler")).constData());
    }

private:
    bool enterOwnNamespace() {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why_ = QStringLiteral("not root, and no user namespace: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY);
            const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0)
                ::close(fd);
            return ok;
        };
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !put("/proc/self/setgroups", "deny") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
            why_ = QStringLiteral("the user namespace's ids could not be mapped");
            return false;
        }
        return true;
    }

    QString folder_;
    QString why_;
    bool mounted_ = false;
    int filler_ = -1;
};

// Three schedule files as a user starts with them: 個人 in the user folder,
// 共用 and the holiday file in the program folder (on a small file system of
// its own when smallDiskKib is given).
struct Files {
    test::TestEnv env;
    std::unique_ptr<SmallFileSystem> disk;
    ALLDATACLASS set;
    std::unique_ptr<FileSetEditor> editor;

    explicit Files(int smallDiskKib = 0) {
        if (smallDiskKib > 0) {
            disk = std::make_unique<SmallFileSystem>(env.programFolder(), smallDiskKib);
            QDir().mkpath(env.programFolder() + QStringLiteral("grp"));
        }
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        env.writeFile(QStringLiteral("u/Schedule.his"),
                      kHeader + record("Sch 1/ 1", "own new year") + record("Sch 2001/ 3/ 31", "march") +
                          record("Sch 2001/ 4/ 1", "april") + record("Tei 0: 1", "every sunday"));
        env.writeFile(QStringLiteral("Schedul2.his"),
                      kHeader + record("Sch 1/ 1", "shared new year") + record("Sch 5/ 5", "shared may"));
        env.writeFile(QStringLiteral("NatKyu.his"), kHeader + record("Sch 1/ 1", "holiday"));
        const FileList l = defaultScheduleList();
        set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
        set.Load();
        editor = std::make_unique<FileSetEditor>(set);
    }

    QString prog() const { return env.programFolder(); }
    QString there() const { return prog() + QStringLiteral("elsewhere/"); }
    QByteArray bytes(const QString& rel) const { return env.readFile(rel); }
    // Every record text in the files the working lists name, plus extra files.
    QStringList recordsOnDisk(const QStringList& extra = {}) const {
        QStringList all;
        QStringList paths = extra;
        for (int i = 0; i < editor->count(); ++i)
            paths << editor->propText(i);
        for (const QString& p : paths) {
            DATACLASS f;
            f.SETUP(QStringLiteral("x"), QFileInfo(p).fileName(), QFileInfo(p).path(), 0, kTypeSchedules);
            if (QFileInfo::exists(p) && f.Load().ok())
                for (const RecordPtr& r : f.ColData)
                    all << r->Naiyou;
        }
        all.sort();
        return all;
    }
    QStringList leftovers() const {
        QStringList found;
        for (const QString& d :
             {prog(), prog() + QStringLiteral("u/"), prog() + QStringLiteral("elsewhere/")})
            found << QDir(d).entryList({QStringLiteral(".*.tmp")}, QDir::Hidden | QDir::Files);
        return found;
    }
};

TEST(FileSet, RefusalsCarryTheirMessages) {
    Files t;
    EXPECT_EQ(t.editor->checkRemove(2).message, setfiles::kHolidayNotRemovable);
    EXPECT_EQ(t.editor->checkChange(2).message, setfiles::kHolidayNotChangeable);
    EXPECT_EQ(t.editor->checkMerge(0, 0, false).message, setfiles::kSameFiles);
    EXPECT_EQ(t.editor->checkMerge(0, 2, true).message, setfiles::kHolidayNotRemovable);
    EXPECT_EQ(t.editor->checkMerge(2, 0, false).message, setfiles::kHolidayNotChangeable);
    EXPECT_TRUE(t.editor->checkMerge(0, 2, false).ok()) << "the holidays may be copied into another file";
    EXPECT_EQ(t.editor->checkAddExisting(QStringLiteral("schedule.HIS")).message,
              setfiles::kSameFileReferenced);
    // The last entry's name is taken like any other.
    EXPECT_EQ(t.editor->typeNameProblem(QStringLiteral("国民の休日データ")), setfiles::kTypeNameTaken);
    EXPECT_EQ(t.editor->typeNameProblem(QStringLiteral("個人")), setfiles::kTypeNameTaken);
    EXPECT_TRUE(t.editor->typeNameProblem(QStringLiteral("クラブ")).isEmpty());
    const struct {
        const char* name;
        QString expected;
    } names[] = {
        {"data1", QString()},
        {"a.b", setfiles::kBadFileNameChars},
        {"a:b", setfiles::kBadFileNameChars},
        {"a/b", setfiles::kBadFileNameChars},
        {"-x", setfiles::kBadFileNameChars},
        {"schedule", setfiles::fileNameExists(userFolder())},
        {"SCHEDUL2", setfiles::kFileNameUsed},
    };
    for (const auto& n : names)
        EXPECT_EQ(t.editor->newFileNameProblem(QString::fromUtf8(n.name)), n.expected) << n.name;

    // Removing down to one file, then that one is refused.
    t.editor->remove(1);
    ASSERT_EQ(t.editor->count(), 2);
    EXPECT_TRUE(t.editor->checkRemove(0).ok());
    t.editor->remove(0);
    EXPECT_EQ(t.editor->checkRemove(0).message, setfiles::kCannotRemoveAll);
}

TEST(FileSet, MergeKeepsBothRecordsOfOneDateAndDeletesTheSourceLast) {
    Files t;
    const QByteArray shared = t.bytes(QStringLiteral("Schedul2.his"));
    ASSERT_TRUE(t.editor->merge(0, 1, true).ok());
    const QByteArray merged = t.bytes(QStringLiteral("u/Schedule.his"));
    EXPECT_TRUE(merged.contains("\r\nSch 1/ 1\r\nown new year\r\n"));
    EXPECT_TRUE(merged.contains("\r\nSch 1/ 1: 1\r\nshared new year\r\n"));
    EXPECT_TRUE(merged.contains("\r\nSch 5/ 5\r\nshared may\r\n"));
    EXPECT_FALSE(QFile::exists(t.prog() + QStringLiteral("Schedul2.his")));
    EXPECT_EQ(t.editor->working().symbolNames,
              (QStringList{QStringLiteral("個人"), QStringLiteral("国民の休日データ")}));
    EXPECT_EQ(t.set.ContainFileName, t.editor->working().fileNames);
    EXPECT_EQ(t.set.colAllData.size(), 2u);
    EXPECT_EQ(t.editor->entryText(0), QStringLiteral("個人     6件"));
}

// Another computer wrote into the source after it was loaded: its record comes along.
TEST(FileSet, MergeReadsTheSourceAgainFirst) {
    Files t;
    t.env.writeFile(QStringLiteral("Schedul2.his"), kHeader + record("Sch 1/ 1", "shared new year") +
                                                        record("Sch 5/ 5", "shared may") +
                                                        record("Sch 6/ 6", "written elsewhere"));
    QFile touched(t.prog() + QStringLiteral("Schedul2.his"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    touched.close();
    ASSERT_TRUE(t.editor->merge(0, 1, false).ok());
    EXPECT_TRUE(t.bytes(QStringLiteral("u/Schedule.his")).contains("written elsewhere"));
    EXPECT_TRUE(QFile::exists(t.prog() + QStringLiteral("Schedul2.his"))) << "kept when not asked to delete";
}

TEST(FileSet, DivideTakesOutWhatWasChosenAndWritesItFirst) {
    const QDate april(2001, 4, 1);
    const struct {
        const char* name;
        DivideChoice::Keep keep;
        bool listed;
        bool written;
    } cases[] = {
        {"dropped", DivideChoice::Keep::Drop, false, false},
        {"saved as a file", DivideChoice::Keep::SaveAsFile, false, true},
        {"referenced", DivideChoice::Keep::Reference, true, true},
    };
    for (const auto& c : cases) {
        Files t;
        DivideChoice choice{
            april, true, false, false, c.keep, QStringLiteral("old.his"), QStringLiteral("昔")};
        ASSERT_TRUE(t.editor->divide(0, choice).ok()) << c.name;
        const QByteArray rest = t.bytes(QStringLiteral("u/Schedule.his"));
        EXPECT_FALSE(rest.contains("march")) << c.name;
        EXPECT_TRUE(rest.contains("\r\nSch 2001/ 4/ 1\r\napril\r\n")) << c.name;
        EXPECT_TRUE(rest.contains("every sunday")) << c.name;
        EXPECT_EQ(QFile::exists(t.prog() + QStringLiteral("u/old.his")), c.written) << c.name;
        if (c.written) {
            EXPECT_EQ(t.bytes(QStringLiteral("u/old.his")), kHeader + record("Sch 2001/ 3/ 31", "march"))
                << c.name;
        }
        EXPECT_EQ(t.editor->working().symbolNames.contains(QStringLiteral("昔")), c.listed) << c.name;
        EXPECT_EQ(t.editor->count(), c.listed ? 4 : 3) << c.name;
    }
    // The recurring kinds go by their boxes.
    Files t;
    DivideChoice weekly{april, false, false, true, DivideChoice::Keep::SaveAsFile, QStringLiteral("w.his"),
                        {}};
    ASSERT_TRUE(t.editor->divide(0, weekly).ok());
    EXPECT_EQ(t.bytes(QStringLiteral("u/w.his")), kHeader + record("Tei 0: 1", "every sunday"));
    EXPECT_TRUE(t.bytes(QStringLiteral("u/Schedule.his")).contains("own new year"));
}

TEST(FileSet, MoveCopiesComparesAndDeletesOnlyWhenAsked) {
    Files t;
    const QString there = t.prog() + QStringLiteral("elsewhere/");
    QDir().mkpath(there);
    EXPECT_EQ(t.editor->moveTargetOf(0, t.prog() + QStringLiteral("u")), MoveTarget::SameFolder);
    EXPECT_EQ(t.editor->moveTargetOf(0, there), MoveTarget::Free);
    const QByteArray original = t.bytes(QStringLiteral("u/Schedule.his"));
    ASSERT_TRUE(t.editor->copyTo(0, there).ok());
    EXPECT_EQ(t.bytes(QStringLiteral("elsewhere/Schedule.his")), original);
    EXPECT_EQ(t.editor->moveTargetOf(0, there), MoveTarget::NameTaken);
    // Written again by another computer before the original is deleted: copied once more.
    const QByteArray later = original + record("Sch 7/ 7", "late");
    t.env.writeFile(QStringLiteral("u/Schedule.his"), later);
    ASSERT_TRUE(t.editor->deleteMovedSource(0, there).ok());
    EXPECT_FALSE(QFile::exists(t.prog() + QStringLiteral("u/Schedule.his")));
    EXPECT_EQ(t.bytes(QStringLiteral("elsewhere/Schedule.his")), later);
    t.editor->setLocate(0, there);
    EXPECT_EQ(t.editor->locate(0), there);
    ASSERT_TRUE(t.set.OneClass(1)->Load().ok()) << "the timer's reload finds the file where it went";
    EXPECT_EQ(t.set.OneClass(1)->ColData.count(), 5);
    EXPECT_FALSE(QFile::exists(t.prog() + QStringLiteral("u/Schedule.his")));
}

TEST(FileSet, ReorderAndTheListFile) {
    Files t;
    EXPECT_FALSE(t.editor->reorder({QStringLiteral("共用"), QStringLiteral("個人")}));
    EXPECT_FALSE(t.editor->reorder({QStringLiteral("共用"), QStringLiteral("共用"), QStringLiteral("個人")}));
    ASSERT_TRUE(t.editor->reorder(
        {QStringLiteral("国民の休日データ"), QStringLiteral("個人"), QStringLiteral("共用")}));
    t.editor->rename(2, QStringLiteral("クラブ"));
    EXPECT_EQ(t.set.OneClass(3)->SymbolName, QStringLiteral("クラブ"));
    ASSERT_TRUE(t.editor->writeList().ok());
    EXPECT_EQ(t.bytes(QStringLiteral("u/FLocate.dat")),
              test::cp932("NatKyu.his\r\n国民の休日データ\r\n{exepath}\r\n"
                          "Schedule.his\r\n個人\r\n{exepath}u/\r\n"
                          "Schedul2.his\r\nクラブ\r\n{exepath}\r\n"));
}

TEST(FileSet, AddNewAndExistingFiles) {
    Files t;
    LoadResult told;
    ASSERT_TRUE(t.editor->addNew(QStringLiteral("data1.his"), QStringLiteral("クラブ"), &told).ok());
    EXPECT_EQ(t.bytes(QStringLiteral("u/data1.his")), kHeader);
    const QString there = t.prog() + QStringLiteral("elsewhere/");
    t.env.writeFile(QStringLiteral("elsewhere/club.his"),
                    QByteArray("\"Ver2.15\"\n\n\n") +
                        "\nSch 8/ 8\nsummer\n"
                        "##EndNaiyou##hisnon\n\n##EndMemo##hisnon\n8\n0\n0\n\n\n\n\n");
    ASSERT_TRUE(t.editor->addExisting(there, QStringLiteral("club.his"), QStringLiteral("夏"), &told).ok());
    EXPECT_EQ(t.bytes(QStringLiteral("elsewhere/club.his")), kHeader + record("Sch 8/ 8", "summer"))
        << "rewritten in this program's format";
    EXPECT_EQ(t.editor->count(), 5);
    EXPECT_EQ(t.set.OneClass(QStringLiteral("夏"))->ColData.count(), 1);
    EXPECT_EQ(t.editor->propText(4), there + QStringLiteral("club.his"));
}

// Another computer (a second process) writes into the source while the merge
// runs: it waits for the source's lock, which the merge holds from reading the
// source to deleting it, so its record lands in a file of its own again
// instead of vanishing between the read and the delete.
TEST(FileSet, ARecordWrittenDuringAMergeSurvives) {
    Files t;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileFaults::setHook({});
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1)
            ::_exit(2);
        DATACLASS other;
        other.SETUP(QStringLiteral("共用"), QStringLiteral("Schedul2.his"), t.prog(), 0, kTypeSchedules);
        if (!other.Load().ok())
            ::_exit(3);
        const SaveResult saved = other.Commit([](DATACLASS& f) {
            auto r = std::make_shared<OneData>();
            r->SetDate = QStringLiteral("Sch 12/ 24");
            r->Naiyou = QStringLiteral("written meanwhile");
            f.addLoadedRecord(r);
            return ChangeResult::Applied;
        });
        ::_exit(saved.ok() ? 0 : 4);
    }
    bool released = false;
    FileFaults::setHook([&](FileOp op) {
        // The merge writes the target while it holds the source's lock.
        if (op != FileOp::Write || released)
            return;
        released = true;
        const char byte = 1;
        EXPECT_EQ(::write(go[1], &byte, 1), 1);
        ::usleep(500 * 1000);
    });
    const FileStep merged = t.editor->merge(0, 1, true);
    FileFaults::setHook({});
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(merged.ok());
    ASSERT_TRUE(released);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process saved its record";
    EXPECT_TRUE(t.bytes(QStringLiteral("u/Schedule.his")).contains("shared may"));
    EXPECT_TRUE(t.bytes(QStringLiteral("Schedul2.his")).contains("written meanwhile"));
}

// Errands have no keys: a merge appends the other file's errands in their order.
TEST(FileSet, ErrandsMergeInTheirOrder) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    env.writeFile(QStringLiteral("u/Personal.you"), kHeader + record("", "milk") + record("", "call"));
    env.writeFile(QStringLiteral("Official.you"), kHeader + record("", "report"));
    ALLDATACLASS set;
    const FileList l = defaultErrandList();
    set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeErrands);
    set.Load();
    FileSetEditor editor(set);
    EXPECT_EQ(editor.extension(), QStringLiteral(".you"));
    ASSERT_TRUE(editor.merge(0, 1, false).ok());
    QStringList texts;
    for (const RecordPtr& r : set.OneClass(1)->ColData)
        texts << r->Naiyou;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("milk"), QStringLiteral("call"), QStringLiteral("report")}));
    EXPECT_TRUE(env.readFile(QStringLiteral("u/Personal.you")).contains("\r\nreport\r\n"));
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(editor.checkRemove(0).message, setfiles::kCannotRemoveAll);
}

// What the files held before a step that may fail: afterwards no record may
// be missing, no temporary file left, and a failed step must have changed
// nothing at all.
struct Before {
    QStringList records;
    FileList list;
    QByteArray own, shared;
    explicit Before(const Files& t)
        : records(t.recordsOnDisk()), list(t.editor->working()),
          own(t.bytes(QStringLiteral("u/Schedule.his"))), shared(t.bytes(QStringLiteral("Schedul2.his"))) {}

    void expectNothingLost(const Files& t, const FileStep& result, const std::string& where) const {
        EXPECT_TRUE(t.leftovers().isEmpty()) << where;
        const QStringList after = t.recordsOnDisk(
            {t.there() + QStringLiteral("Schedule.his"), t.prog() + QStringLiteral("u/old.his")});
        for (const QString& r : records)
            EXPECT_TRUE(after.contains(r)) << where << " lost " << r.toStdString();
        if (result.ok())
            return;
        EXPECT_FALSE(result.message.isEmpty()) << where;
        EXPECT_EQ(t.editor->working().fileNames, list.fileNames) << where;
        EXPECT_EQ(t.editor->working().locates, list.locates) << where;
        EXPECT_EQ(t.bytes(QStringLiteral("u/Schedule.his")), own) << where;
        EXPECT_EQ(t.bytes(QStringLiteral("Schedul2.his")), shared) << where;
        EXPECT_FALSE(QFile::exists(t.prog() + QStringLiteral("u/old.his"))) << where;
    }
};

// A merge, a divide and a move, each as the window runs it.
struct NamedStep {
    const char* name;
    std::function<FileStep(FileSetEditor&, const QString& there)> step;
};
std::vector<NamedStep> fileSteps() {
    return {
        {"merge", [](FileSetEditor& e, const QString&) { return e.merge(0, 1, true); }},
        {"divide",
         [](FileSetEditor& e, const QString&) {
             return e.divide(0, {QDate(2001, 4, 1), true, true, false, DivideChoice::Keep::Reference,
                                 QStringLiteral("old.his"), QStringLiteral("昔")});
         }},
        {"move",
         [](FileSetEditor& e, const QString& there) {
             FileStep s = e.copyTo(0, there);
             return s.ok() ? e.deleteMovedSource(0, there) : s;
         }},
    };
}

// A failure at every file step of a merge, a divide and a move: either the
// step is done, or the files and the working lists are as they were; no
// record is lost either way and no temporary file is left.
TEST(FileSet, AFailureAtAnyWriteLosesNothing) {
    const FileOp ops[] = {FileOp::Open,  FileOp::Read,  FileOp::Write,
                          FileOp::Fsync, FileOp::Close, FileOp::Rename};
    for (const auto& s : fileSteps()) {
        std::map<FileOp, int> calls;
        {
            Files t;
            QDir().mkpath(t.there());
            platform::ScopedFileFaults faults;
            ASSERT_TRUE(s.step(*t.editor, t.there()).ok()) << s.name;
            for (FileOp op : ops)
                calls[op] = FileFaults::calls(op);
            EXPECT_GT(calls[FileOp::Write], 0) << s.name;
        }
        for (FileOp op : ops) {
            for (int n = 1; n <= calls[op]; ++n) {
                Files t;
                QDir().mkpath(t.there());
                const Before before(t);
                FileStep result;
                {
                    platform::ScopedFileFaults faults;
                    FileFaults::failAt(op, n, ENOSPC);
                    result = s.step(*t.editor, t.there());
                }
                before.expectNothingLost(t, result,
                                         std::string(s.name) + " op " + std::to_string(int(op)) + " #" +
                                             std::to_string(n));
            }
        }
    }
}

// The disk really full at each write of a merge, a divide and a move in
// turn: the program folder is a small file system of its own, filled to the
// last byte just before the n-th write. The step fails, says the system's
// cause, and leaves every file and the working lists as they were.
TEST(FileSet, AFullDiskAtAnyWriteLosesNothing) {
    constexpr int kDiskKib = 256;
    for (const auto& s : fileSteps()) {
        int writes = 0;
        {
            Files t(kDiskKib);
            if (!t.disk->mounted())
                GTEST_SKIP() << "no small file system can be mounted here: "
                             << t.disk->whyNot().toStdString();
            QDir().mkpath(t.there());
            platform::ScopedFileFaults faults;
            ASSERT_TRUE(s.step(*t.editor, t.there()).ok()) << s.name;
            writes = FileFaults::calls(FileOp::Write);
            EXPECT_GT(writes, 0) << s.name;
        }
        for (int n = 1; n <= writes; ++n) {
            Files t(kDiskKib);
            QDir().mkpath(t.there());
            const Before before(t);
            FileStep result;
            {
                platform::ScopedFileFaults faults;
                int seen = 0;
                FileFaults::setHook([&](FileOp op) {
                    if (op == FileOp::Write && ++seen == n)
                        t.disk->fill();
                });
                result = s.step(*t.editor, t.there());
                FileFaults::setHook({});
            }
            t.disk->release();
            const std::string where = std::string(s.name) + " full at write #" + std::to_string(n);
            EXPECT_FALSE(result.ok()) << where;
            // What failed, with the system's cause: the file a merge or a
            // divide was writing, or the move.
            const QString full = platform::describeFileError(ENOSPC);
            const QString written = std::string(s.name) == "divide" && n == 1
                                        ? QStringLiteral("old.his")
                                        : QStringLiteral("Schedule.his");
            EXPECT_EQ(result.message, std::string(s.name) == "move"
                                          ? setfiles::kMoveFailed + QStringLiteral("\r\n") + full
                                          : messages::writeFailed(written, full))
                << where;
            before.expectNothingLost(t, result, where);
        }
    }
}

// A folder nobody may write to: a read-only file system where the test may
// mount one, a folder without write permission otherwise.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& path, const QString& fileName, const QByteArray& bytes) : path_(path) {
        QDir().mkpath(path);
        const QByteArray at = QFile::encodeName(path);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=64k") == 0;
        if (!fileName.isEmpty()) {
            QFile f(path + fileName);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        if (mounted_)
            usable_ = ::mount("tmpfs", at.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        else
            usable_ = ::geteuid() != 0 &&
                      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
        else
            QFile::setPermissions(path_,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool usable() const { return usable_; }

private:
    QString path_;
    bool mounted_ = false;
    bool usable_ = false;
};

TEST(FileSet, AReadOnlyFolderRefusesWithTheCause) {
    Files t;
    ReadOnlyFolder locked(t.prog() + QStringLiteral("locked/"), QString(), {});
    ReadOnlyFolder share(t.prog() + QStringLiteral("share/"), QStringLiteral("ro.his"),
                         kHeader + record("Sch 9/ 9", "read only"));
    if (!locked.usable() || !share.usable())
        GTEST_SKIP() << "no read-only folder can be made here";
    const QByteArray own = t.bytes(QStringLiteral("u/Schedule.his"));
    const FileStep moved = t.editor->copyTo(0, t.prog() + QStringLiteral("locked/"));
    EXPECT_FALSE(moved.ok());
    EXPECT_TRUE(moved.message.startsWith(setfiles::kMoveFailed));
    EXPECT_GT(moved.message.size(), setfiles::kMoveFailed.size()) << "the system's cause follows";
    EXPECT_EQ(t.bytes(QStringLiteral("u/Schedule.his")), own);
    EXPECT_EQ(t.editor->locate(0), t.prog() + QStringLiteral("u/"));

    // A file on a read-only share is referenced as it is, but cannot receive a
    // merge: the source stays listed and whole.
    LoadResult told;
    ASSERT_TRUE(t.editor
                    ->addExisting(t.prog() + QStringLiteral("share"), QStringLiteral("ro.his"),
                                  QStringLiteral("読むだけ"), &told)
                    .ok());
    EXPECT_EQ(t.editor->file(3)->ColData.count(), 1);
    const FileStep merged = t.editor->merge(3, 0, true);
    EXPECT_FALSE(merged.ok());
    EXPECT_FALSE(merged.message.isEmpty());
    EXPECT_EQ(t.editor->count(), 4);
    EXPECT_EQ(t.bytes(QStringLiteral("u/Schedule.his")), own);

    // Nor can it give records away: the file that would have taken them goes
    // again, and the share's file keeps them.
    const FileStep divided =
        t.editor->divide(3, {QDate(2001, 4, 1), false, true, false, DivideChoice::Keep::Reference,
                             QStringLiteral("nine.his"), QStringLiteral("九月")});
    EXPECT_FALSE(divided.ok());
    EXPECT_FALSE(divided.message.isEmpty());
    EXPECT_FALSE(QFile::exists(t.prog() + QStringLiteral("u/nine.his")));
    EXPECT_EQ(t.editor->count(), 4);
    EXPECT_TRUE(t.bytes(QStringLiteral("share/ro.his")).contains("read only"));
}

} // namespace
} // namespace rupa
