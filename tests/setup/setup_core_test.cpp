// The setup program's logic: reading its information file, the folder page's
// checks, the copy steps and the removal, on a private home.
#include "platform/single_instance.h"
#include "setup/cp932_text.h"
#include "setup/installer.h"
#include "setup/remover.h"
#include "setup/settings_file.h"
#include "setup/setup_info.h"
#include "setup_fixture.h"

#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <unistd.h>

using namespace setup;
using namespace setup::test;

TEST(SetupText, ScanStepsOverDoubleByteCharacters) {
    // 表 is 0x95 0x5C: its trail byte is a backslash that must not split the path.
    const QByteArray path = "doc\\\x95\x5c,x\\y";
    // findSingleByte finds an ASCII byte but steps over two-byte CP932 characters. Here bytes 3
    // and 8 are backslashes, bytes 4 and 5 form one character whose trail byte is also a
    // backslash, and byte 6 is the comma, so a search from 4 skips 5 and finds 8.
    EXPECT_EQ(findSingleByte(path, '\\'), 3);
    EXPECT_EQ(findSingleByte(path, '\\', 4), 8);
    EXPECT_EQ(findSingleByte(path, ','), 6);
    // withSlashes changes only the two real separators; the trail byte at 5 stays.
    EXPECT_EQ(withSlashes(path), QByteArray("doc/\x95\x5c,x/y"));
    EXPECT_EQ(fromCp932(withSlashes(path)), QStringLiteral("doc/表,x/y"));
    // A cut never leaves half a character.
    EXPECT_EQ(cutBytes("ab\x95\x5c", 3), QByteArray("ab"));
    EXPECT_EQ(cutBytes("ab\x95\x5c", 4), QByteArray("ab\x95\x5c"));
}

TEST(SetupInfo, ReadsSectionsAndStopsAtTheFirstGap) {
    // Section and key names match without regard to case, spaces around = are dropped, quotes
    // around Open go and backslashes become slashes. Numbered entries are read from 1 until the
    // first missing or unusable number: Install stops at the missing 3, so 4=never is not read,
    // and Group stops at 3=broken, so 4=After is not read.
    const QByteArray inf =
        "[install]\r\ntitle = Demo\r\nFOLDER=DemoApp\r\nTSR=1x\r\nOpen=\"doc\\readme.txt\"\r\n"
        "1=app\r\n2=src\\readme.txt,doc\\readme.txt\r\n4=never\r\n"
        "[Group]\r\n1=Demo,app\r\n2=Demo\x82\xcc\x8d\xed\x8f\x9c,setup,/r\r\n3=broken\r\n"
        "4=After,app\r\n[Reg]\r\n1=HKEY_CURRENT_USER\\Software\\Demo\r\n";
    const std::optional<SetupInfo> info = parseSetupInfo(inf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, QStringLiteral("Demo"));
    EXPECT_EQ(info->folder, QStringLiteral("DemoApp"));
    // TSR=1x counts as resident.
    EXPECT_TRUE(info->resident);
    EXPECT_EQ(info->open, QStringLiteral("doc/readme.txt"));
    ASSERT_EQ(info->install.size(), 2);
    EXPECT_EQ(info->install[0].destination, QStringLiteral("app"));
    EXPECT_EQ(info->install[1].source, QStringLiteral("src/readme.txt"));
    EXPECT_EQ(info->install[1].destination, QStringLiteral("doc/readme.txt"));
    ASSERT_EQ(info->group.size(), 2);
    // The CP932 title bytes come back as Unicode text.
    EXPECT_EQ(info->group[1].title, QStringLiteral("Demoの削除"));
    EXPECT_EQ(info->group[1].target, QStringLiteral("setup"));
    EXPECT_EQ(info->group[1].arguments, QStringLiteral("/r"));
    ASSERT_EQ(info->reg.size(), 1);

    // A file without a Folder key, and an empty file, give no information at all.
    EXPECT_FALSE(parseSetupInfo("[Install]\r\nTitle=Demo\r\n"));
    EXPECT_FALSE(parseSetupInfo(""));
    // A 120-character title is cut to 99.
    EXPECT_EQ(parseSetupInfo("[Install]\r\nTitle=" + QByteArray(120, 'a') + "\r\nFolder=f\r\n")->title.size(),
              99);
}

