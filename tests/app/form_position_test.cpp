// Bringing a window restored from a stored place back where the user can
// reach it, over layouts of screens.
#include "app/form_position.h"

#include "app/form_position_window.h"
#include "app/settings_store.h"
#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QWidget>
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

// A desktop that frames every window: the frame's top-left stands
// frame.left() / frame.top() pixels up and left of the client area the
// program asked for. Five times the window is restored from its stored place,
// framed, and stored again: the place must not creep, and the frame must stay
// reachable.
struct FramedCase {
    const char* name;
    QPoint firstStored;
    QMargins frame;
    QPoint settled; // the client's place from the first restore on
};

void PrintTo(const FramedCase& c, std::ostream* os) {
    *os << c.name;
}

class FramedWindows : public ::testing::TestWithParam<FramedCase> {};

TEST_P(FramedWindows, KeepTheirPlaceOverSaves) {
    const FramedCase& c = GetParam();
    const QSize size(400, 300);
    QPoint stored = c.firstStored;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const QPoint client = restoredWindowPlace(stored, size, c.frame, {kMain});
        const QRect frameRect = QRect(client, size).marginsAdded(c.frame);
        EXPECT_EQ(client, c.settled);
        EXPECT_TRUE(kMain.contains(frameRect.topLeft()));
        stored = storedWindowPlace(QRect(client, size));
        EXPECT_EQ(stored, c.settled);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormPosition, FramedWindows,
    ::testing::Values(FramedCase{"Framed", QPoint(300, 200), QMargins(5, 24, 5, 5), QPoint(300, 200)},
                      FramedCase{"FramedAtTheCorner", QPoint(5, 24), QMargins(5, 24, 5, 5), QPoint(5, 24)},
                      // The client stored at the corner: its title bar would stand above the screen.
                      FramedCase{"TitleAboveTheScreen", QPoint(0, 0), QMargins(5, 24, 5, 5), QPoint(5, 24)},
                      FramedCase{"Unframed", QPoint(0, 0), QMargins(), QPoint(0, 0)}),
    [](const ::testing::TestParamInfo<FramedCase>& info) { return std::string(info.param.name); });

// A real window opened and closed five times under the offscreen platform.
TEST(FormPositionWindow, OpenedAndClosedFiveTimesStaysPut) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    saveFormPosition(QStringLiteral("frmPlaced"), 1500, 1800);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        QWidget window;
        window.setObjectName(QStringLiteral("frmPlaced"));
        window.resize(320, 240);
        LoadFormPosition(window);
        window.show();
        EXPECT_EQ(window.geometry().topLeft(), QPoint(120, 100));
        SaveFormPosition(window);
        window.close();
        EXPECT_EQ(dataSetting(QStringLiteral("frmPlacedTop")), QStringLiteral("1500"));
        EXPECT_EQ(dataSetting(QStringLiteral("frmPlacedLeft")), QStringLiteral("1800"));
    }
}

} // namespace

} // namespace rupa
