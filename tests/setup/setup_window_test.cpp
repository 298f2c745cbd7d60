// The wizard and the removal window driven as a user would, with the message
// boxes answered from a script, on a private home.
#include "setup/removal_dialog.h"
#include "setup/settings_file.h"
#include "setup/setup_wizard.h"
#include "setup_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace setup;
using namespace setup::test;

namespace {

class RecordingLauncher : public Launcher {
public:
    QStringList started;
    QStringList opened;
    void start(const QString& program, const QString& workingDir) override {
        started << program << workingDir;
    }
    void open(const QString& target) override { opened << target; }
};

void clickNext(QWizard& wizard) {
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
}

// Empties the folder field the way a user would, by selecting all and pressing Delete, then types
// the text key by key so the page sees each edit; the static_cast relies on the page at
// kFolderPage being a FolderPage.
void typeFolder(SetupWizard& wizard, const QString& text) {
    auto* page = static_cast<FolderPage*>(wizard.page(SetupWizard::kFolderPage));
    page->edit()->selectAll();
    QTest::keyClick(page->edit(), Qt::Key_Delete);
    QTest::keyClicks(page->edit(), text);
}

bool finishCopying(SetupWizard& wizard) {
    // Polls while processing events for up to 120000 ms; a false result means the copy never
    // enabled Finish, and callers stop with ASSERT_TRUE.
    return QTest::qWaitFor([&] { return wizard.button(QWizard::FinishButton)->isEnabled(); }, 120000);
}

// desktop-file-validate on every file; empty when all pass or the tool is missing.
QString validate(const QStringList& files) {
    // A missing tool yields an empty string, the same as a pass, so the callers' checks still hold
    // on machines without it.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    // Runs the tool once with all the files as arguments; on a nonzero exit code the joined
    // standard output and error are returned so the failing test prints them.
    p.start(tool, files);
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode() == 0 ? QString() : out;
}

// The product these tests install: Open names the document that Finish opens, with the backslash
// becoming a slash under the install folder, and the second group entry runs setup with /r.
const QString kInf =
    QStringLiteral("[Install]\nTitle=Demo\nFolder=Demo\nOpen=doc\\readme.txt\n1=app\n"
                   "2=readme.txt,doc\\readme.txt\n[Group]\n1=Demo,app\n2=Demoの削除,setup,/r\n");

} // namespace

TEST(SetupWizard, FolderPageKeepsTheUserUntilTheFolderWillDo) {
    TempHome home;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    // prepareState's result is dereferenced without a check, so it must succeed for the product
    // that makeProduct just wrote.
    SetupState state =
        *prepareState(makeProduct(home.root + QStringLiteral("/source"), kInf, {}), home.places().dataHome);
    SetupWizard wizard(state, home.places(), prompter, launcher);
    // Captured by reference below, so changing free later in the test changes what the next Next
    // click sees; 50 MiB divided by ten is reported in the question as 50 megabytes.
    quint64 free = 50ull * 1024 * 1024 / 10;
    wizard.freeSpace = [&](const QString&) { return free; };
    wizard.show();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Demoのインストール"));
    auto* page = static_cast<FolderPage*>(wizard.page(SetupWizard::kFolderPage));
    // The proposed folder is the data home plus the Folder value and a trailing slash.
    EXPECT_EQ(page->edit()->text(), home.home + QStringLiteral("/.local/share/Demo/"));

    typeFolder(wizard, QStringLiteral("Soft"));
    clickNext(wizard);
    typeFolder(wizard, QStringLiteral("/"));
    clickNext(wizard);
    EXPECT_EQ(wizard.currentId(), SetupWizard::kFolderPage);
    // Both rejections are plain messages with an Ok button, so they use up none of the scripted
    // answers and the page stays put.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0],
              QStringLiteral("「C:\\Soft」のように、ドライブ名も含めた正しいパス名を指定してください。"));
    EXPECT_EQ(prompter.shown[1], QStringLiteral("ルートディレクトリにはインストールできません。"));

    // 50 MB free: asked; No keeps the page, Yes goes on.
    typeFolder(wizard, home.root + QStringLiteral("/apps/Demo"));
    // One No answers the low-space question and keeps the user on the folder page.
    prompter.answers = {Answer::No};
    clickNext(wizard);
    EXPECT_EQ(wizard.currentId(), SetupWizard::kFolderPage);
    EXPECT_TRUE(prompter.shown.last().contains(QStringLiteral(" 50メガバイト")));
    free = 120ull * 1024 * 1024 / 10; // 120 MB: nothing asked
    clickNext(wizard);
    EXPECT_EQ(wizard.currentId(), SetupWizard::kShortcutPage);
    // Three texts in all: the two rejections and one space question, since 120 MiB divided by ten
    // raises no question.
    EXPECT_EQ(prompter.shown.size(), 3);
    // The accepted folder is stored with a trailing slash, but Next must not create it on disk.
    EXPECT_EQ(state.installDir, home.root + QStringLiteral("/apps/Demo/"));
    EXPECT_FALSE(QFileInfo::exists(home.root + QStringLiteral("/apps/Demo"))); // only tried
}

