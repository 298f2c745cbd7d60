/*
 * Tests the colour tables built from a window background, the loading of weekday colours from data
 * settings, and the BGR packing of stored colours.
 */
#include "app/colors.h"

#include "app/settings_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(Colors, TablesFollowTheWindowBackground) {
    const ColorTables white = makeColorTables({255, 255, 255});
    EXPECT_EQ(white.pale[1], (Rgb{255, 207, 207}));
    EXPECT_EQ(white.half[1], (Rgb{255, 159, 159}));
    EXPECT_EQ(white.dark[1], (Rgb{191, 48, 48}));
    EXPECT_EQ(white.pale[7], (Rgb{128, 128, 128}));
    EXPECT_EQ(white.half[7], (Rgb{96, 96, 96}));
    EXPECT_EQ(white.dark[7], (Rgb{191, 191, 191}));
    const ColorTables black = makeColorTables({0, 0, 0});
    EXPECT_EQ(black.pale[2], (Rgb{16, 16, 63}));
    // The base table does not depend on the background.
    EXPECT_EQ(black.base, white.base);
}

TEST(Colors, WeekColorEightMeansTheDefaultOfTheDay) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("WeekColor0"), QStringLiteral("8"));
    saveDataSetting(QStringLiteral("WeekColor3"), QStringLiteral("8"));
    saveDataSetting(QStringLiteral("WeekColor6"), QStringLiteral("5"));
    LoadWeekColors();
    // A stored 8 becomes that day's default: Sunday (index 0) gets 1 and Wednesday (index 3) gets
    // 0. The days left unset also read 0.
    EXPECT_EQ(gWeekColor, (std::array<int, 7>{1, 0, 0, 0, 0, 0, 5}));
}

TEST(Colors, StoredValuesAreBgr) {
    // The low byte of the stored value is red: 0x00FF8040 holds blue 0xFF, green 0x80 and red
    // 0x40.
    EXPECT_EQ(rgbFromStored(0x00FF8040), (Rgb{0x40, 0x80, 0xFF}));
    EXPECT_EQ(storedFromRgb({0x40, 0x80, 0xFF}), 0x00FF8040);
    EXPECT_TRUE(isSystemColor(-2147483633));
}

} // namespace
} // namespace rupa
