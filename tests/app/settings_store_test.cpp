/*
 * Tests the settings store end to end, from the get, save and delete calls keyed by application
 * key and section to its file on disk. It also covers per-user snapshots, form positions, and how
 * the store behaves when the file is damaged, unreadable, killed mid-write or out of disk. Each
 * test starts a fresh test::TestEnv, which supplies the settings file, the program folder and a
 * message box whose recorded texts show what the user was told. Most cases use the global calls
 * and then open a separate platform::SettingsBackend on the same file to prove what reached the
 * disk. Fault cases use ScopedFileFaults so that failAt makes a chosen open, read or write fail
 * with a given errno.
 */
#include "app/settings_store.h"

#include "app/form_position.h"
#include "app/globals.h"
#include "app/user_snapshot.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

TEST(SettingsStore, GetSaveDeleteAndListInCreationOrder) {
    test::TestEnv env;
    // A key that was never saved returns the default given.
    EXPECT_EQ(dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ")),
              QStringLiteral("ピコラミナ"));
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("テスト"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1"));
    // Saving an existing key again replaces its value but keeps its first place in the list, so
    // Name stays ahead of CalView.
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("秘書"));
    EXPECT_EQ(GetAllSettings(kAppKey, kSectionData), (SettingPairs{{"Name", "秘書"}, {"CalView", "1"}}));
    EXPECT_TRUE(DeleteSetting(kAppKey, kSectionData, QStringLiteral("Name")));
    // After the delete, dataSetting with no default gives an empty string.
    EXPECT_EQ(dataSetting(QStringLiteral("Name")), QString());
    // A section that was never written lists as empty instead of failing.
    EXPECT_TRUE(GetAllSettings(kAppKey, QStringLiteral("Nothing")).isEmpty());

    SaveSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("1"));
    // Value names match without regard to case: usebackup finds UseBackUp.
    EXPECT_EQ(GetSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("usebackup")), QStringLiteral("1"));
    // The sections of one application key never mix with another's.
    EXPECT_EQ(GetSetting(kAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("x")),
              QStringLiteral("x"));
}

TEST(SettingsStore, SurvivesAReloadFromItsFile) {
    test::TestEnv env;
    // The value holds quotes, a backslash, CR, LF and a tab, characters that would end or break a
    // quoted line if written raw.
    const QString tricky = QStringLiteral("a \"quoted\" \\ back\r\nslash\t");
    saveDataSetting(QStringLiteral("Odd"), tricky);
    // A second backend reading the file on its own proves the value reached the disk and was not
    // only kept in memory.
    platform::SettingsBackend fresh(env.settingsFile());
    EXPECT_EQ(fresh.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data"),
                          QStringLiteral("Odd")),
              tricky);
}

TEST(SettingsStore, ReadRegistryValueFallsBackToTheDefault) {
    test::TestEnv env;
    // With nothing stored under that key, the supplied default comes back.
    EXPECT_EQ(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Control Panel\\Desktop"),
                                QStringLiteral("Wallpaper"), QStringLiteral("(なし)")),
              QStringLiteral("(なし)"));
    env.settings().setValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Control Panel\\Desktop"),
                            QStringLiteral("Wallpaper"), QStringLiteral("/pics/a.bmp"));
    // The key path is given in lower case here, so lookup ignores case in key paths as well as in
    // value names.
    EXPECT_EQ(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("control panel\\desktop"),
                                QStringLiteral("Wallpaper"), QStringLiteral("(なし)")),
              QStringLiteral("/pics/a.bmp"));
}

