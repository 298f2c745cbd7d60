#pragma once
// The desktop's notification bubbles (org.freedesktop.Notifications on the
// session bus). Where the desktop places every window itself, a speech
// balloon cannot stand beside the icon; the secretary's lines go here.
#include <QString>
#include <QtGlobal>

namespace rupa::platform {

class DesktopNotifications {
public:
    // Shows one line with its speaker as the title, for timeoutMs. Each line
    // replaces the one before, as the balloon does. False when the session
    // has no bus; the reply is not waited for.
    bool show(const QString& speaker, const QString& text, int timeoutMs);

private:
    quint32 lastId_ = 0;
};

} // namespace rupa::platform
