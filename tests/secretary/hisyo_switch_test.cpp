/*
 * These tests cover the secretary list and switching between users. readHisyoList parses
 * "user.dat" as CP932 entries separated by blank lines, the second line of each naming a user
 * folder, and writeHisyoList writes every kept entry back with CR LF. planHisyoChange takes a user
 * name to switch to, or an empty name for a hire. swapUserSettings carries the plan out around an
 * introduction callback, saving the leaving user's settings to a rupa.dat in that user's folder.
 * deleteUserFolder removes a user's files, and the last test kills a child process at every file
 * replacement to show that each step leaves one whole user on disk.
 */
#include "secretary/hisyo_switch.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "app/user_snapshot.h"
#include "platform/file_io.h"
#include "secretary/intro_logic.h"
#include "secretary/users.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

// The whole file is read, or an empty array is returned if it cannot be opened.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The store's section "Data" as pairs, for comparing whole users.
SettingPairs dataSection() {
    // Compared whole, the pairs show both the keys a user holds and their order.
    return GetAllSettings(kAppKey, kSectionData);
}

TEST(HisyoList, ReadsAHandEditedFile) {
    struct Case {
        const char* name;
        const char* file;
        QStringList userNames; // usable entries, in order
        int entries;           // entries kept for rewriting
    };
    // Each file is CP932 text. An entry runs to a blank line: its first line is a caption, its
    // second the user folder, and a third line is optional. Leading, repeated and trailing blank
    // lines add no entries.
    const Case cases[] = {
        {"plain", "ルルモ\r\ntaro\r\n\r\nテスト\r\nhana\r\nface.bmp\r\n", {"taro", "hana"}, 2},
        {"blank lines between and after",
         "\r\nルルモ\r\ntaro\r\n\r\n\r\n\r\nテスト\r\nhana\r\n\r\n\r\n",
         {"taro", "hana"},
         2},
        {"last entry cut short, LF only", "ルルモ\ntaro\n\nテスト\nhana", {"taro", "hana"}, 2},
        {"a name that is no folder name is kept but not offered",
         "a\r\n..\r\n\r\nb\r\nhana\r\n\r\n",
         {"hana"},
         2},
        {"a folder held twice is offered once", "a\r\nTaro\r\n\r\nb\r\nｔａｒｏ\r\n\r\n", {"Taro"}, 2},
    };
    // Each case gets a fresh environment, so it reads only its own file.
    for (const Case& c : cases) {
        test::TestEnv env;
        env.writeFile(QStringLiteral("user.dat"), test::cp932(c.file));
        const HisyoList list = readHisyoList();
        QStringList got;
        for (const HisyoEntry& e : list.usable())
            got << e.userName;
        EXPECT_EQ(got, c.userNames) << c.name;
        EXPECT_EQ(int(list.entries.size()), c.entries) << c.name;
        EXPECT_TRUE(list.fileFound);
    }
}

TEST(HisyoList, MissingFileOrFolderReadsEmptyAndWritingKeepsEveryEntry) {
    test::TestEnv env;
    // A program folder that does not exist gives no file found and no entries, not an error.
    gProgramFolder = env.programFolder() + QStringLiteral("gone/");
    EXPECT_FALSE(readHisyoList().fileFound);
    EXPECT_TRUE(readHisyoList().entries.empty());
    gProgramFolder = env.programFolder();

    // This LF file holds an entry whose user name "../etc" is no folder name.
    env.writeFile(QStringLiteral("user.dat"), test::cp932("ルルモ\ntaro\n\nx\n../etc\n\n"));
    const HisyoList list = readHisyoList();
    ASSERT_TRUE(writeHisyoList(list));
    // The file is rewritten with CR LF and keeps every entry, the unusable one included.
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")),
              test::cp932("ルルモ\r\ntaro\r\n\r\nx\r\n../etc\r\n\r\n"));
}

TEST(HisyoList, ElevenEntriesAreAllShownButNoMoreAreHired) {
    test::TestEnv env;
    QByteArray file;
    for (int i = 0; i < 11; ++i)
        file += "name" + QByteArray::number(i) + "\r\nuser" + QByteArray::number(i) + "\r\n\r\n";
    env.writeFile(QStringLiteral("user.dat"), file);
    EXPECT_EQ(readHisyoList().usable().size(), 11u);
    // An empty user name plans a hire; with eleven entries listed, it is refused.
    const HisyoChangePlan plan = planHisyoChange(QString(), QStringLiteral("ルルモ"), QString());
    EXPECT_EQ(plan.refusedMessage, kTooManyHisyos);
    // Carrying out the refused plan fails and leaves the file unchanged byte for byte.
    EXPECT_EQ(swapUserSettings(plan, [] { return true; }).outcome, SwapOutcome::Failed);
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")), file);
}