TEST(SettingsStore, SnapshotRoundTripKeepsCommasAndBlanks) {
    test::TestEnv env;
    // The snapshot is expected in a folder of this user's name under the program folder.
    env.useUser(QStringLiteral("hanako"));
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("テスト"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1"));
    saveDataSetting(QStringLiteral("Tuika 0"), QStringLiteral("  a, b ,c"));
    ASSERT_TRUE(SaveUserSnapshot());
    // The snapshot is CP932 text with CRLF line ends, a name line followed by a value line for
    // each key in list order; leading blanks and commas in a value stay as they are.
    EXPECT_EQ(env.readFile(QStringLiteral("hanako/rupa.dat")),
              test::cp932("Name\r\nテスト\r\nCalView\r\n1\r\nTuika 0\r\n  a, b ,c\r\n"));

    // Clearing the section first shows that the values come back from the snapshot file alone.
    DeleteSection(kAppKey, kSectionData);
    ASSERT_TRUE(RestoreUserSnapshot(gProgramFolder + QStringLiteral("hanako/rupa.dat")));
    EXPECT_EQ(GetAllSettings(kAppKey, kSectionData),
              (SettingPairs{{"Name", "テスト"}, {"CalView", "1"}, {"Tuika 0", "  a, b ,c"}}));
}

TEST(SettingsStore, SnapshotCreatesAMissingUserFolderOrSaysItCannot) {
    test::TestEnv env;
    // With false, the user's folder is not made beforehand, so SaveUserSnapshot has to create it.
    env.useUser(QStringLiteral("newcomer"), false);
    EXPECT_TRUE(SaveUserSnapshot());
    EXPECT_TRUE(QFile::exists(gProgramFolder + QStringLiteral("newcomer/rupa.dat")));

    // A plain file stands where that user's folder must go, so the folder cannot be made; the save
    // fails and exactly one message is shown.
    env.writeFile(QStringLiteral("blocker"), "a file where the folder should be");
    env.useUser(QStringLiteral("blocker"), false);
    EXPECT_FALSE(SaveUserSnapshot());
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("ユーザーフォルダが切れません。")});
}

TEST(SettingsStore, FormPositionsAreSingleTextUnderTheWindowName) {
    test::TestEnv env;
    // With nothing saved the defaults come back as a (left, top) point: the call takes top 300 and
    // left 450 and returns (450, 300).
    EXPECT_EQ(loadFormPosition(QStringLiteral("frmExp"), 300, 450), QPointF(450, 300));
    // Top and left are stored as two keys, the window name plus Top and plus Left, each as plain
    // number text, so 1234.5 keeps its fraction.
    saveFormPosition(QStringLiteral("frmExp"), 1234.5, 60);
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpTop")), QStringLiteral("1234.5"));
    EXPECT_EQ(dataSetting(QStringLiteral("frmExpLeft")), QStringLiteral("60"));
    // Stored values win over the defaults given here.
    EXPECT_EQ(loadFormPosition(QStringLiteral("frmExp"), 0, 0), QPointF(60, 1234.5));
}

// A writer killed at any moment leaves a settings file that reads whole: the
// old values or the new ones, never a torn mix.
TEST(SettingsStore, SurvivesAKillDuringAWrite) {
    test::TestEnv env;
    const QString file = env.settingsFile();
    {
        // Seeding 200 keys at 0 makes the file exist whole before any writer runs; the backend
        // goes out of scope before the fork.
        platform::SettingsBackend seed(file);
        for (int i = 0; i < 200; ++i)
            seed.setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"),
                          QStringLiteral("k%1").arg(i), QStringLiteral("0"));
    }
    for (int round = 0; round < 5; ++round) {
        // The child rewrites all 200 keys with a rising number in an endless loop, so only SIGKILL
        // stops it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SettingsBackend writer(file);
            for (int n = 1;; ++n) {
                // Each Batch groups one round of 200 setValue calls; if a round reached the file
                // only in part, the keys would hold two different numbers.
                platform::SettingsBackend::Batch batch(writer);
                for (int i = 0; i < 200; ++i)
                    writer.setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"),
                                    QStringLiteral("k%1").arg(i), QString::number(n));
            }
        }
        // The wait grows by 7 ms a round, from 20 ms up to 48 ms, so the kill lands at different
        // points of a write.
        usleep(20000 + round * 7000);
        kill(child, SIGKILL);
        // waitpid reaps the child, so nothing is still writing the file when it is read.
        waitpid(child, nullptr, 0);

        platform::SettingsBackend reader(file);
        const auto values = reader.values(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"));
        // All 200 keys must be present and share the first key's value, whichever round wrote
        // them.
        ASSERT_EQ(values.size(), 200);
        for (const auto& v : values)
            EXPECT_EQ(v.second, values.first().second) << "a torn write";
    }
}

