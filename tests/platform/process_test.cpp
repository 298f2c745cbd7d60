/*
 * Checks two helpers used before another program is started: splitting a command line into a
 * program and its arguments without a shell, and trimming the environment handed to it.
 */
#include "platform/process.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

TEST(SplitCommandLine, ProgramArgumentsAndStart) {
    // A line of only spaces yields no call at all.
    EXPECT_EQ(splitCommandLine(QStringLiteral("  ")), std::nullopt);
    EXPECT_EQ(splitCommandLine(QStringLiteral("notepad")), (ProgramCall{QStringLiteral("notepad"), {}}));
    // No shell: a semicolon is an ordinary character of the word it touches.
    EXPECT_EQ(splitCommandLine(QStringLiteral("a \"b c\"; rm x")),
              (ProgramCall{QStringLiteral("a"),
                           {QStringLiteral("b c;"), QStringLiteral("rm"), QStringLiteral("x")}}));
    // A leading Start becomes xdg-open, with the quoted path as its one argument and its
    // backslashes kept as they are.
    EXPECT_EQ(splitCommandLine(QStringLiteral("Start \"C:\\My Docs\\a.txt\"")),
              (ProgramCall{QStringLiteral("xdg-open"), {QStringLiteral("C:\\My Docs\\a.txt")}}));
}

TEST(TrimmedEnvironment, KeepsTheDesktopsVariablesOnly) {
    // API_TOKEN is dropped while PATH, LC_ALL and DISPLAY pass through in their input order.
    EXPECT_EQ(
        trimmedEnvironment({QStringLiteral("PATH=/bin"), QStringLiteral("API_TOKEN=x"),
                            QStringLiteral("LC_ALL=C"), QStringLiteral("DISPLAY=:0")}),
        (QStringList{QStringLiteral("PATH=/bin"), QStringLiteral("LC_ALL=C"), QStringLiteral("DISPLAY=:0")}));
}

} // namespace
} // namespace rupa::platform