TEST(HisyoList, UserNamesFoldCaseAndWidth) {
    // Full-width letters fold to ASCII and case is ignored; half-width katakana matches
    // full-width.
    EXPECT_TRUE(sameUserName(QStringLiteral("Taro"), QStringLiteral("ｔａｒｏ")));
    EXPECT_TRUE(sameUserName(QStringLiteral("ﾀﾛｳ"), QStringLiteral("タロウ")));
    EXPECT_FALSE(sameUserName(QStringLiteral("taro"), QStringLiteral("tarou")));
    test::TestEnv env;
    QDir().mkpath(env.programFolder() + QStringLiteral("Hana"));
    // A full-width upper-case name returns the folder's own spelling; an unknown name returns an
    // empty string.
    EXPECT_EQ(existingUserSpelling(QStringLiteral("ＨＡＮＡ"), {}), QStringLiteral("Hana"));
    EXPECT_EQ(existingUserSpelling(QStringLiteral("jiro"), {}), QString());
}

TEST(FireHisyo, RemovesFilesButNotSubFoldersLinksOrTheUserInUse) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    env.writeFile(QStringLiteral("hana/Schedule.his"), "x");
    env.writeFile(QStringLiteral("hana/rupa.dat"), "x");
    env.writeFile(QStringLiteral("hana/BackUp/Schedule.his.1"), "x");
    env.writeFile(QStringLiteral("outside.txt"), "keep");
    QFile::link(env.programFolder() + QStringLiteral("outside.txt"),
                env.programFolder() + QStringLiteral("hana/link.txt"));
    // The two plain files are removed. The BackUp sub-folder is left, so the folder itself stays,
    // and the linked file outside keeps its contents.
    const FireResult fired = deleteUserFolder(QStringLiteral("hana"));
    EXPECT_FALSE(fired.refused);
    EXPECT_EQ(fired.filesRemoved, 2);
    EXPECT_FALSE(fired.folderRemoved);
    EXPECT_TRUE(QFileInfo::exists(env.programFolder() + QStringLiteral("hana/BackUp/Schedule.his.1")));
    EXPECT_EQ(env.readFile(QStringLiteral("outside.txt")), "keep");

    env.writeFile(QStringLiteral("jiro/Schedule.his"), "x");
    // A folder holding only plain files is removed whole.
    EXPECT_TRUE(deleteUserFolder(QStringLiteral("jiro")).folderRemoved);
    EXPECT_FALSE(QFileInfo::exists(env.programFolder() + QStringLiteral("jiro")));

    env.writeFile(QStringLiteral("taro/Schedule.his"), "mine");
    env.writeFile(QStringLiteral("elsewhere/Schedule.his"), "theirs");
    QFile::link(env.programFolder() + QStringLiteral("elsewhere"),
                env.programFolder() + QStringLiteral("link"));
    // Each of these is refused: the user in use under any width or case, a parent name, a path, a
    // link to a folder, and a folder that does not exist.
    for (const QString& refused : {QStringLiteral("taro"), QStringLiteral("ＴＡＲＯ"), QStringLiteral(".."),
                                   QStringLiteral("a/b"), QStringLiteral("link"), QStringLiteral("nobody")})
        EXPECT_TRUE(deleteUserFolder(refused).refused) << refused.toStdString();
    EXPECT_EQ(env.readFile(QStringLiteral("taro/Schedule.his")), "mine");
    EXPECT_EQ(env.readFile(QStringLiteral("elsewhere/Schedule.his")), "theirs");
}

TEST(LoadHisyoSetting, RestoresTheSnapshotOrStartsAnEmptyUser) {
    test::TestEnv env;
    // rupa.dat holds alternating key and value lines.
    env.writeFile(QStringLiteral("hana/rupa.dat"), test::cp932("Name\r\nテスト\r\nCalView\r\n 1, 2\r\n"));
    LoadHisyoSetting(QStringLiteral("hana"));
    EXPECT_EQ(gUserName, QStringLiteral("hana"));
    // The pairs are loaded in file order, and DataChanged is set to Done after them.
    EXPECT_EQ(dataSection(),
              (SettingPairs{{"Name", "テスト"}, {"CalView", " 1, 2"}, {"DataChanged", "Done"}}));

    DeleteSection(kAppKey, kSectionData);
    QDir().mkpath(env.programFolder() + QStringLiteral("jiro"));
    // A folder without rupa.dat starts the user with just UserName and CalTop.
    LoadHisyoSetting(QStringLiteral("jiro"));
    EXPECT_EQ(dataSection(), (SettingPairs{{"UserName", "jiro"}, {"CalTop", "Clear"}}));
}