// What a killed save left beside the store goes when the store is read; a
// copy that may still be written (another session's save) stays.
TEST(SettingsStore, AKilledSavesCopyIsRemovedWhenTheStoreIsRead) {
    test::TestEnv env;
    env.settings().setValue(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"), QStringLiteral("k"),
                            QStringLiteral("1"));
    const QString folder = QFileInfo(env.settingsFile()).absolutePath() + QStringLiteral("/");
    // This copy's modification time is set an hour back so that it counts as left by a killed
    // save; the other one was just written and counts as a save still under way.
    const QString stale = folder + QStringLiteral(".settings.reg.9q2k1.tmp");
    const QString fresh = folder + QStringLiteral(".settings.reg.7bx0.tmp");
    for (const QString& path : {stale, fresh}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("part");
        f.flush();
        if (path == stale)
            f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }
    // Reloading is what clears the old copy; the recent one stays and the value is still read from
    // the real file.
    env.settings().reload();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    EXPECT_EQ(env.settings()
                  .value(platform::kCurrentUserRoot, QStringLiteral("Software\\K\\S"), QStringLiteral("k"))
                  .value_or(QString()),
              QStringLiteral("1"));
}

} // namespace
} // namespace rupa

#include "platform/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace rupa {
namespace {

using platform::FileFaults;
using platform::FileOp;

// The exact start of a good file: a version line, a blank line and the data section's header. The
// cases append key lines to it.
const QByteArray kDataHeader = "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data]\n";

// Writes raw bytes, making any missing folders, so a test can plant any content, valid or not,
// before the store reads it.
void writeSettingsFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives empty bytes, so a missing file compares equal to an empty
// one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A damaged store is not a new user: its bytes are kept aside before
// anything rewrites it, every line that still parses is used, and the user
// is told once.
TEST(SettingsStore, ADamagedFileIsKeptAsideAndWhatParsesIsUsed) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString userName; // what can still be read
        bool earlierCopy; // a ".broken" from before is there
    };
    // The cases end in different ways: cut inside a value, cut inside a key name, binary bytes
    // with a NUL, nothing at all, or key lines with no version header.
    const Case cases[] = {
        {"cut off", kDataHeader + "\"UserName\"=\"hanako\"\n\"Name\"=\"\xE3\x83\x9F", "hanako", false},
        {"cut off, earlier copy", kDataHeader + "\"UserName\"=\"hanako\"\n\"Na", "hanako", true},
        {"binary", QByteArray("\x00\x01\xFF\xFE\x7F garbage\n\x00\"UserName\"=", 26), QString(), false},
        {"empty", QByteArray(), QString(), false},
        {"no header", "[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data]\n\"UserName\"=\"taro\"\n", "taro",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEnv env;
        const QString file = env.settingsFile();
        writeSettingsFile(file, c.bytes);
        if (c.earlierCopy)
            writeSettingsFile(file + QStringLiteral(".broken"), "older");
        // With a .broken file already present, the copy goes to .broken1 and leaves the older copy
        // untouched.
        const QString kept = file + (c.earlierCopy ? QStringLiteral(".broken1") : QStringLiteral(".broken"));

        // The first read already sees every line that still parses; in the binary and empty cases
        // no UserName survives.
        EXPECT_EQ(dataSetting(QStringLiteral("UserName")), c.userName);
        EXPECT_EQ(fileBytes(kept), c.bytes);
        EXPECT_TRUE(QFileInfo(kept).isFile());
        // Exactly one message is shown, and it names the kept copy's path.
        ASSERT_EQ(env.box().texts().size(), 1);
        EXPECT_TRUE(env.box().texts().first().contains(kept)) << env.box().texts().first().toStdString();

        // Two further saves rewrite the file but must not add a second message.
        EXPECT_TRUE(saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1")));
        EXPECT_TRUE(saveDataSetting(QStringLiteral("Gengou"), QStringLiteral("0")));
        EXPECT_EQ(env.box().texts().size(), 1) << "told once";
        if (c.earlierCopy) {
            EXPECT_EQ(fileBytes(file + QStringLiteral(".broken")), QByteArray("older"));
        }
        // A fresh backend on the rewritten file reads the surviving UserName, or none, and raises
        // no new message.
        platform::SettingsBackend fresh(file);
        EXPECT_EQ(fresh.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data"),
                              QStringLiteral("UserName")),
                  c.userName.isEmpty() ? std::nullopt : std::optional<QString>(c.userName));
        EXPECT_EQ(env.box().texts().size(), 1) << "the rewritten file reads cleanly";
    }
}

