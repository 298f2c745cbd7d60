/*
 * Tests for how DATACLASS saves and loads a user's schedule file inside a temporary program
 * folder. They cover the exact bytes written, re-reading after outside changes, renumbering of
 * duplicate keys, the questions shown for missing, damaged, other-version or unreadable files,
 * backup mode, lock failures, and saves from several processes. Each test builds a DataFileEnv,
 * adds records or writes raw bytes, then calls SaveData, LoadData, SetData or Commit. Message-box
 * answers are queued with env.box().answerNext before the call that asks, and the shown texts are
 * checked afterwards. Several tests check that gSaving returns to 0 and clear the program-end
 * request so global state does not leak into later tests.
 */
#include "data/data_file.h"

#include "app/globals.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "data/data_file_messages.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

using platform::MsgIcon;
using platform::MsgResult;

// The quoted version line plus two empty lines: 9 + 2 + 2 + 2 = 15 bytes, which is also the whole
// of a file with no records.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// One record as the file holds it, preceded by its (empty) Syubetu line.
QByteArray recordBytes(const char* setDate, const char* naiyou, const char* kikan = "8") {
    // The line order matches the one WritesByteExactCp932Records checks: SetDate, Naiyou, marker,
    // an empty Memo, marker, Kikan, then Color and Icon as 0, then four empty lines for Mark,
    // Kakutyou, Time and Command. Passing a non-number as kikan makes a record that cannot be
    // read.
    return QByteArray("\r\n") + setDate + "\r\n" + test::cp932(naiyou) +
           "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n" + kikan + "\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
}

// A user folder with its BackUp folder and the user's schedule file, not yet loaded.
struct DataFileEnv {
    // Owns the temporary program folder and the message box the code under test reports through.
    test::TestEnv env;
    DATACLASS file;

    // Only the folders are made, not Schedule.his, so each test decides whether the file exists
    // and what it holds.
    DataFileEnv() {
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"),
                   env.programFolder() + QStringLiteral("u"), 0, kTypeSchedules);
    }
    QString rel() const { return QStringLiteral("u/Schedule.his"); }
    void write(const QByteArray& bytes) { env.writeFile(rel(), bytes); }
    QByteArray bytes() const { return env.readFile(rel()); }
    // SetDate doubles as the record's key. The returned pointer lets a test set more fields before
    // saving.
    RecordPtr add(const QString& code, const QString& text) {
        auto r = std::make_shared<OneData>();
        r->SetDate = code;
        r->Naiyou = text;
        file.addLoadedRecord(r);
        return r;
    }
};

// Each TEST_F body can use env, file and the helpers directly, with a fresh folder per test.
struct DataFileFixture : ::testing::Test, DataFileEnv {};

TEST_F(DataFileFixture, EmptyFileIsFifteenBytes) {
    // With no records loaded, a save writes only the header.
    ASSERT_EQ(file.SaveData(), 0);
    EXPECT_EQ(bytes(), kHeader);
    EXPECT_EQ(bytes().size(), 15);
    // gSaving must be back to 0 once a save returns, or later saves would see one still running.
    EXPECT_EQ(gSaving, 0);
}

TEST_F(DataFileFixture, WritesByteExactCp932Records) {
    auto r = add(QStringLiteral("Sch 1/ 15"), QStringLiteral("髙橋さん～①"));
    r->Memo = QStringLiteral("メモ");
    r->Kikan = 8;
    r->Color = 2;
    r->Icon = 7;
    r->Mark = QStringLiteral("★");
    r->Kakutyou = QStringLiteral("1000");
    r->Time = QStringLiteral("1:8:00:00*");
    r->Command = QStringLiteral("005*DvDmR*");
    r->Syubetu = QStringLiteral("記念日");
    ASSERT_EQ(file.SaveData(), 0);
    // The expected bytes show the field order and that every line, including the last, ends in CR
    // LF.
    EXPECT_EQ(bytes(),
              kHeader + test::cp932(
                            "記念日\r\nSch 1/ 15\r\n髙橋さん～①\r\n##EndNaiyou##hisnon\r\nメモ\r\n"
                            "##EndMemo##hisnon\r\n8\r\n2\r\n7\r\n★\r\n1000\r\n1:8:00:00*\r\n005*DvDmR*\r\n"));
    EXPECT_TRUE(bytes().contains(QByteArray("\xFB\xFC"))); // 髙 stays the NEC-selected code
}

