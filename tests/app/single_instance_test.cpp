#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

// Every spelling of one settings file names one lock, whether its folder
// exists yet or not, so a second copy on the same user is always refused.
TEST(SingleInstance, EverySpellingOfTheSettingsPathSharesOneLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    const QString locks = root + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/home/real")));
    ASSERT_TRUE(QDir().mkpath(locks));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/home/real"), root + QStringLiteral("/home/link")));
    const QString plain = root + QStringLiteral("/home/real/cfg/Rupa/settings.reg");
    const QStringList spellings = {
        root + QStringLiteral("/home/real/cfg//Rupa/settings.reg"), // XDG_CONFIG_HOME with a trailing "/"
        root + QStringLiteral("/home/real/./cfg/Rupa/settings.reg"),
        root + QStringLiteral("/home/link/cfg/Rupa/settings.reg"),
        root + QStringLiteral("/home/link/../real/cfg/Rupa/settings.reg"),
    };

    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "settings folder made" : "settings folder not made yet");
        if (folderExists) {
            ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/home/real/cfg/Rupa")));
        }
        SingleInstance first(plain, locks);
        ASSERT_TRUE(first.acquire());
        for (const QString& other : spellings) {
            SCOPED_TRACE(other.toStdString());
            SingleInstance second(other, locks);
            EXPECT_EQ(second.lockPath(), first.lockPath());
            EXPECT_FALSE(second.acquire());
        }
        // Another user's settings run beside it.
        SingleInstance elsewhere(root + QStringLiteral("/home/other/cfg/Rupa/settings.reg"), locks);
        EXPECT_TRUE(elsewhere.acquire());
        first.release();
        SingleInstance after(spellings.first(), locks);
        EXPECT_TRUE(after.acquire());
    }
}

} // namespace
} // namespace rupa::platform