// A store that cannot be read at all (a folder in its place, a permission or
// I/O error) runs in memory: nothing is written over it, told once.
TEST(SettingsStore, AFileThatCannotBeReadIsNeverWritten) {
    struct Case {
        const char* what;
        FileOp op;
        int error;
    };
    // A folder at the file's path needs no injected fault; the other cases fail the first open or
    // the first read with the given errno.
    const Case cases[] = {{"folder", FileOp::Open, 0},
                          {"no permission", FileOp::Open, EACCES},
                          {"I/O error", FileOp::Read, EIO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEnv env;
        const QString file = env.settingsFile();
        const QByteArray original = kDataHeader + "\"UserName\"=\"hanako\"\n";
        if (c.error == 0)
            QDir().mkpath(file);
        else
            writeSettingsFile(file, original);
        platform::ScopedFileFaults faults;
        if (c.error != 0)
            FileFaults::failAt(c.op, 1, c.error);

        // Reads give nothing and saves report failure, yet each saved value is kept in memory, so
        // the next read sees it.
        EXPECT_EQ(dataSetting(QStringLiteral("UserName")), QString());
        EXPECT_FALSE(saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro")));
        EXPECT_FALSE(saveDataSetting(QStringLiteral("CalView"), QStringLiteral("1")));
        EXPECT_EQ(dataSetting(QStringLiteral("UserName")), QStringLiteral("taro")) << "kept in memory";
        // canSave is false once the file could not be read.
        EXPECT_FALSE(env.settings().canSave());
        ASSERT_EQ(env.box().texts().size(), 1);
        EXPECT_TRUE(env.box().texts().first().contains(QStringLiteral("設定を保存できません")));
        // The message names the cause; in the folder case it describes EISDIR even though no fault
        // was injected.
        EXPECT_TRUE(
            env.box().texts().first().contains(platform::describeFileError(c.error == 0 ? EISDIR : c.error)));
        // What is on disk is left as it was, and no .broken copy is made.
        if (c.error == 0) {
            EXPECT_TRUE(QFileInfo(file).isDir());
        } else {
            EXPECT_EQ(fileBytes(file), original);
        }
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".broken")));
    }
}