TEST_F(DataFileFixture, NaiyouRoundTripAndLeadingEmptyLines) {
    add(QStringLiteral("Sch 1/ 1"), QStringLiteral("a\r\n\r\nb"));
    add(QStringLiteral("Sch 1/ 2"), QStringLiteral("\r\nlead"));
    ASSERT_EQ(file.SaveData(), 0);
    DATACLASS again;
    again.SETUP(file.SymbolName, file.Filename, file.FileLocate, 0, kTypeSchedules);
    ASSERT_EQ(again.LoadData(), 0);
    EXPECT_EQ(again.ColData.item(QStringLiteral("Sch 1/ 1"))->Naiyou, QStringLiteral("a\r\n\r\nb"));
    // Leading empty lines of Naiyou are dropped on load, so "\r\nlead" reads back as "lead", while
    // the empty line inside "a\r\n\r\nb" is kept.
    EXPECT_EQ(again.ColData.item(QStringLiteral("Sch 1/ 2"))->Naiyou, QStringLiteral("lead"));
    // Loading sets each record's Container to the DATACLASS that read it.
    EXPECT_EQ(again.ColData.at(0)->Container, &again);
}

// Three records: the first keeps "Sch 5/ 5". The second takes ": 1", so the stored "Sch 5/ 5: 1"
// collides and moves on to ": 2".
TEST_F(DataFileFixture, DuplicateKeysAreRenumberedOnLoad) {
    write(kHeader + recordBytes("Sch 5/ 5", "a") + recordBytes("Sch 5/ 5", "b") +
          recordBytes("Sch 5/ 5: 1", "c"));
    ASSERT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 5/ 5"))->Naiyou, QStringLiteral("a"));
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 5/ 5: 1"))->Naiyou, QStringLiteral("b"));
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 5/ 5: 2"))->Naiyou, QStringLiteral("c"));
    // Renumbering rewrites SetDate as well as the collection key, so the next save writes the new
    // key.
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 5/ 5: 2"))->SetDate, QStringLiteral("Sch 5/ 5: 2"));
    EXPECT_TRUE(env.box().texts().isEmpty());
}

TEST_F(DataFileFixture, ReReadsOnlyAfterAChange) {
    // LoadData reads the file again only when it has changed since the last read. The in-memory
    // edit below survives a load of the untouched file.
    write(kHeader + recordBytes("Sch 1/ 1", "old"));
    ASSERT_EQ(file.LoadData(), 0);
    file.ColData.at(0)->Naiyou = QStringLiteral("in memory");
    ASSERT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.ColData.at(0)->Naiyou, QStringLiteral("in memory"))
        << "an unchanged file is not read again";

    write(kHeader + recordBytes("Sch 1/ 1", "changed elsewhere"));
    QFile f(env.programFolder() + rel());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file's modification time is moved five seconds ahead so that it clearly differs from the
    // time seen at the first load.
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    ASSERT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.ColData.at(0)->Naiyou, QStringLiteral("changed elsewhere"));
}

TEST_F(DataFileFixture, MissingFileWithoutBackupIsCreatedSilently) {
    // With neither file nor backup, the header is written and nothing is asked.
    ASSERT_EQ(file.LoadData(), 0);
    EXPECT_EQ(bytes(), kHeader);
    EXPECT_TRUE(env.box().texts().isEmpty());
}

TEST_F(DataFileFixture, MissingFileWithBackupAsksToRestore) {
    // Backup generation 0 lives in the BackUp folder as the file name plus ".ba0".
    env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader + recordBytes("Sch 2/ 2", "saved"));
    env.box().answerNext(MsgResult::Yes);
    ASSERT_EQ(file.LoadData(), 0);
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.text,
              file.filePath() +
                  QStringLiteral("\r\nに\r\n個人が見つかりせん。バックアップ0番をを書き戻しますか?"));
    EXPECT_EQ(file.ColData.count(), 1);

    // The declined case needs its own folder, because this one already holds the restored file.
    DataFileEnv declined;
    declined.env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader);
    declined.env.box().answerNext(MsgResult::No);
    ASSERT_EQ(declined.file.LoadData(), 0);
    // Answering No still leaves a fresh empty file, not the backup's contents.
    EXPECT_EQ(declined.bytes(), kHeader);
}

