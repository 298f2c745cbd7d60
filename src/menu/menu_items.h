#pragma once
// The main menu's rules without its window: which items a host shows, the key
// each page-turning item stands for, the web links of the program folder, and
// the texts of the version window.
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace rupa {

// Who pops the main menu up: the calendar (toolbox button, F3) or the list window.
enum class MenuHost { Calendar, List };

// Items whose visibility depends on the host.
struct MainMenuShown {
    bool calView = false;   // カレンダーを表示
    bool itiran = false;    // 一覧を表示
    bool calMekuru = false; // カレンダーをめくる
    bool endItiran = false; // 一覧を終わる
    bool endCal = false;    // カレンダーを消す
    friend bool operator==(const MainMenuShown&, const MainMenuShown&) = default;
};
MainMenuShown mainMenuItemsFor(MenuHost host);

// The key a page-turning item k (0..3) sends to the calendar: PgUp for odd
// k, else PgDn; with Ctrl for k 2 and 3 (a whole year).
struct PageKey {
    int key = 0; // Qt::Key
    bool ctrl = false;
    friend bool operator==(const PageKey&, const PageKey&) = default;
};
PageKey pageKeyOf(int k);

// One link file of "grp/weblink": its caption (the name without ".url") and path.
struct WebLink {
    QString caption;
    QString path;
};
inline constexpr int kMaxWebLinks = 4;
// The first four ".url" files of the program folder's "grp/weblink", by name.
std::vector<WebLink> findWebLinks(const QString& programFolder);
// The address a link file names ("URL=" of its [InternetShortcut] section),
// only when it is an http or https address.
std::optional<QUrl> webLinkAddress(const QByteArray& fileBytes);
// Opens a link file's address in the browser; false (nothing opened) when the
// file is unreadable or names anything but a web address.
bool openWebLink(const WebLink& link);

// The version window's texts.
QString versionLine();    // "Version 1.0.104"
QString versionCaption(); // "ピコラ  Version 1.0.104"
inline const QString kVersionTitle = QStringLiteral("ピコラミナ");
inline const QString kVersionSecret = QStringLiteral("Version 10 Kel-po Type ピコラ専用");
inline const QString kVersionSecretTitle = QStringLiteral("バージョン情報表示フォーム");

// Help topics of the windows.
inline constexpr int kHelpContents = 0;
inline constexpr int kHelpScheduleEditor = 4;
inline constexpr int kHelpList = 6;
inline constexpr int kHelpErrands = 12;
inline constexpr int kHelpSettings = 13;
inline constexpr int kHelpSecretaries = 43;

} // namespace rupa
