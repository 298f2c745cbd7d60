/*
 * Pure functions behind the main menu: item visibility per host, the key each page-turning item
 * sends, the discovery and reading of ".url" link files, and the version texts.
 */
#include "menu/menu_items.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"
#include "platform/file_io.h"
#include "platform/help.h"

#include <QDir>
#include <QFileInfo>

namespace rupa {

// The flags for the two hosts are exact opposites; the list window gets calView and endItiran.
MainMenuShown mainMenuItemsFor(MenuHost host) {
    MainMenuShown s;
    const bool calendar = host == MenuHost::Calendar;
    // The calendar's menu need not offer the calendar, nor the list's the list.
    s.calView = !calendar;
    s.itiran = calendar;
    s.calMekuru = calendar;
    s.endItiran = !calendar;
    s.endCal = calendar;
    return s;
}

PageKey pageKeyOf(int k) {
    // Traced: k 0 gives PgDn, 1 gives PgUp, 2 gives PgDn with Ctrl, and 3 gives PgUp with Ctrl.
    return PageKey{k % 2 == 1 ? int(Qt::Key_PageUp) : int(Qt::Key_PageDown), k == 2 || k == 3};
}

std::vector<WebLink> findWebLinks(const QString& programFolder) {
    std::vector<WebLink> links;
    const QString folder = resolvePath(withTrailingSlash(programFolder) + QStringLiteral("grp/weblink"));
    QDir dir(folder);
    if (!dir.exists())
        return links;
    // Sorted by name so that the same files always give the same four items.
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        // Stops at kMaxWebLinks files.
        if (int(links.size()) == kMaxWebLinks)
            break;
        // Skips anything but ".url" in any case, and a bare ".url" with no name; chopped(4) then
        // drops the suffix, so "News.URL" gives "News".
        if (f.suffix().compare(QLatin1String("url"), Qt::CaseInsensitive) != 0 ||
            f.completeBaseName().isEmpty())
            continue;
        links.push_back(WebLink{f.fileName().chopped(4), f.absoluteFilePath()});
    }
    return links;
}

std::optional<QUrl> webLinkAddress(const QByteArray& fileBytes) {
    bool inShortcut = false;
    // The file is decoded as CP932. Each section header switches inShortcut, so only lines in
    // [InternetShortcut] count.
    for (QString line : splitLines(decodeCp932(fileBytes))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inShortcut = line.compare(QLatin1String("[InternetShortcut]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inShortcut || !line.startsWith(QLatin1String("URL="), Qt::CaseInsensitive))
            continue;
        // Only the first URL= line in the section is used; if it is not a web address, the answer
        // is none rather than a later line.
        const QUrl url(line.mid(4).trimmed(), QUrl::StrictMode);
        if (platform::isWebAddress(url))
            return url;
        return std::nullopt;
    }
    return std::nullopt;
}

bool openWebLink(const WebLink& link) {
    QByteArray bytes;
    // An unreadable file opens nothing and returns false.
    if (!platform::readFileBytes(link.path, &bytes).ok())
        return false;
    const std::optional<QUrl> url = webLinkAddress(bytes);
    return url && platform::openWebAddress(*url);
}

QString versionLine() {
    return QStringLiteral("Version ") + versionText();
}

QString versionCaption() {
    return QStringLiteral("ピコラ  ") + versionLine();
}

} // namespace rupa