// Damage that leaves records unreadable goes through the broken-file
// question; answering "no" empties the file but keeps the damaged bytes
// beside the backups.
TEST_F(DataFileFixture, DamagedFilesAskAndKeepTheirBytes) {
    const QByteArray good = kHeader + recordBytes("Sch 1/ 1", "x");
    // Each case breaks a different part: a non-numeric Kikan, a cut-off record, no end marker, an
    // empty SetDate, no bytes at all, and no version line.
    const std::pair<const char*, QByteArray> cases[] = {
        {"not a number", kHeader + recordBytes("Sch 1/ 1", "x", "abc")},
        {"truncated", good.left(good.size() - 12)},
        {"no end marker", kHeader + "\r\nSch 1/ 1\r\nline\r\nline\r\n"},
        {"empty date", kHeader + recordBytes("", "x")},
        {"empty", QByteArray()},
        {"no version", QByteArray("\r\n\r\n\r\n")},
    };
    for (const auto& [name, content] : cases) {
        // A fresh environment per case keeps files and shown messages from mixing between cases.
        DataFileEnv f;
        f.write(content);
        f.env.box().answerNext(MsgResult::No);
        EXPECT_EQ(f.file.LoadData(), 0) << name;
        ASSERT_FALSE(f.env.box().shown.isEmpty()) << name;
        EXPECT_EQ(f.env.box().shown[0].request.text,
                  QStringLiteral("何らかの理由でデータが壊れています。\r\n\r\n個人\r\n") + f.file.filePath() +
                      QStringLiteral("\r\n\r\nバックアップで書き直しますか？"))
            << name;
        EXPECT_EQ(f.env.box().shown[0].request.icon, MsgIcon::Critical);
        EXPECT_EQ(f.bytes(), kHeader) << name;
        EXPECT_TRUE(f.file.ColData.isEmpty()) << name;
        // The damaged copy is compared only for cases that had bytes.
        if (!content.isEmpty()) {
            EXPECT_EQ(f.env.readFile(QStringLiteral("u/BackUp/Schedule.his.broken")), content) << name;
        }
    }
}

TEST_F(DataFileFixture, BrokenFileRestoresTheFirstUsableGeneration) {
    // The file stops after SetDate. Backup 0 is damaged too, backup 1 does not exist, and backup 2
    // is good.
    write(kHeader + "\r\nSch 1/ 1\r\n");
    env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader + "garbage\r\n"); // damaged too
    env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba2"), kHeader + recordBytes("Sch 3/ 3", "good"));
    // One Yes for each question this run asks; answers left over are not consumed.
    for (int i = 0; i < 3; ++i)
        env.box().answerNext(MsgResult::Yes);
    ASSERT_EQ(file.LoadData(), 0);
    const QString kept = QStringLiteral("\r\n壊れていたファイルは") + env.programFolder() +
                         QStringLiteral("u/BackUp/Schedule.his.broken");
    // Both restored generations report a copy. The second damaged copy goes to ".broken1" because
    // ".broken" is already taken.
    EXPECT_EQ(env.box().texts().filter(QStringLiteral("番をコピーしました。")),
              (QStringList{QStringLiteral("バックアップ 0番をコピーしました。") + kept +
                               QStringLiteral("に残してあります。"),
                           QStringLiteral("バックアップ 2番をコピーしました。") + kept +
                               QStringLiteral("1に残してあります。")}));
    // Both damaged versions were kept before they were replaced.
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.broken")), kHeader + "\r\nSch 1/ 1\r\n");
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.broken1")), kHeader + "garbage\r\n");
    ASSERT_EQ(file.ColData.count(), 1);
    EXPECT_EQ(file.ColData.at(0)->Naiyou, QStringLiteral("good"));
}