TEST(SetupWizard, ResidentProductSkipsTheShortcutPage) {
    TempHome home;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    QString inf = kInf;
    // Adding TSR=1 right after the Folder line is what makes Next on the folder page jump straight
    // to the copy page.
    inf.replace(QStringLiteral("Folder=Demo\n"), QStringLiteral("Folder=Demo\nTSR=1\n"));
    SetupState state = *prepareState(makeProduct(home.root + QStringLiteral("/source"), inf,
                                                 {QStringLiteral("app"), QStringLiteral("readme.txt")}),
                                     home.places().dataHome);
    SetupWizard wizard(state, home.places(), prompter, launcher);
    // kFreeTenthLimit as the free space keeps the space question from coming up.
    wizard.freeSpace = [](const QString&) { return kFreeTenthLimit; };
    wizard.show();
    clickNext(wizard);
    EXPECT_EQ(wizard.currentId(), SetupWizard::kCopyPage);
    ASSERT_TRUE(finishCopying(wizard));
    // With TSR set, an autostart entry is written and the group folder is not.
    const ShortcutFiles files = shortcutFiles(state.info, home.places());
    EXPECT_TRUE(QFileInfo::exists(files.autostartEntry));
    EXPECT_FALSE(QFileInfo::exists(files.groupFolder));
    EXPECT_EQ(validate({files.autostartEntry}), QString());
    // Finish starts the program and opens the document the file names.
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    // The launcher records the program and its working directory as a pair, both inside the
    // install folder.
    EXPECT_EQ(launcher.started, QStringList({state.installDir + QStringLiteral("app"), state.installDir}));
    EXPECT_EQ(launcher.opened, QStringList{state.installDir + QStringLiteral("doc/readme.txt")});
}