// The user in use with a few settings and a data file, as the program leaves them.
void setUpUser(test::TestEnv& env, const QString& name, const QString& caption) {
    env.useUser(name);
    saveDataSetting(QStringLiteral("UserName"), name);
    saveDataSetting(QStringLiteral("Name"), caption);
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral("120"));
}

TEST(SwapUser, HiringWithoutAListWritesBothSecretariesAndSwitchingBackRestores) {
    test::TestEnv env;
    setUpUser(env, QStringLiteral("taro"), QStringLiteral("ルルモ"));
    const SettingPairs taro = dataSection();

    // An empty user name with a caption plans a hire, and face.ico is carried into the leaving
    // user's entry.
    const HisyoChangePlan hire =
        planHisyoChange(QString(), QStringLiteral("ルルモ"), QStringLiteral("face.ico"));
    ASSERT_TRUE(hire.refusedMessage.isEmpty());
    // The callback stands in for the introduction: completeIntroduction names the new user hana,
    // and returning true lets the swap go on.
    const SwapResult hired = swapUserSettings(hire, [] {
        completeIntroduction(QStringLiteral("hana"));
        return true;
    });
    EXPECT_EQ(hired.outcome, SwapOutcome::Swapped);
    // With no user.dat present, the hire writes both entries: first the leaving user's caption,
    // name and face.ico, then the new user's.
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")),
              test::cp932("ルルモ\r\ntaro\r\nface.ico\r\nテスト\r\nhana\r\n\r\n"));
    // Nothing of the leaving user is left in the new user's settings.
    EXPECT_EQ(dataSection(), (SettingPairs{{"Name", "テスト"},
                                           {"CalView", "True"},
                                           {"UserName", "hana"},
                                           {"CalTop", "Clear"},
                                           {"UseItiran", "False"}}));
    // The new user is made the user in use by hand before switching back.
    QDir().mkpath(env.programFolder() + QStringLiteral("hana"));
    gUserName = QStringLiteral("hana");

    // A user name plans a switch, and the switch goes through with an empty callback.
    EXPECT_EQ(swapUserSettings(planHisyoChange(QStringLiteral("taro"), QString(), QString()), {}).outcome,
              SwapOutcome::Swapped);
    SettingPairs back = dataSection();
    ASSERT_FALSE(back.isEmpty());
    // Switching back adds DataChanged = Done at the end; with that taken off, the settings match
    // taro's from before the hire.
    EXPECT_EQ(back.takeLast(), (QPair<QString, QString>{"DataChanged", "Done"}));
    EXPECT_EQ(back, taro);
    EXPECT_EQ(gUserName, QStringLiteral("taro"));
    // Leaving hana saved her settings to her folder's rupa.dat.
    EXPECT_TRUE(QFileInfo::exists(env.programFolder() + QStringLiteral("hana/rupa.dat")));
}

TEST(SwapUser, ACancelledOrFailedHireLeavesTheUserInUse) {
    test::TestEnv env;
    setUpUser(env, QStringLiteral("taro"), QStringLiteral("ルルモ"));
    env.writeFile(QStringLiteral("user.dat"), test::cp932("ルルモ\r\ntaro\r\n\r\n"));
    // The store's bytes are kept to show that a failed hire leaves it untouched.
    const QByteArray store = bytesOf(env.settingsFile());
    const SettingPairs taro = dataSection();
    const HisyoChangePlan hire = planHisyoChange(QString(), QStringLiteral("ルルモ"), QString());

    // A callback returning false cancels the hire, and nothing changes.
    EXPECT_EQ(swapUserSettings(hire, [] { return false; }).outcome, SwapOutcome::Cancelled);
    EXPECT_EQ(dataSection(), taro);
    EXPECT_EQ(gUserName, QStringLiteral("taro"));

    // "user.dat" cannot be replaced: the hire is undone.
    platform::ScopedFileFaults faults;
    const SwapResult failed = swapUserSettings(hire, [] {
        completeIntroduction(QStringLiteral("hana"));
        // The first rename after this call fails with ENOSPC, after the introduction has already
        // run.
        platform::FileFaults::failAt(platform::FileOp::Rename, 1, ENOSPC);
        return true;
    });
    EXPECT_EQ(failed.outcome, SwapOutcome::Failed);
    EXPECT_FALSE(failed.message.isEmpty());
    // The settings, user.dat and the store's bytes are all back as before.
    EXPECT_EQ(dataSection(), taro);
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")), test::cp932("ルルモ\r\ntaro\r\n\r\n"));
    EXPECT_EQ(bytesOf(env.settingsFile()), store);
}