TEST_F(DataFileFixture, FailedRestoreOffersToEndOrStartOver) {
    // No backup exists, so the restore that is accepted fails and the next question offers to end
    // the program.
    write(kHeader + "\r\nSch 1/ 1\r\n");
    env.box().answerNext(MsgResult::Yes); // restore
    env.box().answerNext(MsgResult::Yes); // end the program
    // The program-end flag is global, so it is cleared before the check and again after, to keep
    // other tests unaffected.
    clearProgramEndRequest();
    file.LoadData();
    EXPECT_TRUE(env.box().texts().last().startsWith(
        QStringLiteral("バックアップ書き戻しに失敗しました。\r\nルルモを終了する > はい")));
    EXPECT_TRUE(programEndRequested());
    clearProgramEndRequest();
}

TEST_F(DataFileFixture, OtherVersionsEndTheProgram) {
    // A lower and a higher version each show their own single message, return 1 and ask the
    // program to end.
    const std::pair<const char*, const char*> cases[] = {
        {"\"Ver2.10\"\r\n\r\n\r\n", "バージョンの低いデータです｡"},
        {"\"Ver3.00\"\r\n\r\n\r\n",
         "データのバージョンが高いので、このルルモでは読み込めません。\r\n新しいルルモを入手してください。"},
    };
    for (const auto& [content, message] : cases) {
        DataFileEnv f;
        f.write(content);
        clearProgramEndRequest();
        EXPECT_EQ(f.file.LoadData(), 1);
        EXPECT_EQ(f.env.box().texts(), QStringList{QString::fromUtf8(message)});
        EXPECT_TRUE(programEndRequested());
        // Neither version is rewritten or backed up, so the bytes stay exactly as written.
        EXPECT_EQ(f.bytes(), QByteArray(content)) << "the file is left alone";
    }
    clearProgramEndRequest();
}

TEST_F(DataFileFixture, UnreadableFileAndBackupModes) {
    // A folder where the file should be: the backup question, declined.
    QDir().mkpath(env.programFolder() + rel());
    env.box().answerNext(MsgResult::No);
    EXPECT_EQ(file.LoadData(), 1);
    EXPECT_EQ(file.NowMode, QStringLiteral("NoDataFile"));
    EXPECT_TRUE(env.box().texts().value(0).endsWith(
        QStringLiteral("個人の読み込みができません。\r\nバックアップを使用しますか?")));
    // A second load in the same mode returns 1 without showing the question again.
    EXPECT_EQ(file.LoadData(), 1) << "asked once";
    EXPECT_EQ(env.box().shown.size(), 1);
    QDir(env.programFolder() + rel()).removeRecursively();

    // The file is back: its mode ends with a message.
    write(kHeader);
    // Once the file can be read, the mode clears and a final message reports that it was found.
    EXPECT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.NowMode, QString());
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("個人が見つかりました。"));
}

TEST_F(DataFileFixture, BackupModeReadsTheBackupAndRefusesWrites) {
    // Choice "1" uses the backup without asking, as AskUseOrNever also shows.
    SaveSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("1"));
    env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader + recordBytes("Sch 4/ 4", "backup"));
    // FileLocate now points to a missing folder, while the backup under u/BackUp is still found.
    file.FileLocate = env.programFolder() + QStringLiteral("gone/");
    EXPECT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.NowMode, QStringLiteral("BackUp"));
    EXPECT_EQ(file.ColData.at(0)->Naiyou, QStringLiteral("backup"));
    // In backup mode both a save and a SetData are refused, each with its own message, and the
    // records stay as loaded.
    EXPECT_EQ(file.SaveData(), 1);
    file.SetData(QStringLiteral("Sch 4/ 4"), {});
    EXPECT_EQ(file.ColData.count(), 1);
    EXPECT_EQ(env.box().texts(),
              (QStringList{QStringLiteral("ただいまバックアップ使用中のため書き込みできません。"),
                           QStringLiteral("ただいまバックアップ使用中のため書き換えできません")}));
    EXPECT_EQ(gSaving, 0);

    // The real file comes back: no message with choice 1, and its records replace the backup's.
    QDir().mkpath(file.FileLocate);
    env.writeFile(QStringLiteral("gone/Schedule.his"), kHeader + recordBytes("Sch 5/ 5", "real"));
    EXPECT_EQ(file.LoadData(), 0);
    EXPECT_EQ(file.NowMode, QString());
    EXPECT_EQ(file.ColData.at(0)->Naiyou, QStringLiteral("real"));
}

