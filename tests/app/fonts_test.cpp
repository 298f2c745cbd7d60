#include "app/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Every name a setting or design file writes is drawn by the installed font
// the table names, not by whatever the desktop substitutes for a missing one.
TEST(Fonts, StoredNamesAreDrawnByTheFontsTheTableNames) {
    for (const char* name :
         {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Arial", "Courier New"}) {
        const QString stored = QString::fromUtf8(name);
        const QString family = installedFontFamily(stored);
        EXPECT_NE(family, stored) << name;
        EXPECT_EQ(QFontInfo(storedFont(stored, 9)).family(), family) << name;
    }
}

// Separator texts and the spaced credit line count on ＭＳ ゴシック keeping every
// half-width character at half the width of a full-width one.
TEST(Fonts, TheFixedGothicStaysFixedWidth) {
    const QFontMetrics m(storedFont(QStringLiteral("ＭＳ ゴシック"), 12));
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("1")), m.horizontalAdvance(QStringLiteral(" ")));
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("--")), m.horizontalAdvance(QStringLiteral("日")));
}

TEST(Fonts, OtherJapaneseFacesTakeTheirKindAndOtherNamesPassThrough) {
    EXPECT_EQ(installedFontFamily(QStringLiteral("HG丸ゴシックM-PRO")),
              installedFontFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    EXPECT_EQ(installedFontFamily(QStringLiteral("HG正楷書体-PRO 明朝")),
              installedFontFamily(QStringLiteral("ＭＳ 明朝")));
    EXPECT_EQ(installedFontFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(installedFontFamily(QString()), QString());
}

} // namespace
} // namespace rupa