TEST(SetupInfo, NamesAndPreviousFolder) {
    // The last extension is replaced by INF in capitals; a name without one gets .INF appended.
    EXPECT_EQ(infNameFor(QStringLiteral("SETUP.EXE")), QStringLiteral("SETUP.INF"));
    EXPECT_EQ(infNameFor(QStringLiteral("setup")), QStringLiteral("setup.INF"));
    // A quoted program path keeps its spaces; the folder is everything up to and including the
    // last slash before the program name.
    EXPECT_EQ(folderFromUninstallString(QStringLiteral("\"/home/a b/My App/setup\" /r")),
              QStringLiteral("/home/a b/My App/"));
    // Unquoted, the path ends at the first space.
    EXPECT_EQ(folderFromUninstallString(QStringLiteral("/opt/app/setup /r")), QStringLiteral("/opt/app/"));
    EXPECT_EQ(folderFromUninstallString(QString()), QString());
}

TEST(SettingsFile, ChangesOnlyTheKeysItTouches) {
    TempHome home;
    const QString path = home.root + QStringLiteral("/settings.reg");
    const QByteArray before =
        "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data]\n"
        "\"Name\"=\"\\\"q\\\" \xe3\x81\x82\"\n\n[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\O_Data]\n"
        "\"Path\"=\"/x/\"\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"1\"\n";
    writeFile(path, before);
    SettingsFile store(path);
    // Value names match without regard to case, so name finds Name, and escaped quotes and UTF-8
    // text are decoded.
    EXPECT_EQ(
        store.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data"), QStringLiteral("name")),
        QStringLiteral("\"q\" あ"));
    // A key that did not exist is created, and the change reaches the disk at once, as a fresh
    // SettingsFile on the same path reads it.
    ASSERT_TRUE(store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\U\\Demo"), QStringLiteral("A"),
                               QStringLiteral("\"x\\y\" /r")));
    EXPECT_EQ(SettingsFile(path).value(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\U\\Demo"),
                                       QStringLiteral("A")),
              QStringLiteral("\"x\\y\" /r"));
    // Recursive and without regard to case: both Rupa keys go, the other stays.
    ASSERT_TRUE(store.deleteTree(QStringLiteral("HKEY_CURRENT_USER\\software\\kelpo\\RUPA")));
    const QByteArray after = readFile(path);
    EXPECT_FALSE(after.contains("Kelpo"));
    EXPECT_TRUE(after.contains("[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"1\"\n"));
    // Written back, the backslash is doubled and each quote is escaped.
    EXPECT_TRUE(after.contains("\"A\"=\"\\\"x\\\\y\\\" /r\"\n"));

    // A file that is not a whole store is left as it is.
    writeFile(path, "Rupa settings 1\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b");
    // The file ends inside a quoted value; setValue reports failure and writes nothing.
    SettingsFile cut(path);
    EXPECT_FALSE(
        cut.setValue(QStringLiteral("HKEY_CURRENT_USER\\Y"), QStringLiteral("n"), QStringLiteral("v")));
    EXPECT_EQ(readFile(path), QByteArray("Rupa settings 1\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"b"));
}

TEST(FolderPage, PathChecksAndFreeSpace) {
    // Surrounding spaces go, .. is resolved and a trailing slash is added.
    EXPECT_EQ(installDirFromText(QStringLiteral(" /home/u/../u/App ")), QStringLiteral("/home/u/App/"));
    EXPECT_EQ(installDirProblem(installDirFromText(QStringLiteral("/"))),
              QStringLiteral("ルートディレクトリにはインストールできません。"));
    // /tmp/.. resolves to the root and is refused like /.
    EXPECT_EQ(installDirProblem(installDirFromText(QStringLiteral("/tmp/.."))),
              QStringLiteral("ルートディレクトリにはインストールできません。"));
    // Paths that are not absolute, including ones starting with ~, get the message that mentions
    // ドライブ名.
    EXPECT_TRUE(
        installDirProblem(installDirFromText(QStringLiteral("Soft"))).contains(QStringLiteral("ドライブ名")));
    EXPECT_TRUE(installDirProblem(installDirFromText(QStringLiteral("~/Soft")))
                    .contains(QStringLiteral("ドライブ名")));
    // An empty string means no problem.
    EXPECT_EQ(installDirProblem(QStringLiteral("/opt/Soft/")), QString());

    const quint64 mb = 1024 * 1024;
    // With 4096 as the second argument, 120 MB reaches kFreeTenthLimit and 50 MB falls below it;
    // the question then quotes 50 megabytes.
    EXPECT_GE(freeTenth(120 * mb, 4096), kFreeTenthLimit); // nothing asked
    EXPECT_LT(freeTenth(50 * mb, 4096), kFreeTenthLimit);
    EXPECT_EQ(
        lowSpaceQuestion(freeTenth(50 * mb, 4096)),
        QStringLiteral(
            "指定されたドライブの残り容量が 50メガバイトしかありません。かまわずにインストールしますか？"));
    // With 0 as the second argument, the result is 0.
    EXPECT_EQ(freeTenth(123, 0), 0u);
}

TEST(FolderPage, FolderCreationTellsWhyItFailed) {
    TempHome home;
    ScriptedPrompter prompter;
    const QString blocked = home.root + QStringLiteral("/file");
    writeFile(blocked, "x");
    // A file stands where a parent folder must go, and the one message names that file.
    EXPECT_FALSE(createFolderPath(blocked + QStringLiteral("/App/"), prompter, QStringLiteral("Demo")));
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0],
              blocked + QStringLiteral(" - 同じ名前のファイルが既に存在するのでフォルダが作成できません。"));

    // The test creation leaves the parents and takes the last level away again.
    const QString dir = home.root + QStringLiteral("/a/b/App/");
    EXPECT_TRUE(testFolderCreation(dir, prompter, QStringLiteral("Demo")));
    EXPECT_TRUE(QFileInfo(home.root + QStringLiteral("/a/b")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home.root + QStringLiteral("/a/b/App")));

    // With a/b made read-only for its owner, creating App under it fails, and the message names
    // the path without its trailing slash.
    QFile::setPermissions(home.root + QStringLiteral("/a/b"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(createFolderPath(dir, prompter, QStringLiteral("Demo")));
        EXPECT_EQ(prompter.shown.last(),
                  home.root + QStringLiteral("/a/b/App のフォルダ作成に失敗しました。"));
    }
    // Write access comes back so that a/b can be changed and removed afterwards.
    QFile::setPermissions(home.root + QStringLiteral("/a/b"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

namespace {

// Install stops before 4=never.txt because 3 is missing; the second Reg key is written in lower
// case.
const QString kInf =
    QStringLiteral("[Install]\nTitle=Demo\nFolder=Demo\n1=app\n2=readme.txt,doc\\readme.txt\n"
                   "4=never.txt\n[Group]\n1=Demo,app\n2=Demoの削除,setup,/r\n"
                   "[Reg]\n1=HKEY_CURRENT_USER\\Software\\Demo\n2=hkey_current_user\\Software\\Keep\n");

// The state an installation ran with and the places it wrote to, kept together for checks and a
// later removal.
struct Installed {
    SetupState state;
    Places places;
};

// Builds a product folder holding inf and three named files, prepares a state from its program
// with the temporary home's data folder, and runs each installer step from 0 to lastStep in order
// with the two shortcut flags.
Installed install(TempHome& home, ScriptedPrompter& prompter, const QString& inf = kInf,
                  bool startMenu = true, bool desktop = true) {
    const QString program =
        makeProduct(home.root + QStringLiteral("/source"), inf,
                    {QStringLiteral("app"), QStringLiteral("readme.txt"), QStringLiteral("never.txt")});
    Installed i{*prepareState(program, home.places().dataHome), home.places()};
    Installer installer(i.state, i.places, prompter);
    for (int step = 0; step <= installer.lastStep(); ++step)
        installer.runStep(step, startMenu, desktop);
    return i;
}

} // namespace

TEST(Install, CopiesEntriesAndWritesEntriesAndKeys) {
    TempHome home;
    ScriptedPrompter prompter;
    // A store that already holds a Demo key; installation must keep its value.
    writeFile(home.home + QStringLiteral("/.config/Rupa/settings.reg"),
              "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Demo\\Data]\n\"UserName\"=\"a\"\n");
    const Installed i = install(home, prompter);
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char('\n')).toStdString();
    const QString dir = home.home + QStringLiteral("/.local/share/Demo/");
    EXPECT_EQ(i.state.installDir, dir);
    // Two entries, 1 and 2, since the gap at 3 hides never.txt.
    EXPECT_EQ(i.state.installCount(), 2);
    EXPECT_EQ(readFile(dir + QStringLiteral("doc/readme.txt")), QByteArray("readme.txt\n"));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("never.txt")));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("setup")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("SETUP.INF")));
    // The log lists the setup program and SETUP.INF first, then the entries in order.
    EXPECT_EQ(readLog(dir + QStringLiteral("SETUP.LOG")),
              QStringList({QStringLiteral("setup"), QStringLiteral("SETUP.INF"), QStringLiteral("app"),
                           QStringLiteral("doc/readme.txt")}));

    const ShortcutFiles files = shortcutFiles(i.state.info, i.places);
    // groupEntries[1] is the second Group entry, the removal one, whose program and argument are
    // both quoted.
    const QByteArray removal = readFile(files.groupEntries[1]);
    EXPECT_TRUE(removal.contains("Name=Demoの削除\n")) << removal.toStdString();
    EXPECT_TRUE(removal.contains("Exec=\"" + dir.toUtf8() + "setup\" \"/r\"\n")) << removal.toStdString();
    // The menu file refers to the second group entry by a name ending in -2.
    EXPECT_TRUE(readFile(files.menuFile).contains("<Filename>Demo-2.desktop</Filename>"));
    EXPECT_TRUE(readFile(files.directoryFile).contains("Name=Demo\n"));
    EXPECT_TRUE(readFile(files.desktopEntry).contains("Exec=\"" + dir.toUtf8() + "app\"\n"));
    // Not resident, so no autostart entry.
    EXPECT_FALSE(QFileInfo::exists(files.autostartEntry));
    EXPECT_FALSE(QFileInfo::exists(files.menuEntry));

    // The uninstall entry, beside what the store held; a reinstallation proposes the folder.
    SettingsFile store(i.places.settingsFile);
    // The quoted program path, followed by /r.
    EXPECT_EQ(store.value(kUninstallKey + QStringLiteral("Demo"), QStringLiteral("UninstallString")),
              QLatin1Char('"') + dir + QStringLiteral("setup\" /r"));
    EXPECT_EQ(
        store.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Demo\\Data"), QStringLiteral("UserName")),
        QStringLiteral("a"));
    // This state is prepared before the uninstall string changes; proposePreviousFolder then reads
    // the store and takes the string's folder.
    SetupState again =
        *prepareState(home.root + QStringLiteral("/source/setup"), home.home + QStringLiteral("/x"));
    store.setValue(kUninstallKey + QStringLiteral("Demo"), QStringLiteral("UninstallString"),
                   QStringLiteral("\"/home/some one/Demo/setup\" /r"));
    proposePreviousFolder(again, i.places);
    EXPECT_EQ(again.installDir, QStringLiteral("/home/some one/Demo/"));
}

