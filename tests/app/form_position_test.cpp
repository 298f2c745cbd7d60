// Bringing a window restored from a stored place back where the user can
// reach it, over layouts of screens.
#include "app/form_position.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << '(' << p.x() << ", " << p.y() << ')';
}

namespace rupa {
namespace {

const QRect kMain(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1920, 1080);
const QRect kLeft(-1920, 0, 1920, 1080);

struct PlaceCase {
    const char* name;
    QRect window;
    QList<QRect> screens;
    QPoint place;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReachablePlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReachablePlaces, KeepWhatCanBeReachedAndBringBackTheRest) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(reachablePlace(c.window, c.screens), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    FormPosition, ReachablePlaces,
    ::testing::Values(
        PlaceCase{"OnTheScreen", QRect(100, 100, 300, 200), {kMain}, QPoint(100, 100)},
        PlaceCase{"PartlyPastTheLeftEdge", QRect(-200, 50, 300, 200), {kMain}, QPoint(-200, 50)},
        PlaceCase{"AllButASliverPastTheLeftEdge", QRect(-280, 50, 300, 200), {kMain}, QPoint(0, 50)},
        PlaceCase{"TitleHalfPastTheTopEdge", QRect(100, -10, 300, 200), {kMain}, QPoint(100, -10)},
        PlaceCase{"TitlePastTheTopEdge", QRect(100, -11, 300, 200), {kMain}, QPoint(100, 0)},
        PlaceCase{"TitlePastTheBottomEdge", QRect(100, 791, 300, 200), {kMain}, QPoint(100, 600)},
        PlaceCase{"StoredFarOffToTheRight", QRect(1118471, 5, 300, 200), {kMain}, QPoint(980, 5)},
        PlaceCase{"LargerThanTheScreen", QRect(-50, -50, 2000, 1000), {kMain}, QPoint(0, 0)},
        PlaceCase{"OnTheRightScreen", QRect(1500, 100, 300, 200), {kMain, kRight}, QPoint(1500, 100)},
        PlaceCase{"AcrossBothScreens", QRect(1200, 100, 300, 200), {kMain, kRight}, QPoint(1200, 100)},
        PlaceCase{"RightScreenRemoved", QRect(1500, 100, 300, 200), {kMain}, QPoint(980, 100)},
        PlaceCase{"OnTheLeftScreen", QRect(-1000, 300, 300, 200), {kLeft, kMain}, QPoint(-1000, 300)},
        PlaceCase{"LeftScreenRemoved", QRect(-1000, 300, 300, 200), {kMain}, QPoint(0, 300)},
        // Below the shorter screen, beside the taller one: onto the nearer.
        PlaceCase{
            "InTheGapUnderTheShorterScreen", QRect(300, 900, 300, 100), {kMain, kRight}, QPoint(300, 700)},
        PlaceCase{"NoScreens", QRect(-5000, 0, 300, 200), {}, QPoint(-5000, 0)}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rupa
