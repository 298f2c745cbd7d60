#include "calendar/wallpaper_embed.h"

#include "app/settings_store.h"
#include "support/schedule_set_fixture.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

TEST(WallpaperPattern, TheEightRowsBitByBit) {
    const auto rows = ParsePattern(QStringLiteral("0 0 84 124 124 56 146 124"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (PatternRows{0, 0, 84, 124, 124, 56, 146, 124}));
    // 84 = 01010100: bits 6, 4 and 2 set, so pixels 1, 3 and 5 of row 2 are black.
    QString row2;
    for (int x = 0; x < 8; ++x)
        row2 += PatternPixelSet(*rows, x, 2) ? QLatin1Char('#') : QLatin1Char('.');
    EXPECT_EQ(row2, QStringLiteral(".#.#.#.."));
    for (int x = 0; x < 8; ++x)
        EXPECT_FALSE(PatternPixelSet(*rows, x, 0));
    for (const char* none : {"(なし)", "(None)", "1 2 3", "1 2 3 4 5 6 7 x"})
        EXPECT_FALSE(ParsePattern(QString::fromUtf8(none))) << none;
}

TEST(PlanDesktop, PatternAndPictureFromTheFourValues) {
    const QSize desk(1280, 800);
    platform::DesktopValues v;
    v.Pattern = QStringLiteral("0 0 84 124 124 56 146 124");
    // No picture: the pattern alone.
    DesktopPlan p = PlanDesktop(v, desk);
    EXPECT_TRUE(p.pattern);
    EXPECT_TRUE(p.wallpaper.isEmpty());
    // A tiled or stretched picture covers the pattern, so it is not drawn; a centred one leaves it around.
    v.Wallpaper = QStringLiteral("/w.png");
    struct Case {
        const char* tile;
        const char* style;
        WallpaperPlace place;
        bool pattern;
    };
    const Case cases[] = {
        {"0", "0", WallpaperPlace::Centre, true},   {"1", "0", WallpaperPlace::Tile, false},
        {"0", "2", WallpaperPlace::Stretch, false}, {"1", "2", WallpaperPlace::Stretch, false},
        {"0", "6", WallpaperPlace::Fit, true},      {"0", "10", WallpaperPlace::Fill, true},
    };
    for (const Case& c : cases) {
        v.TileWallpaper = QString::fromLatin1(c.tile);
        v.WallpaperStyle = QString::fromLatin1(c.style);
        p = PlanDesktop(v, desk);
        EXPECT_EQ(p.place, c.place) << c.tile << "/" << c.style;
        EXPECT_EQ(bool(p.pattern), c.pattern) << c.tile << "/" << c.style;
        EXPECT_EQ(p.wallpaper, QStringLiteral("/w.png"));
    }
}

TEST(WallpaperRects, CentredTiledAndScaled) {
    const QSize desk(1280, 800);
    // A centred picture larger than the screen is cropped on all four sides.
    EXPECT_EQ(WallpaperRects(WallpaperPlace::Centre, desk, QSize(2000, 1000)),
              (std::vector<QRect>{QRect(-360, -100, 2000, 1000)}));
    const std::vector<QRect> tiles = WallpaperRects(WallpaperPlace::Tile, desk, QSize(500, 300));
    ASSERT_EQ(tiles.size(), 9u); // 3 × 3, the last ones cut by the edges
    EXPECT_EQ(tiles.back(), QRect(1000, 600, 500, 300));
    EXPECT_EQ(WallpaperRects(WallpaperPlace::Fit, desk, QSize(1000, 1000)),
              (std::vector<QRect>{QRect(240, 0, 800, 800)}));
    EXPECT_EQ(WallpaperRects(WallpaperPlace::Fill, desk, QSize(1000, 1000)),
              (std::vector<QRect>{QRect(0, -240, 1280, 1280)}));
    EXPECT_TRUE(WallpaperRects(WallpaperPlace::Tile, desk, QSize()).empty());
}

TEST(DecodeSize, NeverMoreThanTheDesktopsWorth) {
    const QSize desk(1920, 1080);
    const QSize huge(20000, 20000);
    for (WallpaperPlace place :
         {WallpaperPlace::Centre, WallpaperPlace::Tile, WallpaperPlace::Stretch, WallpaperPlace::Fit}) {
        const QSize s = DecodeSize(place, desk, huge);
        EXPECT_LE(qint64(s.width()) * s.height(), qint64(desk.width()) * desk.height()) << int(place);
    }
    // Fill shows the middle of it at the desktop's width: decoded at that size, not at 20,000 pixels.
    EXPECT_EQ(DecodeSize(WallpaperPlace::Fill, desk, huge), QSize(1920, 1920));
    EXPECT_EQ(DecodeSize(WallpaperPlace::Centre, desk, QSize(640, 480)), QSize(640, 480));
}

TEST(BaseWall, WhatGoingBackDoes) {
    EXPECT_EQ(PlanBaseWall(QStringLiteral("(なし)"), false).action, BaseWallPlan::SetNone);
    EXPECT_EQ(PlanBaseWall(QStringLiteral("XXX"), false).action, BaseWallPlan::TellNeverEmbedded);
    EXPECT_EQ(PlanBaseWall(QStringLiteral("/a.png"), false).action, BaseWallPlan::TellMissing);
    const BaseWallPlan set = PlanBaseWall(QStringLiteral("/a b.png"), true);
    EXPECT_EQ(set.action, BaseWallPlan::SetFile);
    EXPECT_EQ(set.file, QStringLiteral("/a b.png"));
    EXPECT_TRUE(IsComposedWallpaper(QStringLiteral("/home/u/prog/u/秘書の壁紙.bmp")));
    EXPECT_FALSE(IsComposedWallpaper(QStringLiteral("/home/u/秘書の壁紙.png")));
    EXPECT_EQ(ToumeiMonthFor(true, QDate(2027, 3, 1), QDate(2026, 12, 24)), QDate(2027, 3, 1));
    EXPECT_EQ(ToumeiMonthFor(false, QDate(2027, 3, 1), QDate(2026, 12, 24)), QDate(2026, 12, 1));
}

TEST(PlaceToumei, AScaledScreenGetsItsRealPixels) {
    // 3840 × 2160 shown at scale 2: a logical 1920 × 1080 screen.
    const QRect screen(0, 0, 1920, 1080);
    const ToumeiGeometry g = PlaceToumei(screen, 2.0, 15, 4500, 6000);
    EXPECT_EQ(g.picture, QSize(3840, 2160));
    EXPECT_DOUBLE_EQ(g.pictureTwips, 7.5);
    EXPECT_EQ(g.window, QPoint(400, 300));
    EXPECT_EQ(PictureOffset(g.window, screen, 2.0), QPoint(800, 600));
    // Without scaling, and on a primary screen that does not start at the origin.
    const QRect right(1920, 0, 1280, 800);
    const ToumeiGeometry plain = PlaceToumei(right, 1.0, 15, 150, 300);
    EXPECT_EQ(plain.picture, QSize(1280, 800));
    EXPECT_EQ(plain.window, QPoint(1940, 10));
    EXPECT_EQ(PictureOffset(plain.window, right, 1.0), QPoint(20, 10));
}

struct ToumeiMonthTest : test::ScheduleSetFixture {};

TEST_F(ToumeiMonthTest, HeaderCellsAndColoursOfBothLayers) {
    ToumeiSettings s;
    s.weekFirstWeekDay = 1;
    s.weekColor = {1, 0, 0, 0, 0, 0, 2};
    // 2026-12: the 1st is a Tuesday; the week starts on Monday.
    add(personal(), QStringLiteral("Sch 2026/ 12/ 3"), QStringLiteral("day colour"), QStringLiteral("10"), 3);
    add(personal(), QStringLiteral("Sch 2026/ 12/ 3"), QStringLiteral("top colour"), QStringLiteral("01"), 5);
    add(personal(), QStringLiteral("Sch 2026/ 12/ 4"), QStringLiteral("only top"), QStringLiteral("01"), 4);
    const ToumeiMonthPlan plan = LayToumeiMonth(2026, 12, s);
    EXPECT_EQ(plan.window, QSize(220, 280));
    EXPECT_EQ(plan.weekdays[0].caption, QStringLiteral("Mon."));
    EXPECT_EQ(plan.weekdays[6].caption, QStringLiteral("Sun."));
    EXPECT_EQ(plan.weekdays[6].color[1], ToumeiColor[1][1]);
    EXPECT_EQ(plan.weekdays[0].rect.topLeft(), QPoint(8, 56));
    ASSERT_EQ(plan.days.size(), 31u);
    // The 1st in the second column, under "Tue.".
    EXPECT_EQ(plan.days[0].rect.left(), plan.weekdays[1].rect.left() - 4);
    EXPECT_EQ(plan.days[0].rect.topLeft(), QPoint(4 + 29, 72));
    EXPECT_EQ(plan.days[5].rect.topLeft(), QPoint(4 + 6 * 29, 72)); // Sunday the 6th ends the first row
    EXPECT_EQ(plan.days[6].rect.topLeft(), QPoint(4, 72 + 33));
    EXPECT_TRUE(plan.days[0].rightAligned);
    // Both kinds: the base in the day colour, the top in the second kind's.
    EXPECT_EQ(plan.days[2].color[0], ToumeiColor[0][3]);
    EXPECT_EQ(plan.days[2].color[1], ToumeiColor[1][5]);
    // The second kind alone colours both.
    EXPECT_EQ(plan.days[3].color[0], ToumeiColor[0][4]);
    EXPECT_EQ(plan.days[3].color[1], ToumeiColor[1][4]);
    // Sunday the 6th in the weekday colour.
    EXPECT_EQ(plan.days[5].color[0], ToumeiColor[0][1]);
    EXPECT_EQ(plan.header[0].label.caption, QStringLiteral("12"));
    EXPECT_EQ(plan.header[1].label.caption, QStringLiteral("DECEMBER"));
    EXPECT_EQ(plan.header[2].label.caption, QStringLiteral("2026"));

    s.gengou = true;
    s.weekFirstWeekDay = 0;
    s.youbiNihongo = true;
    const ToumeiMonthPlan era = LayToumeiMonth(2026, 12, s);
    EXPECT_EQ(era.header[1].label.caption, QStringLiteral("令和8年"));
    EXPECT_EQ(era.header[1].font, ToumeiFont::MinchoEra);
    EXPECT_EQ(era.header[2].font, ToumeiFont::MinchoMonth);
    EXPECT_EQ(era.days[0].rect.topLeft(), QPoint(4 + 2 * 29, 72));

    // Drawn for a screen scaled by two: everything twice as large.
    s.twipsPerPixel = 7.5;
    const ToumeiMonthPlan twice = LayToumeiMonth(2026, 12, s);
    EXPECT_EQ(twice.window, QSize(440, 560));
    EXPECT_EQ(twice.days[0].rect, QRect(8 + 2 * 58, 144, 58, 66));
}

} // namespace
} // namespace rupa
