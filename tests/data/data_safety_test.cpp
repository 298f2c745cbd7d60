// What a data file goes through on other people's machines: files from other
// editors, damage, folders that cannot be written, a full disk, writes that
// fail half-way. In every case the user's previous data stays whole.
#include "data/data_file.h"
#include "data/data_set.h"

#include "app/globals.h"
#include "app/program_end.h"
#include "platform/file_io.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rupa {
namespace {

using platform::FileFaults;
using platform::FileOp;
using platform::MsgButtons;
using platform::MsgResult;

const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

QByteArray record(const QByteArray& setDate, const QByteArray& naiyou, const QByteArray& eol = "\r\n") {
    QByteArray r;
    for (const QByteArray& line :
         {QByteArray(), setDate, naiyou, QByteArray("##EndNaiyou##hisnon"), QByteArray(),
          QByteArray("##EndMemo##hisnon"), QByteArray("8"), QByteArray("0"), QByteArray("0"), QByteArray(),
          QByteArray(), QByteArray(), QByteArray()})
        r += line + eol;
    return r;
}

const FileOp kOps[] = {FileOp::Open,  FileOp::Read,  FileOp::Write,
                       FileOp::Fsync, FileOp::Close, FileOp::Rename};

struct Env {
    test::TestEnv env;
    DATACLASS file;
    platform::ScopedFileFaults faults;

    explicit Env(const QString& folder = QString()) {
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"),
                   folder.isEmpty() ? env.programFolder() + QStringLiteral("u") : folder, 0, kTypeSchedules);
    }
    void write(const QByteArray& bytes) const { env.writeFile(QStringLiteral("u/Schedule.his"), bytes); }
    QByteArray bytes() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
    QByteArray kept(const QString& suffix = QString()) const {
        return env.readFile(QStringLiteral("u/BackUp/Schedule.his.broken") + suffix);
    }
    bool keptExists() const {
        return QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.broken"));
    }
    QStringList texts() { return env.box().texts(); }
    QStringList naiyou() const {
        QStringList out;
        for (const RecordPtr& r : file.ColData)
            out << r->Naiyou;
        return out;
    }
    // No temporary file of a failed replace is left beside the data.
    QStringList leftovers() const {
        return QDir(env.programFolder() + QStringLiteral("u"))
            .entryList({QStringLiteral(".*.tmp")}, QDir::Hidden | QDir::Files);
    }
};

// Files written by other editors and computers read without a question.
TEST(DataFileReading, OtherLineEndsMarksAndTails) {
    const QByteArray good = kHeader + record("Sch 1/ 1", "a");
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList naiyou;
        bool keepsCopy;
    } cases[] = {
        {"LF only",
         QByteArray("\"Ver2.15\"\n\n\n") + record("Sch 1/ 1", "a", "\n") + record("Sch 2/ 2", "b", "\n"),
         {"a", "b"},
         false},
        {"UTF-8 with its mark",
         "\xEF\xBB\xBF" + kHeader + record("Sch 1/ 1", "\xE4\xBC\x9A\xE8\xAD\xB0"),
         {QStringLiteral("会議")},
         false},
        {"version without quotes", "Ver2.15\r\n\r\n\r\n" + record("Sch 1/ 1", "a"), {"a"}, false},
        {"end-of-file byte", good + "\x1A", {"a"}, true},
        {"stray character", good + "x", {"a"}, true},
        {"blank lines at the end", good + "\r\n\r\n", {"a"}, false},
    };
    for (const auto& c : cases) {
        Env e;
        e.write(c.bytes);
        EXPECT_EQ(e.file.LoadData(), 0) << c.name;
        EXPECT_TRUE(e.texts().isEmpty()) << c.name << ": " << e.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(e.naiyou(), c.naiyou) << c.name;
        EXPECT_EQ(e.bytes(), c.bytes) << c.name << ": reading never writes";
        EXPECT_EQ(e.keptExists(), c.keepsCopy) << c.name;
        if (c.keepsCopy)
            EXPECT_EQ(e.kept(), c.bytes) << c.name;
        EXPECT_EQ(e.file.loadedCleanly(), !c.keepsCopy) << c.name;
    }
}