// A full disk while saving keeps the old file, says so once, and the values
// changed meanwhile go out with the first write that succeeds.
TEST(SettingsStore, AFailedSaveKeepsTheOldFileAndIsToldOnce) {
    test::TestEnv env;
    // A first good save gives a file to compare against later.
    ASSERT_TRUE(saveDataSetting(QStringLiteral("A"), QStringLiteral("1")));
    const QByteArray before = fileBytes(env.settingsFile());
    platform::ScopedFileFaults faults;
    FileFaults::failAt(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(saveDataSetting(QStringLiteral("B"), QStringLiteral("2")));
    // failAt is called again so that the second save also meets a full disk.
    FileFaults::failAt(FileOp::Write, 1, ENOSPC);
    EXPECT_FALSE(saveDataSetting(QStringLiteral("C"), QStringLiteral("3")));
    // The file keeps its old bytes, and no temporary file remains beside it.
    EXPECT_EQ(fileBytes(env.settingsFile()), before);
    EXPECT_EQ(QDir(QFileInfo(env.settingsFile()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.reg")})
        << "no temporary file is left behind";
    // Two failed saves produce one message, which opens with the save failure and names the full
    // disk.
    ASSERT_EQ(env.box().texts().size(), 1);
    EXPECT_TRUE(env.box().texts().first().startsWith(QStringLiteral("設定を保存できませんでした。")));
    EXPECT_TRUE(env.box().texts().first().contains(QStringLiteral("ディスクの空きがありません")));

    FileFaults::clear();
    // With the faults cleared, the next save writes A, B, C and D together, so all four keys read
    // back from the file.
    EXPECT_TRUE(saveDataSetting(QStringLiteral("D"), QStringLiteral("4")));
    platform::SettingsBackend fresh(env.settingsFile());
    EXPECT_EQ(fresh.values(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\Data")).size(),
              4);
}

// A line whose bytes are not UTF-8 (written by another tool) comes back byte
// for byte after writes of other keys; only writing that key replaces it.
TEST(SettingsStore, UndecodableLinesKeepTheirBytes) {
    test::TestEnv env;
    // The quoted value holds bytes that are not valid UTF-8.
    const QByteArray odd = "\"Odd\"=\"\xFF\xFE caf\xE9\"\n";
    writeSettingsFile(env.settingsFile(), kDataHeader + odd + "\"Name\"=\"a\"\n");
    // Saving another key rewrites the file around the odd line, whose bytes come back unchanged
    // and in their place.
    ASSERT_TRUE(saveDataSetting(QStringLiteral("Name"), QStringLiteral("b")));
    EXPECT_EQ(fileBytes(env.settingsFile()), kDataHeader + odd + "\"Name\"=\"b\"\n");
    EXPECT_TRUE(env.box().texts().isEmpty()) << "not damage";
    // Writing Odd itself replaces the line with the new value and keeps it ahead of Name.
    ASSERT_TRUE(saveDataSetting(QStringLiteral("Odd"), QStringLiteral("x")));
    EXPECT_EQ(fileBytes(env.settingsFile()), kDataHeader + "\"Odd\"=\"x\"\n\"Name\"=\"b\"\n");
}

// A hand-edited file that names a key twice: both sections are one key, read
// the same before and after the next save (found by the settings fuzzer).
TEST(SettingsStore, AKeyNamedTwiceIsOneKey) {
    test::TestEnv env;
    // The file names one key twice, differing only in case, with no blank line after the version
    // line.
    writeSettingsFile(env.settingsFile(),
                      "Rupa settings 1\n[HKEY_CURRENT_USER\\X]\n[hkey_current_user\\x]\n\"a\"=\"b\"\n");
    const auto read = [] {
        return platform::settingsBackend().value(platform::kCurrentUserRoot, QStringLiteral("x"),
                                                 QStringLiteral("a"));
    };
    EXPECT_EQ(read(), QStringLiteral("b"));
    // Saving an unrelated key rewrites the file; afterwards the key named twice must still give b,
    // both to a new backend and to the one in use.
    ASSERT_TRUE(platform::settingsBackend().setValue(platform::kCurrentUserRoot, QStringLiteral("Y"),
                                                     QStringLiteral("c"), QStringLiteral("d")));
    platform::SettingsBackend reloaded(env.settingsFile());
    EXPECT_EQ(reloaded.value(platform::kCurrentUserRoot, QStringLiteral("X"), QStringLiteral("a")),
              QStringLiteral("b"));
    EXPECT_EQ(read(), QStringLiteral("b"));
}

} // namespace
} // namespace rupa