TEST(Install, ResidentProductGetsOnlyAnAutostartEntry) {
    TempHome home;
    ScriptedPrompter prompter;
    QString inf = kInf;
    // TSR=1 makes the product resident.
    inf.replace(QStringLiteral("Folder=Demo\n"), QStringLiteral("Folder=Demo\nTSR=1\n"));
    const Installed i = install(home, prompter, inf);
    const ShortcutFiles files = shortcutFiles(i.state.info, i.places);
    EXPECT_TRUE(readFile(files.autostartEntry).contains("Exec=\"" + i.state.installDir.toUtf8() + "app\"\n"));
    // A resident product gets neither the group folder nor a desktop entry.
    EXPECT_FALSE(QFileInfo::exists(files.groupFolder));
    EXPECT_FALSE(QFileInfo::exists(files.desktopEntry));
    EXPECT_EQ(
        removalQuestion(i.state.info),
        QStringLiteral(
            "Demoを削除します。まだ常駐している場合は、今すぐ終了させてからOKボタンを押してください。"));
}

TEST(Install, ARunningProgramIsNotWrittenOverAndTheRestGoesOn) {
    TempHome home;
    ScriptedPrompter prompter;
    const QString dir = home.home + QStringLiteral("/.local/share/Demo/");
    QDir().mkpath(dir);
    // The old version still runs from the file the new one would replace.
    ASSERT_TRUE(
        QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), dir + QStringLiteral("app")));
    QProcess old;
    old.start(dir + QStringLiteral("app"), {QStringLiteral("30")});
    ASSERT_TRUE(old.waitForStarted());
    const Installed i = install(home, prompter);
    old.kill();
    old.waitForFinished();
    // Exactly one message, about app; the other file and the uninstall key are still written.
    EXPECT_EQ(prompter.shown, QStringList{dir + QStringLiteral("app は他で使用中のため上書きできません。")});
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("doc/readme.txt")));
    EXPECT_TRUE(SettingsFile(i.places.settingsFile).hasKey(kUninstallKey + QStringLiteral("Demo")));
}