// What a save killed half-way left beside a data file goes at the first load;
// a copy that may still be written (another computer's save) stays.
TEST(DataFileReading, AKilledSavesCopyIsRemovedAtTheFirstLoad) {
    Env e;
    e.write(kHeader + record("Sch 1/ 1", "a"));
    const QString stale = QStringLiteral("u/.Schedule.his.5ka0.tmp"),
                  fresh = QStringLiteral("u/.Schedule.his.x1.tmp");
    for (const QString& name : {stale, fresh}) {
        e.env.writeFile(name, "part");
        QFile f(e.env.programFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (name == stale)
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(e.file.LoadData(), 0);
    EXPECT_EQ(e.naiyou(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(e.leftovers(), QStringList{QStringLiteral(".Schedule.his.x1.tmp")});
}

// Whatever a text holds, what is saved reads back as what a second save
// writes again, byte for byte (found by fuzzing: a lone CR before a line end).
TEST(DataFileWriting, OddTextsReadBackAsSaved) {
    const QString texts[] = {
        QStringLiteral("\r"),
        QStringLiteral("\r\r\n"),
        QStringLiteral("a\rb"),
        QStringLiteral("\n\nx"),
        QStringLiteral("x\r\n"),
        QStringLiteral("##EndNaiyou##hisnon"),
        QStringLiteral("x\r\n##EndNaiyou##hisnon\r\n##EndMemo##hisnon\ny"),
        QStringLiteral("tab\there\x01"),
    };
    for (const QString& text : texts) {
        Env e;
        auto r = std::make_shared<OneData>();
        r->SetDate = QStringLiteral("Sch 1/ 1");
        r->Naiyou = text;
        r->Memo = text;
        r->Mark = text;
        e.file.addLoadedRecord(r);
        ASSERT_EQ(e.file.SaveData(), 0);
        const QByteArray first = e.bytes();
        DATACLASS again;
        again.SETUP(e.file.SymbolName, e.file.Filename, e.file.FileLocate, 0, kTypeSchedules);
        ASSERT_EQ(again.LoadData(), 0) << text.toStdString();
        ASSERT_EQ(again.ColData.count(), 1) << text.toStdString();
        EXPECT_EQ(again.composeBytes(), first) << text.toStdString();
        EXPECT_TRUE(e.texts().isEmpty()) << text.toStdString();
    }
}

// One byte that is not CP932 damages one character: every record is read,
// the user is told once where, and the original bytes are kept before a save.
TEST(DataFileReading, InvalidBytesKeepEveryReadableRecord) {
    Env e;
    const QByteArray original = kHeader + record("Sch 1/ 1", "good") +
                                record("Sch 2/ 2", "ba\xFF"
                                                   "d");
    e.write(original);
    ASSERT_EQ(e.file.LoadData(), 0);
    EXPECT_EQ(e.naiyou(), (QStringList{QStringLiteral("good"), QStringLiteral("ba〓d")}));
    ASSERT_EQ(e.texts().size(), 1);
    EXPECT_EQ(e.texts()[0],
              e.file.filePath() + QStringLiteral("の19行目に読めない文字がありました。\r\n") +
                  QStringLiteral("読めない文字を「〓」にして読み込みました。\r\n元のファイルは") +
                  e.env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.brokenに残してあります。"));
    EXPECT_EQ(e.kept(), original);
    EXPECT_EQ(e.file.LoadData(), 0);
    EXPECT_EQ(e.texts().size(), 1) << "told once";
    ASSERT_EQ(e.file.SaveData(), 0);
    EXPECT_EQ(e.bytes(), kHeader + record("Sch 1/ 1", "good") +
                             record("Sch 2/ 2", "ba\x81\xAC"
                                                "d"));
}

// Where the mend cannot be written, a damaged file is used read-only: one
// message, the readable records, no question, no write, no loop.
TEST(DataFileReading, DamagedFilesInReadOnlyModeAreReadOnce) {
    const QByteArray good = kHeader + record("Sch 1/ 1", "a");
    const std::pair<const char*, QByteArray> shapes[] = {
        {"truncated", good + record("Sch 2/ 2", "b").left(20)},
        {"binary", QByteArray("\x00\x01\x02\xFF\xFE\r\n\x00", 8)},
        {"empty", QByteArray()},
        {"CR LF only", "\r\n\r\n\r\n\r\n"},
        {"empty date", good + record("", "b")},
        {"invalid bytes and a bad number",
         good + record("Sch 2/ 2", "\xFF").replace("\r\n8\r\n", "\r\nx\r\n")},
        {"huge period", good + record("Sch 2/ 2", "b").replace("\r\n8\r\n", "\r\n99999999999999\r\n")},
        {"byte-order mark only", "\xEF\xBB\xBF"},
        {"unquoted other version", "Ver3\r\n\r\n\r\n"},
    };
    for (const auto& [name, bytes] : shapes) {
        Env e;
        e.write(bytes);
        gReadOnlyFiles = true;
        EXPECT_EQ(e.file.LoadData(), 0) << name;
        EXPECT_EQ(e.file.LoadData(), 0) << name;
        gReadOnlyFiles = false;
        ASSERT_EQ(e.env.box().shown.size(), 1) << name;
        EXPECT_EQ(e.env.box().shown[0].request.buttons, MsgButtons::Ok) << name;
        EXPECT_TRUE(e.texts()[0].endsWith(
            QStringLiteral("このファイルを書き直すことができないため（読み取り専用で動作しています）、"
                           "読める部分だけを読み取り専用で使います。")))
            << name;
        EXPECT_EQ(e.bytes(), bytes) << name;
        EXPECT_FALSE(e.keptExists()) << name;
        if (QByteArray(name) != "binary" && QByteArray(name) != "empty" && QByteArray(name) != "CR LF only" &&
            QByteArray(name) != "byte-order mark only" && QByteArray(name) != "unquoted other version")
            EXPECT_EQ(e.naiyou(), QStringList{QStringLiteral("a")}) << name;
        EXPECT_EQ(e.file.SaveData(), 1) << name << ": never written";
        EXPECT_EQ(e.bytes(), bytes) << name;
    }
}

// "No" where the file cannot be replaced: told once with the cause, the
// readable records stay in memory, and the question does not come back.
TEST(DataFileRecovery, AnswerThatCannotBeWrittenIsToldOnce) {
    Env e;
    const QByteArray damaged = kHeader + record("Sch 1/ 1", "a") + "\r\nSch 2/ 2\r\n";
    e.write(damaged);
    e.env.box().answerNext(MsgResult::No);
    FileFaults::failAt(FileOp::Rename, 2, EACCES); // the damaged copy is kept, the data file refuses
    EXPECT_EQ(e.file.LoadData(), 0);
    ASSERT_EQ(e.texts().size(), 2);
    EXPECT_TRUE(e.texts()[1].contains(QStringLiteral("書き込みまたは読み込みの権限がありません")));
    EXPECT_EQ(e.bytes(), damaged);
    EXPECT_EQ(e.kept(), damaged);
    EXPECT_EQ(e.naiyou(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(e.file.LoadData(), 0);
    EXPECT_EQ(e.texts().size(), 2);
    EXPECT_EQ(e.file.SaveData(), 1);
}

// Every failure point of a save: the old file stays whole, the user is told
// the cause, and no temporary file is left behind.
TEST(DataFileFaults, EveryFailurePointOfASaveKeepsTheOldFile) {
    const QByteArray original = kHeader + record("Sch 1/ 1", "old");
    int callsOfASave[6] = {};
    {
        Env e;
        e.write(original);
        e.file.LoadData();
        FileFaults::clear();
        ASSERT_EQ(e.file.SaveData(), 0);
        for (FileOp op : kOps)
            callsOfASave[int(op)] = FileFaults::calls(op);
    }
    int walked = 0;
    for (FileOp op : kOps) {
        for (int n = 1; n <= callsOfASave[int(op)]; ++n, ++walked) {
            Env e;
            e.write(original);
            e.file.LoadData();
            e.file.ColData.at(0)->Naiyou = QStringLiteral("new");
            FileFaults::clear();
            FileFaults::failAt(op, n, ENOSPC);
            EXPECT_EQ(e.file.SaveData(), 1) << int(op) << "/" << n;
            EXPECT_EQ(e.bytes(), original) << int(op) << "/" << n;
            ASSERT_EQ(e.texts().size(), 1);
            EXPECT_TRUE(e.texts()[0].contains(QStringLiteral("ディスクの空きがありません")));
            EXPECT_TRUE(e.leftovers().isEmpty()) << e.leftovers().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(gSaving, 0);
        }
    }
    EXPECT_GE(walked, 4);
}

// Restoring a damaged file from a backup, failing at every point: the file is
// either still the damaged one (and the user told) or the backup, with the
// damaged bytes kept.
TEST(DataFileFaults, EveryFailurePointOfARestoreKeepsTheDamagedBytes) {
    const QByteArray damaged = kHeader + record("Sch 1/ 1", "a") + "\r\nSch 2/ 2\r\n";
    const QByteArray backup = kHeader + record("Sch 3/ 3", "backup");
    for (FileOp op : kOps) {
        for (int n = 1; n <= 6; ++n) {
            Env e;
            e.write(damaged);
            e.env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), backup);
            e.env.box().answerNext(MsgResult::Yes);
            e.env.box().answerNext(MsgResult::No); // should every generation fail: start over
            FileFaults::clear();
            FileFaults::failAt(op, n, EIO);
            e.file.LoadData();
            const QByteArray now = e.bytes();
            ASSERT_TRUE(now == damaged || now == backup || now == kHeader) << int(op) << "/" << n;
            if (now != damaged)
                EXPECT_EQ(e.kept(), damaged) << int(op) << "/" << n;
            if (now == damaged) // unread, or used read-only: either way the user was told
                EXPECT_TRUE(e.texts().last().contains(QStringLiteral("入出力エラー")) ||
                            e.texts().last().contains(QStringLiteral("の読み込みができません。")))
                    << int(op) << "/" << n << ": " << e.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(e.env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba0")), backup);
        }
    }
}

// A large file is read in pieces: a read that fails part way changes nothing
// in memory (the records loaded before stay, so no save can write less than
// there was), the user is told, and the next load reads the file again.
TEST(DataFileFaults, AReadFailingPartWayKeepsTheLoadedRecords) {
    Env e;
    QByteArray before = kHeader, after = kHeader;
    for (int i = 0; i < 2000; ++i) {
        before += record("Sch 1/ 1", "old " + QByteArray::number(i));
        after += record("Sch 1/ 1", "new " + QByteArray::number(i));
    }
    ASSERT_GT(after.size(), 2 * 65536);
    e.write(before);
    ASSERT_EQ(e.file.LoadData(), 0);
    ASSERT_EQ(e.file.ColData.count(), 2000);
    e.write(after);
    QFile f(e.env.programFolder() + QStringLiteral("u/Schedule.his"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    f.close();
    FileFaults::failAt(FileOp::Read, 2, EIO);
    EXPECT_EQ(e.file.LoadData(), 1);
    ASSERT_EQ(e.texts().size(), 1);
    EXPECT_TRUE(e.texts()[0].contains(QStringLiteral("の読み込みができません。")));
    ASSERT_EQ(e.file.ColData.count(), 2000);
    EXPECT_EQ(e.naiyou().first(), QStringLiteral("old 0"));
    EXPECT_EQ(e.naiyou().last(), QStringLiteral("old 1999"));
    FileFaults::clear();
    EXPECT_EQ(e.file.LoadData(), 0);
    ASSERT_EQ(e.file.ColData.count(), 2000);
    EXPECT_EQ(e.naiyou().last(), QStringLiteral("new 1999"));
    EXPECT_EQ(e.bytes(), after) << "reading never writes";
}

struct Generations {
    test::TestEnv& env;
    QByteArray at(int g) const { return env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba%1").arg(g)); }
    void fill() const {
        for (int g = 0; g <= 9; ++g)
            env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba%1").arg(g),
                          kHeader + record("Sch 1/ 1", QByteArray::number(g)));
    }
};

// A backup rotation that fails at any point leaves every generation as it
// was; one that succeeds moves them all down by one.
TEST(DataSetBackups, EveryFailurePointOfARotationKeepsTheGenerations) {
    const QByteArray current = kHeader + record("Sch 1/ 1", "current");
    for (FileOp op : kOps) {
        for (int n = 1; n <= 12; ++n) {
            test::TestEnv env;
            env.useUser(QStringLiteral("u"));
            QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
            const Generations gens{env};
            gens.fill();
            env.writeFile(QStringLiteral("u/Schedule.his"), current);
            ALLDATACLASS set;
            set.SETUP({QStringLiteral("個人")}, {QStringLiteral("Schedule.his")}, {userFolder()},
                      kTypeSchedules);
            ASSERT_EQ(set.LoadData(), 0);
            platform::ScopedFileFaults faults;
            FileFaults::failAt(op, n, ENOSPC);
            const int copied = set.BackUp();
            for (int g = 0; g <= 9; ++g) {
                const QByteArray expected =
                    copied == 1 ? (g == 0 ? current : kHeader + record("Sch 1/ 1", QByteArray::number(g - 1)))
                                : kHeader + record("Sch 1/ 1", QByteArray::number(g));
                EXPECT_EQ(gens.at(g), expected) << int(op) << "/" << n << " generation " << g;
            }
            EXPECT_EQ(QDir(env.programFolder() + QStringLiteral("u/BackUp"))
                          .entryList(QDir::Files | QDir::Hidden)
                          .size(),
                      10)
                << int(op) << "/" << n;
        }
    }
}

// Backups are made only of files that loaded cleanly, and never on the way out.
TEST(DataSetBackups, OnlyCleanLoadsAreBackedUp) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool ending;
    } cases[] = {
        {"damaged, read-only", kHeader + "\r\nSch 1/ 1\r\n", false},
        {"newer version", "\"Ver3.00\"\r\n\r\n\r\n", false},
        {"program ending", kHeader + record("Sch 1/ 1", "a"), true},
    };
    for (const auto& c : cases) {
        test::TestEnv env;
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader + record("Sch 1/ 1", "good"));
        env.writeFile(QStringLiteral("u/Schedule.his"), c.bytes);
        ALLDATACLASS set;
        set.SETUP({QStringLiteral("個人")}, {QStringLiteral("Schedule.his")}, {userFolder()}, kTypeSchedules);
        gReadOnlyFiles = true;
        set.LoadData();
        gReadOnlyFiles = false;
        gEnding = c.ending;
        EXPECT_EQ(set.BackUp(), 0) << c.name;
        gEnding = false;
        clearProgramEndRequest();
        EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba0")),
                  kHeader + record("Sch 1/ 1", "good"))
            << c.name;
        EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba1")))
            << c.name;
    }
}

// A real, small file system filled to the last byte.
TEST(DataFileFullDisk, SavingOnAFullFileSystemKeepsTheFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root; the fault seam covers the same paths";
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "this machine does not let a test mount a file system";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{where};

    Env e(mountPoint.path());
    QByteArray original = kHeader;
    for (int i = 1; i <= 200; ++i)
        original += record("Sch 1/ " + QByteArray::number(i % 28 + 1), "record " + QByteArray::number(i));
    QFile f(mountPoint.path() + QStringLiteral("/Schedule.his"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(original), original.size());
    f.close();
    ASSERT_EQ(e.file.LoadData(), 0);
    ASSERT_EQ(e.file.ColData.count(), 200);
    // Fill the rest of the disk.
    QFile filler(mountPoint.path() + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    for (const RecordPtr& r : e.file.ColData)
        r->Naiyou += QStringLiteral("、少し長くなった予定");
    EXPECT_EQ(e.file.SaveData(), 1);
    QFile back(mountPoint.path() + QStringLiteral("/Schedule.his"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), original);
    ASSERT_EQ(e.texts().size(), 1);
    EXPECT_TRUE(e.texts()[0].contains(QStringLiteral("ディスクの空きがありません")));
    EXPECT_TRUE(
        QDir(mountPoint.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file left";
}

} // namespace
} // namespace rupa
