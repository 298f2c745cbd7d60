// The desktop's own opener for help pages and web links; the help pages go
// to the program's help window where the desktop has nothing to open them
// with, so that asking for help is never met with silence.
#include "platform/help.h"
#include "platform/help_window.h"

#include <QDesktopServices>

namespace rupa::platform {

bool QtDesktopOpener::openUrl(const QUrl& url) {
    if (url.isLocalFile() && !desktopOpensPages()) {
        showHelpWindow(url);
        return true;
    }
    if (QDesktopServices::openUrl(url))
        return true;
    if (!url.isLocalFile())
        return false;
    showHelpWindow(url);
    return true;
}

} // namespace rupa::platform