TEST(Removal, AsksForUserFilesDeletesHelpIndexesAndLeavesNothingElse) {
    TempHome home;
    ScriptedPrompter prompter;
    writeFile(home.home + QStringLiteral("/.config/Rupa/settings.reg"),
              "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Demo\\Data]\n\"UserName\"=\"a\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Demo\\Data\\Sub]\n\"x\"=\"1\"\n\n"
              "[HKEY_CURRENT_USER\\Software\\Keep]\n\"k\"=\"1\"\n");
    // Taken before installation and compared with the listing after the second removal.
    const QStringList before = home.listing();
    Installed i = install(home, prompter);
    const QString dir = i.state.installDir;
    writeFile(dir + QStringLiteral("alice/Schedule.his"), "data");
    // A help index, removed without a question, as the check for GID below shows.
    writeFile(dir + QStringLiteral("doc/RUPA.GID"), "index");
    // A link out of the folder: removal takes the link, never what it points to.
    writeFile(home.root + QStringLiteral("/outside/keep.txt"), "keep");
    // A symbolic link inside the install folder that points to a folder outside it.
    QFile::link(home.root + QStringLiteral("/outside"), dir + QStringLiteral("out"));

    // Schedule.his, asked about first, gets No and stays; the link gets Yes.
    prompter.answers = {Answer::No, Answer::Yes};
    Remover remover(i.state, i.places, prompter);
    // Returns false because files remain.
    EXPECT_FALSE(remover.run());
    EXPECT_TRUE(
        prompter.showed(dir + QStringLiteral("alice/Schedule.his - このファイルを削除してもいいですか？")));
    EXPECT_TRUE(prompter.showed(dir + QStringLiteral("out - このファイルを削除してもいいですか？")));
    EXPECT_FALSE(prompter.showed(QStringLiteral("GID")));
    EXPECT_TRUE(prompter.showed(QStringLiteral("Regセクションがおかしいです。")));
    // alice still holds the kept file, so removing the folder fails with a message.
    EXPECT_TRUE(prompter.showed(dir + QStringLiteral("alice - ディレクトリの削除に失敗しました")));
    EXPECT_EQ(readFile(dir + QStringLiteral("alice/Schedule.his")), QByteArray("data"));
    EXPECT_EQ(readFile(home.root + QStringLiteral("/outside/keep.txt")), QByteArray("keep"));
    // doc held only the readme and the index, so it is gone.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("doc")));
    EXPECT_EQ(removalResultText(i.state, false),
              dir + QStringLiteral(" にはまだファイルが残っています。後で削除してください。"));

    // The keys named in "Reg" went with everything below them; the key of another program stayed.
    EXPECT_EQ(readFile(i.places.settingsFile),
              QByteArray("Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Keep]\n\"k\"=\"1\"\n"));

    // The user's file goes on a second run, and then nothing of the installation is left.
    prompter.answers = {Answer::Yes};
    // Yes for the user file; this run returns true.
    EXPECT_TRUE(Remover(i.state, i.places, prompter).run());
    // The settings file is left out of both listings, because removal rewrites it.
    auto withoutStore = [](QStringList l) {
        l.removeIf(
            [](const QString& e) { return e.startsWith(QLatin1String("/.config/Rupa/settings.reg")); });
        return l;
    };
    EXPECT_EQ(withoutStore(home.listing()), withoutStore(before));
}

