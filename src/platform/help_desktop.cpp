// The desktop's own opener for help pages and web links.
#include "platform/help.h"

#include <QDesktopServices>

namespace rupa::platform {

bool QtDesktopOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace rupa::platform
