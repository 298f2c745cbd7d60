/*
 * These tests check DemoSandbox. Built on the program folder, it copies the program's shared files
 * into a folder of its own and switches the settings store to its own file. Destroying it removes
 * the copy and puts the real store back. Inside the sandbox, ensureDemoUser writes the demo user's
 * name into the empty sandbox settings.
 */
#include "secretary/demo_user.h"

#include "app/settings_store.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The screenshot mode's world holds the program's own files but no user's
// folder and not the program, and its settings are its own while it lasts.
TEST(DemoSandbox, CopiesTheProgramsFilesAndKeepsUsersAndSettingsOut) {
    test::TestEnv env;
    env.useUser(QStringLiteral("alice"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("alice"));
    env.writeFile(QStringLiteral("Schedul2.his"), "shared");
    env.writeFile(QStringLiteral("grp/face/0.png"), "face");
    // The program file itself is given executable-like contents and must stay out of the copy.
    env.writeFile(QStringLiteral("Rupa"), QByteArray("\x7f"
                                                     "ELF the program"));
    env.writeFile(QStringLiteral("alice/Schedule.his"), "alice's");
    env.writeFile(QStringLiteral("alice/BackUp/Schedule.his.ba0"), "alice's");
    env.writeFile(QStringLiteral("bob/rupa.ini"), "[Setting]");
    // The real store's path is recorded to check that it is restored once the sandbox ends.
    const QString realSettings = platform::settingsBackend().filePath();

    QString copy;
    {
        // The sandbox lives only in this block; leaving the block runs the destructor checked
        // below.
        DemoSandbox sandbox(env.programFolder());
        ASSERT_TRUE(sandbox.ok());
        copy = sandbox.programFolder();
        EXPECT_NE(copy, env.programFolder());
        auto read = [&](const char* name) {
            QFile f(copy + QString::fromUtf8(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
        };
        EXPECT_EQ(read("Schedul2.his"), QByteArray("shared"));
        EXPECT_EQ(read("grp/face/0.png"), QByteArray("face"));
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("Rupa")));
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("alice")));
        EXPECT_FALSE(QFile::exists(copy + QStringLiteral("bob")));

        // The sandbox's settings file lies beside the copy, under the copy's parent folder.
        EXPECT_TRUE(platform::settingsBackend().filePath().startsWith(QDir::cleanPath(copy + "..") + "/"));
        // The sandbox store starts without the real user's name.
        EXPECT_TRUE(dataSetting(QStringLiteral("UserName")).isEmpty());
        RecordCollection firstCol;
        EXPECT_TRUE(ensureDemoUser(firstCol));
        EXPECT_EQ(dataSetting(QStringLiteral("UserName")), kDemoUserName);
    }
    // After the block, the copy is gone and the real store, with alice's name, is back.
    EXPECT_FALSE(QDir(copy).exists());
    EXPECT_EQ(platform::settingsBackend().filePath(), realSettings);
    EXPECT_EQ(dataSetting(QStringLiteral("UserName")), QStringLiteral("alice"));
}

} // namespace
} // namespace rupa