TEST(Removal, StopsWhileTheMainProgramRuns) {
    TempHome home;
    ScriptedPrompter prompter;
    Installed i = install(home, prompter);
    // The lock a running copy holds: its pid, name and host, as the lock file keeps them.
    QProcess holder;
    holder.start(QStandardPaths::findExecutable(QStringLiteral("sleep")), {QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    writeFile(
        productLockPath(i.places),
        QStringLiteral("%1\nsleep\n%2\n").arg(holder.processId()).arg(QSysInfo::machineHostName()).toUtf8());
    // A live pid in the lock is enough for productRunning.
    ASSERT_TRUE(productRunning(i.places));

    Remover remover(i.state, i.places, prompter);
    EXPECT_FALSE(remover.run());
    holder.kill();
    holder.waitForFinished();
    EXPECT_TRUE(remover.stopped());
    const QString app = i.state.installDir + QStringLiteral("app");
    // After the first message come two about app: one as it is skipped, one telling the user to
    // quit Demo and run the removal again.
    EXPECT_EQ(prompter.shown.mid(1),
              QStringList(
                  {app + QStringLiteral("の削除に失敗しました。このファイルをスキップして処理を続行します。"),
                   app + QStringLiteral(" の削除に失敗しました。Demoを終了して、もう一度アンインストールをや"
                                        "り直してください。")}));
    // Left for the second attempt: the program, the uninstall entry and the shortcuts.
    EXPECT_TRUE(QFileInfo::exists(app));
    // The other files were still removed.
    EXPECT_FALSE(QFileInfo::exists(i.state.installDir + QStringLiteral("doc/readme.txt")));
    EXPECT_TRUE(SettingsFile(i.places.settingsFile).hasKey(kUninstallKey + QStringLiteral("Demo")));
    EXPECT_TRUE(QFileInfo::exists(shortcutFiles(i.state.info, i.places).desktopEntry));
}

TEST(Removal, TheCopyOutsideTheFolderIsItsOwn) {
    TempHome home;
    const QString program = makeProduct(home.root + QStringLiteral("/source"), kInf, {});
    const QString temp = home.root + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    // An executable copy of the program is placed in temp.
    const QString copy = copyForRemoval(program, temp);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    EXPECT_TRUE(isRemovalCopy(copy, temp));
    EXPECT_FALSE(isRemovalCopy(program, temp));
    // The original is not a removal copy, so this call leaves it.
    deleteRemovalCopy(program, temp); // not a copy: stays
    EXPECT_TRUE(QFileInfo::exists(program));
    deleteRemovalCopy(copy, temp);
    // Deleting the copy empties temp.
    EXPECT_TRUE(QDir(temp).isEmpty());
}

// setup knows Rupa's single-instance lock only by its place on the disk: the
// place it looks at must be the one a running Rupa holds.
TEST(Removal, SeesTheLockOfARunningRupa) {
    TempHome home;
    const Places places = home.places();
    // A SingleInstance built on the same settings file must use the lock path that setup computes.
    rupa::platform::SingleInstance rupa(places.settingsFile);
    EXPECT_EQ(productLockPath(places), rupa.lockPath());
    EXPECT_FALSE(productRunning(places));
    ASSERT_TRUE(rupa.acquire());
    // productRunning follows acquire and release.
    EXPECT_TRUE(productRunning(places));
    rupa.release();
    EXPECT_FALSE(productRunning(places));
}