TEST(SwapUser, HiringAListedUsersNameListsThemOnce) {
    test::TestEnv env;
    setUpUser(env, QStringLiteral("taro"), QStringLiteral("ルルモ"));
    const QByteArray list = test::cp932("ルルモ\r\ntaro\r\n\r\nテスト\r\nHana\r\n\r\n");
    env.writeFile(QStringLiteral("user.dat"), list);
    env.writeFile(QStringLiteral("Hana/rupa.dat"), test::cp932("UserName\r\nHana\r\nName\r\nミナ\r\n"));
    const SwapResult r =
        swapUserSettings(planHisyoChange(QString(), QStringLiteral("ルルモ"), QString()), [] {
            // This is a full-width spelling of a listed folder's name, so the hire is taken as
            // that user.
            completeIntroduction(QStringLiteral("ｈａｎａ"));
            return true;
        });
    EXPECT_EQ(r.outcome, SwapOutcome::Swapped);
    // Hana is already listed, so user.dat is unchanged.
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")), list);
    // The folder's own spelling is used, and the name comes from its rupa.dat.
    EXPECT_EQ(dataSetting(QStringLiteral("UserName")), QStringLiteral("Hana"));
    EXPECT_EQ(dataSetting(QStringLiteral("Name")), QStringLiteral("ミナ"));
}

// The program killed before each replacement of a file during a switch and
// during a hire (a child process ends itself there) leaves the disk holding
// one whole user: the settings store names the old one with his settings or
// the new one with hers, and a hired user is in "user.dat" once she is in use.
TEST(SwapUser, AKillAtAnyStepLeavesOneWholeUser) {
    struct Case {
        const char* name;
        bool hiring;
    };
    // The same check runs for a switch to hana and for a hire that introduces hana.
    for (const Case c : {Case{"switch", false}, Case{"hire", true}}) {
        const auto setUp = [](test::TestEnv& env) {
            setUpUser(env, QStringLiteral("taro"), QStringLiteral("ルルモ"));
            env.writeFile(QStringLiteral("hana/rupa.dat"),
                          test::cp932("UserName\r\nhana\r\nName\r\nミナ\r\n"));
        };
        const auto run = [&] {
            const HisyoChangePlan plan = planHisyoChange(c.hiring ? QString() : QStringLiteral("hana"),
                                                         QStringLiteral("ルルモ"), QString());
            swapUserSettings(plan, [] {
                completeIntroduction(QStringLiteral("hana"));
                return true;
            });
        };
        // A first run with the fault counter on counts the renames the whole change makes.
        int renames = 0;
        {
            test::TestEnv env;
            setUp(env);
            platform::ScopedFileFaults faults;
            run();
            renames = platform::FileFaults::calls(platform::FileOp::Rename);
        }
        ASSERT_GE(renames, 2) << c.name;
        // n runs one past the count, so the last child never meets its nth rename and finishes the
        // change.
        for (int n = 1; n <= renames + 1; ++n) {
            test::TestEnv env;
            setUp(env);
            // Each try runs in a forked child so it can die through _exit at the chosen rename,
            // skipping all cleanup. The parent then reads what reached the disk.
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                int seen = 0;
                // The child clears any faults it may have inherited and hooks every file
                // operation.
                platform::FileFaults::clear();
                platform::FileFaults::setHook([&](platform::FileOp op) {
                    if (op == platform::FileOp::Rename && ++seen == n)
                        _exit(0);
                });
                run();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            // The store file is read directly from disk rather than through the parent's settings
            // in memory.
            platform::SettingsBackend disk(env.settingsFile());
            const QString data = QStringLiteral("Software\\Kelpo\\Rupa\\Data");
            const auto value = [&](const char* key) {
                return disk.value(platform::kCurrentUserRoot, data, QLatin1String(key)).value_or(QString());
            };
            // Old means taro's three settings are all intact.
            const bool old = value("UserName") == QStringLiteral("taro") &&
                             value("Name") == QStringLiteral("ルルモ") &&
                             value("CalLeft") == QStringLiteral("120");
            // Fresh means hana with her own name and none of taro's CalLeft.
            const bool fresh = value("UserName") == QStringLiteral("hana") &&
                               value("Name") == QStringLiteral("ミナ") && value("CalLeft").isEmpty();
            EXPECT_TRUE(old || fresh) << c.name << " killed before write " << n;
            // After a hire, a new user who is in use must already be listed.
            if (fresh && c.hiring)
                EXPECT_TRUE(readHisyoList().find(QStringLiteral("hana")))
                    << c.name << " killed before write " << n;
            if (n == renames + 1)
                EXPECT_TRUE(fresh) << c.name << " completed";
        }
    }
}

} // namespace
} // namespace rupa
