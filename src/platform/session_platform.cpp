/*
 * Asks Qt for X11 (xcb), with Wayland as the fallback, when a Wayland session also offers an X
 * display, unless the user already chose a platform. chooseQtPlatform turns argv into a list and
 * writes the choice into the environment.
 */
#include "platform/session_platform.h"

#include <QtGlobal>

namespace rupa::platform {

std::optional<QByteArray> chosenQtPlatform(const EnvironmentLookup& environment,
                                           const QStringList& arguments) {
    if (!environment("QT_QPA_PLATFORM").isEmpty())
        return std::nullopt;
    // Both spellings count as the user's choice, with or without an attached "=value".
    for (const QString& a : arguments) {
        if (a == QLatin1String("-platform") || a == QLatin1String("--platform") ||
            a.startsWith(QLatin1String("-platform=")) || a.startsWith(QLatin1String("--platform=")))
            return std::nullopt;
    }
    const bool wayland =
        environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").isEmpty();
    // For example, WAYLAND_DISPLAY set but DISPLAY empty gives nothing, since there is no X server
    // to reach.
    if (!wayland || environment("DISPLAY").isEmpty())
        return std::nullopt;
    // Wayland stays the fallback should the X server of the session refuse us.
    return QByteArray("xcb;wayland");
}

void chooseQtPlatform(int argc, char** argv) {
    QStringList arguments;
    // argv[0], the program itself, is skipped.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto chosen = chosenQtPlatform([](const char* name) { return qgetenv(name); }, arguments);
    if (chosen)
        qputenv("QT_QPA_PLATFORM", *chosen);
}

} // namespace rupa::platform
