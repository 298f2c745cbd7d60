#pragma once
// frmMenu: a hidden window that only holds the main menu mnuAllManu. The
// calendar pops it up from its toolbox and F3, the list window from its
// メニュー button; the items reach the other windows through MainMenuHooks,
// and an item whose window does not exist is hidden rather than left dead.
#include "menu/menu_items.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace rupa {

class frmCal;

// What the menu asks of windows built elsewhere; an empty hook hides its item.
struct MainMenuHooks {
    std::function<QWidget*()> showCalendar;     // the calendar, created when needed
    std::function<void()> showList;             // frmItiran
    std::function<void()> closeList;            // closes frmItiran
    std::function<void()> errandEditor;         // frmYoukenWrite on the first errand file
    std::function<void()> EXPDENGON;            // rebuilds the memo
    std::function<int()> reloadFiles;           // LoadData of both sets; non-zero: a file was not read
    std::function<void(int page)> openSettings; // frmSettei.SETUP
    std::function<void(int topic)> openHelp;    // a page of the help
    std::function<void()> showVersion;          // frmVersion
    std::function<void()> endProgram;           // closes the tray owner
    // The calendar exchange: an .ics file out and in, and the server of a data type.
    std::function<void()> exportIcs;
    std::function<void()> importIcs;
    std::function<void()> serverSync;
};
MainMenuHooks& mainMenuHooks();

class frmMenu : public QWidget {
    Q_OBJECT
public:
    // The one menu window, created on first use.
    static frmMenu* instance();
    // Deletes the menu window if it exists (the program's end).
    static void destroy();
    ~frmMenu() override;

    // Shows the items for host (and for the hooks that exist) and runs the menu at a screen point.
    void popupAllMenu(QPoint at, MenuHost host);
    // The item visibility popupAllMenu sets, without showing the menu.
    void prepare(MenuHost host);
    // Reads the link files again: the first four become mnuLink(0..3).
    void loadLinks();

    QMenu* mnuAllManu = nullptr;
    QAction* mnuAGoyou = nullptr;
    QAction* mnuAD = nullptr;
    QAction* mnuCalView = nullptr;
    QAction* mnuItiran = nullptr;
    QAction* mnuHYouken = nullptr;
    QMenu* mnuCalMekuru = nullptr;
    std::array<QAction*, 4> mnuPgUp{};
    QAction* mnuBackToNow = nullptr;
    QMenu* mnuDengon = nullptr;
    QAction* mnuDReWrite = nullptr;
    QAction* mnuReNew = nullptr;
    QAction* mnuHD5 = nullptr;
    QAction* mnuInsatu = nullptr;
    QAction* mnuHExpLog = nullptr;
    QAction* mnuHD7 = nullptr;
    QAction* mnuHCheckNew = nullptr;
    QAction* mnuHChange = nullptr;
    QAction* mnuIcsExport = nullptr;  // 予定を書き出す…
    QAction* mnuIcsImport = nullptr;  // 予定を取り込む…
    QAction* mnuServerSync = nullptr; // サーバーと同期…
    QMenu* mnuUmekomi = nullptr;
    QAction* mnuHToumei = nullptr;
    QAction* mnuHWallKousinn = nullptr;
    QAction* mnuHToumeiEveryday = nullptr;
    QAction* mnuHDD3 = nullptr;
    QAction* mnuHChangeWallToBase = nullptr;
    QAction* mnuHMakeWallBase = nullptr;
    QMenu* mnuHelpMother = nullptr;
    QAction* mnuHReadme = nullptr;
    QAction* mnuHD6 = nullptr;
    QAction* mnuVersion = nullptr;
    QAction* mnuDfsk = nullptr;
    QAction* mnuEndItiran = nullptr;
    QMenu* mnuLinks = nullptr;
    std::array<QAction*, kMaxWebLinks> mnuLink{};
    QAction* mnuHEndCal = nullptr;
    QAction* mnuHD = nullptr;
    QAction* mnuHEnd = nullptr;

    std::vector<WebLink> links; // the files behind mnuLink

private:
    frmMenu();
    void build();
    // The steps of build(), each adding its items to mnuAllManu in menu order.
    void addWindowItems();
    void addPageMenu();
    void addDisplayMenu();
    void addSettingsAndWallpaperItems();
    void addHelpMenu();
    void addClosingItems();
    void pageTurn(int k);
    void backToNow();
    void reNew();
    frmCal* calendar(); // the open calendar, opened when it is not
};

// The messages of the 表示について items.
inline const QString kReNewFailed =
    QStringLiteral("誰かが情報を更新していたために情報の一部は更新できませんでした。");
QString printingMessage();
QString exportLogMessage();

} // namespace rupa
