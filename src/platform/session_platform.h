#pragma once
// Which of Qt's display platforms the program asks for, decided from the
// session before the application object exists.
//
// A Wayland client may not choose where its windows go, and the program
// places every window itself: the memo beside the calendar, balloons beside
// the icon, sticky notes where they were dragged. So in a Wayland session
// that also runs XWayland (GNOME and KDE Plasma do) the program runs as an X
// client, where every place it chooses holds. A platform the user chose —
// QT_QPA_PLATFORM or Qt's own -platform argument — is always kept.
#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>

namespace rupa::platform {

// Reads one environment variable; empty when it is not set.
using EnvironmentLookup = std::function<QByteArray(const char* name)>;

// The value to give QT_QPA_PLATFORM, or nothing to leave Qt's own choice.
std::optional<QByteArray> chosenQtPlatform(const EnvironmentLookup& environment,
                                           const QStringList& arguments);

// Applies chosenQtPlatform to this process's environment (so that programs
// it starts inherit the choice). Call before the application object exists.
void chooseQtPlatform(int argc, char** argv);

} // namespace rupa::platform