TEST_F(DataFileFixture, SetDataReplacesAWholeGroup) {
    add(QStringLiteral("Sch 1/ 1"), QStringLiteral("a"));
    // The second add with the same key is renumbered to "Sch 1/ 1: 1", so both belong to the "Sch
    // 1/ 1" group.
    add(QStringLiteral("Sch 1/ 1"), QStringLiteral("b")); // becomes Sch 1/ 1: 1
    add(QStringLiteral("Sch 1/ 2"), QStringLiteral("other"));
    RecordCollection group;
    auto one = std::make_shared<OneData>();
    one->SetDate = QStringLiteral("Sch 1/ 1");
    one->Naiyou = QStringLiteral("new");
    group.add(one, one->SetDate);
    // SetData removes every record of the group, both "Sch 1/ 1" and "Sch 1/ 1: 1", and adds the
    // given ones, so the count goes from 3 to 2.
    file.SetData(QStringLiteral("Sch 1/ 1"), group);
    EXPECT_EQ(file.ColData.count(), 2);
    EXPECT_EQ(file.ColData.item(QStringLiteral("Sch 1/ 1"))->Naiyou, QStringLiteral("new"));
    EXPECT_FALSE(file.ColData.contains(QStringLiteral("Sch 1/ 1: 1")));
    EXPECT_EQ(one->Container, &file);
}

