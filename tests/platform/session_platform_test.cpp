/*
 * Checks which Qt platform plugin the program asks for, given the session's variables and its
 * command-line arguments. chosenQtPlatform reads variables only through a lookup function, so each
 * case supplies a map in place of the real environment.
 */
#include "platform/session_platform.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace rupa::platform {
namespace {

// One row of the table: name labels the test, and expected holds the platform string or
// std::nullopt when none should be chosen.
struct SessionCase {
    const char* name;
    std::map<std::string, QByteArray> environment;
    QStringList arguments;
    std::optional<QByteArray> expected;
};

// gtest shows a parameter through this PrintTo; printing only the name keeps failure messages free
// of the map and byte arrays.
void PrintTo(const SessionCase& c, std::ostream* os) {
    *os << c.name;
}

class ChosenQtPlatform : public ::testing::TestWithParam<SessionCase> {};

TEST_P(ChosenQtPlatform, FollowsTheSession) {
    const SessionCase& c = GetParam();
    // A name missing from the map comes back as an empty QByteArray, the same as an unset
    // variable.
    const auto lookup = [&c](const char* name) {
        const auto it = c.environment.find(name);
        return it == c.environment.end() ? QByteArray() : it->second;
    };
    EXPECT_EQ(chosenQtPlatform(lookup, c.arguments), c.expected);
}

// Qt tries the entries in order: xcb first, then wayland.
const QByteArray kThroughXWayland = "xcb;wayland";

// Only sessions with both WAYLAND_DISPLAY and DISPLAY and no user choice, through QT_QPA_PLATFORM
// or -platform, expect the value; the last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Sessions, ChosenQtPlatform,
    ::testing::Values(
        SessionCase{"X11Session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, std::nullopt},
        SessionCase{"WaylandWithXWayland",
                    {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
                    {},
                    kThroughXWayland},
        // A compositor started by hand often sets no session type.
        SessionCase{"WaylandDisplayOnly",
                    {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}},
                    {},
                    kThroughXWayland},
        SessionCase{"NativeWaylandOnly",
                    {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
                    {},
                    std::nullopt},
        SessionCase{"UserChoseAPlatform",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
                    {},
                    std::nullopt},
        SessionCase{"UserChoseOnTheCommandLine",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
                    {QStringLiteral("-platform"), QStringLiteral("wayland")},
                    std::nullopt},
        SessionCase{"NoDisplayAtAll", {}, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rupa::platform