// The program's own setup information file, as a build writes it, installs
// Rupa from the program folder into a private home and removes it again.
TEST(SetupWizard, InstallsRupaAndRemovesItWithoutATrace) {
    // Runs only when RUPA_DIST_DIR names a built program folder holding SETUP.INF and Rupa;
    // otherwise the test is skipped rather than failed.
    const QString dist = qEnvironmentVariable("RUPA_DIST_DIR");
    if (dist.isEmpty() || !QFileInfo::exists(dist + QStringLiteral("/SETUP.INF")) ||
        !QFileInfo::exists(dist + QStringLiteral("/Rupa")))
        GTEST_SKIP() << "no program folder with SETUP.INF to install from";
    // A missing validator only warns, because validate then passes every file.
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        std::fputs("desktop-file-validate is missing: the menu entries are not validated\n", stderr);
    TempHome home;
    // A settings file that already holds another program's key; since the listing records file
    // sizes, removal has to leave this file at its original size.
    writeFile(home.home + QStringLiteral("/.config/Rupa/settings.reg"),
              "Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"1\"\n");
    // Snapshot of the private home before installing, with every entry and each file's size,
    // compared again at the very end.
    const QStringList before = home.listing();
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    SetupState state = *prepareState(dist + QStringLiteral("/setup"), home.places().dataHome);
    SetupWizard wizard(state, home.places(), prompter, launcher);
    wizard.freeSpace = [](const QString&) { return kFreeTenthLimit; };
    wizard.show();
    clickNext(wizard);
    // Rupa's information file has no TSR, so the shortcut page appears.
    ASSERT_EQ(wizard.currentId(), SetupWizard::kShortcutPage);
    auto* shortcuts = static_cast<ShortcutPage*>(wizard.page(SetupWizard::kShortcutPage));
    EXPECT_TRUE(shortcuts->startMenu()->isChecked());
    // Clicks near the left edge, half way down the check box, to tick the desktop shortcut; the
    // start menu one is ticked by default.
    QTest::mouseClick(shortcuts->desktop(), Qt::LeftButton, {},
                      QPoint(8, shortcuts->desktop()->height() / 2));
    EXPECT_TRUE(shortcuts->desktop()->isChecked());
    clickNext(wizard);
    auto* copy = static_cast<CopyPage*>(wizard.page(SetupWizard::kCopyPage));
    EXPECT_EQ(copy->status()->text(), QStringLiteral("ファイルをコピーしています..."));
    ASSERT_TRUE(finishCopying(wizard));
    // A clean install asks nothing and shows no message; any text shown is printed on failure.
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(copy->status()->text(),
              QStringLiteral("インストールが完了しました。「完了」を押すと起動します。"));
    QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    const QString dir = home.home + QStringLiteral("/.local/share/Rupa/");
    EXPECT_EQ(launcher.started, QStringList({dir + QStringLiteral("Rupa"), dir}));

    // Every shipped file is there, byte for byte.
    for (const QString& f :
         {QStringLiteral("Rupa"), QStringLiteral("rupa-cli"), QStringLiteral("grp/back.bmp"),
          QStringLiteral("setup"), QStringLiteral("SETUP.INF")})
        EXPECT_EQ(readFile(dir + f), readFile(dist + QLatin1Char('/') + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("Rupa")).isExecutable());
    const ShortcutFiles files = shortcutFiles(state.info, home.places());
    // Menu entries, the desktop entry and the directory file all have to pass
    // desktop-file-validate.
    EXPECT_EQ(validate(files.groupEntries + QStringList{files.desktopEntry, files.directoryFile}), QString());
    EXPECT_TRUE(readFile(files.menuFile).contains("<Filename>Rupa-2.desktop</Filename>"));
    EXPECT_TRUE(readFile(files.groupEntries[0]).contains("Icon=Rupa\n"));
    EXPECT_TRUE(
        QFileInfo::exists(home.home + QStringLiteral("/.local/share/icons/hicolor/32x32/apps/Rupa.png")));
    // Not a resident program, so no autostart entry.
    EXPECT_FALSE(QFileInfo::exists(files.autostartEntry));
    // The installer records its removal command in the settings file, as the quoted installed
    // setup path followed by /r.
    SettingsFile store(home.places().settingsFile);
    EXPECT_EQ(store.value(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                                         "Uninstall\\Rupa"),
                          QStringLiteral("UninstallString")),
              QLatin1Char('"') + dir + QStringLiteral("setup\" /r"));

    // Rupa was used: its settings and a user's folder.
    store.setValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data"),
                   QStringLiteral("UserName"), QStringLiteral("alice"));
    writeFile(dir + QStringLiteral("alice/Schedule.his"), "data");

    // The removal runs from the installed setup, so its source folder is the install folder
    // itself.
    SetupState removal = *prepareState(dir + QStringLiteral("setup"), home.places().dataHome);
    removal.installDir = removal.sourceDir;
    // One Yes, for the single question about the user's data file.
    prompter.answers = {Answer::Yes};
    RemovalDialog dialog(removal, home.places(), prompter);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rupaの削除"));
    EXPECT_EQ(dialog.status()->text(), QStringLiteral("削除しています..."));
    // Close stays disabled while deleting and is usable only once finished() is true.
    EXPECT_FALSE(dialog.closeButton()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.finished(); }, 60000));
    EXPECT_EQ(dialog.status()->text(), QStringLiteral("Rupaは正常に削除されました。"));
    EXPECT_EQ(prompter.shown,
              QStringList{dir + QStringLiteral("alice/Schedule.his - このファイルを削除してもいいですか？")});
    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Equal listings mean the files, menu entries, icon, removal record and the added settings are
    // all gone and the settings file is back to its earlier size.
    EXPECT_EQ(home.listing(), before);
}