TEST_F(DataFileFixture, LockedOrProtectedFilesAreNotWritten) {
    write(kHeader);
    add(QStringLiteral("Sch 1/ 1"), QStringLiteral("mine"));
    // Another process holds the lock until told to let go.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        platform::FileLock lock(file.filePath());
        const char ok = lock.tryLock() == platform::FileLock::Result::Locked ? 1 : 0;
        char go;
        if (::write(locked[1], &ok, 1) != 1 || ::read(release[0], &go, 1) != 1)
            _exit(1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    // A held lock makes SaveData return 1 with error 70 naming the path, and the file keeps its
    // previous bytes.
    EXPECT_EQ(file.SaveData(), 1);
    const char go = 1;
    ASSERT_EQ(::write(release[1], &go, 1), 1);
    waitpid(holder, nullptr, 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        close(fd);
    EXPECT_EQ(env.box().texts().value(0),
              QStringLiteral("エラー70\r\nただいま誰かが") + file.filePath() +
                  QStringLiteral("を変更中です。\r\nしばらく立ってからやり直してしてください。"));
    EXPECT_EQ(bytes(), kHeader);
    EXPECT_EQ(gSaving, 0);

    // A protected file is not somebody else's save: the message says what it is.
    QFile::setPermissions(env.programFolder() + rel(), QFileDevice::ReadOwner);
    EXPECT_EQ(file.SaveData(), 1);
    EXPECT_EQ(env.box().texts().last(),
              QStringLiteral("エラー75\r\n") + platform::describeFileError(EACCES) +
                  QStringLiteral("\r\nSchedule.hisの書き込みができません。データファイルの場所"
                                 "を書き込み可能メディアに指定しているか確認してください。"));
    EXPECT_EQ(bytes(), kHeader);

    // A folder that does not exist gives error 76.
    file.FileLocate = env.programFolder() + QStringLiteral("no/such/");
    EXPECT_EQ(file.SaveData(), 1);
    EXPECT_TRUE(env.box().texts().last().startsWith(QStringLiteral("エラー76\r\nSchedule.hisへのパス")));
}

// What stands in the way of the lock is named: only a lock held by another
// save says "someone is changing"; a refused folder or a read-only medium says so.
TEST(DataFileLockCauses, EachCauseHasItsOwnWords) {
    using R = platform::FileLock::Result;
    const QString path = QStringLiteral("/share/Schedule.his");
    struct Case {
        R result;
        int error;
        const char* expected;
    } cases[] = {
        {R::Busy, EAGAIN, "ただいま誰かが"},
        {R::AccessDenied, EACCES, "の書き込みができません"},
        {R::ReadOnlyFileSystem, EROFS, "の書き込みができません"},
        {R::PathNotFound, ENOENT, "がアクセスできません"},
    };
    // Every result except Busy must avoid the someone-is-changing text. Refused access and a
    // read-only file system must also carry the system's own error description.
    for (const Case& c : cases) {
        const QString text = messages::lockFailure(c.result, path, QStringLiteral("Schedule.his"),
                                                   platform::describeFileError(c.error));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        if (c.result != R::Busy)
            EXPECT_FALSE(text.contains(QStringLiteral("ただいま誰かが"))) << text.toStdString();
        if (c.result == R::AccessDenied || c.result == R::ReadOnlyFileSystem)
            EXPECT_TRUE(text.contains(platform::describeFileError(c.error))) << text.toStdString();
    }
}

// A save runs no window events while it builds and writes the file: nothing
// can change the records half-way through a save.
TEST_F(DataFileFixture, ASaveRunsNoEventsOfTheWindows) {
    // Many records give the save enough work for a queued event to have a chance to run during it.
    for (int i = 0; i < 500; ++i)
        add(QStringLiteral("Sch 1/ %1").arg(i % 28 + 1), QStringLiteral("first"));
    bool ranInside = false;
    // A zero-delay timer runs only when events are processed. It stays unrun through SaveData and
    // runs after processEvents.
    QTimer::singleShot(0, [&] { ranInside = true; });
    EXPECT_EQ(file.SaveData(), 0);
    EXPECT_FALSE(ranInside);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranInside);
    // The written bytes equal composeBytes for the same records.
    EXPECT_EQ(bytes(), file.composeBytes());
}

// A shared folder whose group may write the file: two people of that group
// save in turn, the second through the lock file the first one created.
TEST_F(DataFileFixture, TwoUsersOfTheFilesGroupSaveInTurn) {
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as two system users needs root; not tried";
    // The group and user ids are fixed numbers that need not exist as named accounts; setgid and
    // setuid take raw ids.
    constexpr gid_t kGroup = 60500;
    const QString folder = env.programFolder() + QStringLiteral("u");
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // The temporary folders above are private to their creator.
    for (const QString& above : {env.programFolder() + QStringLiteral(".."), env.programFolder()})
        ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0755), 0);
    ASSERT_EQ(::chown(nativeFolder.constData(), 0, kGroup), 0);
    // The set-group-id bit on the folder makes files created in it, such as the lock file, take
    // the folder's group.
    ASSERT_EQ(::chmod(nativeFolder.constData(), 02775), 0);
    write(kHeader);
    const QByteArray nativeFile = QFile::encodeName(env.programFolder() + rel());
    ASSERT_EQ(::chown(nativeFile.constData(), 60501, kGroup), 0);
    ASSERT_EQ(::chmod(nativeFile.constData(), 0664), 0);
    ASSERT_EQ(file.LoadData(), 0);
    int turn = 0;
    // Users 60501, 60502, then 60501 again, so the second user must open the lock file the first
    // one created.
    for (uid_t user : {uid_t(60501), uid_t(60502), uid_t(60501)}) {
        SCOPED_TRACE(testing::Message() << "user " << user);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::umask(022);
            // The child drops extra groups, then its group, then its user, in that order, because
            // after setuid it could no longer change the others. Exit code 3 marks a failed
            // switch, 1 a failed save.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(user) != 0)
                _exit(3);
            gSaving = 0;
            // turn was copied into the child by fork, so each child sees the count of turns before
            // it.
            const int n = turn;
            RecordPtr r = std::make_shared<OneData>();
            r->SetDate = QStringLiteral("Sch 2/ %1").arg(n + 1);
            r->Naiyou = QStringLiteral("turn%1").arg(n);
            // Commit applies the change and saves in one call. Returning Applied asks for the
            // save.
            const SaveResult saved = file.Commit([&](DATACLASS& f) {
                f.addLoadedRecord(r);
                return ChangeResult::Applied;
            });
            if (!saved.ok())
                fprintf(stderr, "%s\n", qPrintable(saved.message));
            _exit(saved.ok() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "could not save";
        ++turn;
    }
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(bytes().contains(QStringLiteral("turn%1").arg(n).toLatin1()));
    struct stat lock {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + QStringLiteral("/.Schedule.his.lock")).constData(), &lock),
              0);
    // The lock file ends group-writable and in the shared group, even though the child's umask of
    // 022 would have cleared group write.
    EXPECT_EQ(lock.st_mode & 0777, 0660u);
    EXPECT_EQ(lock.st_gid, kGroup);
}

