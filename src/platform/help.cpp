/*
 * Builds paths to the help pages in the program folder and passes them, or checked web addresses,
 * to one replaceable opener held in a service slot. Every open goes through desktopOpener(), so
 * setDesktopOpener swaps what receives the URLs.
 */
#include "platform/help.h"

#include "platform/service_slot.h"

#include <QFileInfo>

namespace rupa::platform {

namespace {
using Slot = ServiceSlot<DesktopOpener, RecordingDesktopOpener>;
} // namespace

DesktopOpener& desktopOpener() {
    return Slot::get();
}

std::shared_ptr<DesktopOpener> setDesktopOpener(std::shared_ptr<DesktopOpener> opener) {
    return Slot::set(std::move(opener));
}

QString helpPagePath(const QString& programFolder, int topic) {
    QString folder = programFolder;
    // The slash is added only to a non-empty folder, so an empty folder gives the relative path
    // "help/index.html".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Topic 12 gives "help/12.html"; 0 and any negative topic give the contents page.
    const QString page =
        topic > 0 ? QString::number(topic) + QStringLiteral(".html") : QStringLiteral("index.html");
    return folder + QStringLiteral("help/") + page;
}

bool openHelp(const QString& programFolder, int topic) {
    QString page = helpPagePath(programFolder, topic);
    if (!QFileInfo(page).isFile())
        page = helpPagePath(programFolder, 0);
    if (!QFileInfo(page).isFile())
        return false;
    // The path is made absolute before it becomes a file URL.
    return desktopOpener().openUrl(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // An unparsable address, or one with no host such as "http:foo", is refused.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool openWebAddress(const QUrl& url) {
    if (!isWebAddress(url))
        return false;
    return desktopOpener().openUrl(url);
}

} // namespace rupa::platform
