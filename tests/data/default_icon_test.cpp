#include "data/default_icon.h"

#include "app/ini_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(DefaultIconTest, MissingEntryReadsZeroAndIsWrittenBack) {
    test::TestEnv env;
    env.useUser(QStringLiteral("hanako"));
    // Kind 1 is written into the key as "01", two digits, as the ini file's contents below show.
    EXPECT_EQ(DefaultIcon(1, QStringLiteral("Schedule.his")), 0);
    const QByteArray ini = env.readFile(QStringLiteral("hanako/Rupa.ini"));
    EXPECT_TRUE(ini.contains("[DefaultIconNum]")) << ini.constData();
    EXPECT_TRUE(ini.contains("File:Schedule.his:Type:01=0")) << ini.constData();
}

TEST(DefaultIconTest, ReadsTheEntryOfFileAndKind) {
    test::TestEnv env;
    env.useUser(QStringLiteral("hanako"));
    const QString section = QStringLiteral("DefaultIconNum");
    ASSERT_TRUE(WriteIniValue(section, QStringLiteral("File:Schedule.his:Type:05"), QStringLiteral("12")));
    ASSERT_TRUE(WriteIniValue(section, QStringLiteral("File:Schedule.his:Type:06"), QStringLiteral("30")));
    ASSERT_TRUE(WriteIniValue(section, QStringLiteral("File:Youken.his:Type:00"), QStringLiteral("7")));
    EXPECT_EQ(DefaultIcon(5, QStringLiteral("Schedule.his")), 12);
    EXPECT_EQ(DefaultIcon(6, QStringLiteral("Schedule.his")), 30);
    EXPECT_EQ(DefaultIcon(0, QStringLiteral("Youken.his")), 7);
    // Youken.his has a kind 0 entry but Schedule.his does not, so the key must include the file
    // name as well as the kind.
    EXPECT_EQ(DefaultIcon(0, QStringLiteral("Schedule.his")), 0);
}

} // namespace
} // namespace rupa