// Writers in two processes never interleave and a killed writer leaves the
// old or the new complete file, never a partial one.
TEST_F(DataFileFixture, ConcurrentWritersAndKillsLeaveWholeFiles) {
    // Two thousand records make each save long enough for reads and kills to fall in the middle of
    // one.
    for (int i = 0; i < 2000; ++i)
        add(QStringLiteral("Sch 1/ %1").arg(i % 28 + 1), QStringLiteral("記録%1").arg(i));
    ASSERT_EQ(file.SaveData(), 0);
    const QByteArray whole = bytes();
    std::vector<pid_t> writers;
    for (int w = 0; w < 2; ++w) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            gSaving = 0;
            // Without a message box, a child whose save fails does not stop to ask. Both children
            // keep saving the same records until they are killed.
            platform::setMessageBox(nullptr);
            for (;;)
                file.SaveData();
        }
        writers.push_back(pid);
    }
    for (int round = 0; round < 40; ++round) {
        usleep(5000);
        const QByteArray now = bytes();
        // Every save writes the same content, so any read that differs from whole is a partial or
        // mixed file.
        ASSERT_EQ(now, whole) << "read a partial or mixed file in round " << round;
    }
    for (pid_t pid : writers) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Killing writers mid-save must still leave the complete file.
    EXPECT_EQ(bytes(), whole);
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// The backup choice decides what an unreadable file leads to.
TEST(DataFileBackupChoice, AskUseOrNever) {
    // choice is the UseBackUp setting. result, mode and boxes are the expected LoadData return,
    // NowMode afterwards and number of messages shown.
    struct Case {
        const char* choice;
        bool backupExists;
        MsgResult answer;
        int result;
        const char* mode;
        int boxes;
    };
    // "0" asks and follows the answer, "1" uses the backup without asking, and "2" never uses it.
    // With "1" and no backup, the mode is "BackUpLoad", and one message says the backup cannot be
    // used either.
    const Case cases[] = {
        {"0", true, MsgResult::Yes, 0, "BackUp", 1},     {"0", true, MsgResult::No, 1, "NoDataFile", 1},
        {"1", true, MsgResult::Ok, 0, "BackUp", 0},      {"2", true, MsgResult::Ok, 1, "NoDataFile", 0},
        {"1", false, MsgResult::Ok, 1, "BackUpLoad", 1}, // the backup cannot be used either
    };
    for (const Case& c : cases) {
        DataFileEnv f;
        SaveSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"),
                    QString::fromLatin1(c.choice));
        if (c.backupExists)
            f.env.writeFile(QStringLiteral("u/BackUp/Schedule.his.ba0"), kHeader);
        // The file's folder is missing, while the backup, when written, stays under u/BackUp.
        f.file.FileLocate = f.env.programFolder() + QStringLiteral("missing/");
        f.env.box().answerNext(c.answer);
        EXPECT_EQ(f.file.LoadData(), c.result) << c.choice << c.backupExists;
        EXPECT_EQ(f.file.NowMode, QString::fromLatin1(c.mode)) << c.choice << c.backupExists;
        EXPECT_EQ(f.env.box().shown.size(), c.boxes) << c.choice << c.backupExists;
        if (!c.backupExists) {
            EXPECT_TRUE(f.env.box().texts().value(0).endsWith(
                QStringLiteral("個人はバックアップも使用できません。")));
        }
    }
}

} // namespace
} // namespace rupa
