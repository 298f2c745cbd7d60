/*
 * Builds the hidden frmMenu window that owns the main popup menu, and wires each item either to a
 * hook in the shared MainMenuHooks table or to the calendar and wallpaper functions. instance()
 * creates the window on first use. build() then adds every item exactly once, in menu order.
 * Before each popup, prepare() sets every item's visibility from the host's mainMenuItemsFor flags
 * and from which hooks are set, then reloads the links. Items that act on the calendar go through
 * calendar(), which opens it when it is closed, so they work even from the list window.
 */
#include "menu/menu_window.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_screenshots.h"
#include "calendar/calendar_window.h"
#include "calendar/wallpaper_commands.h"
#include "platform/help.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace rupa {

namespace {
// A QPointer becomes null when the window is deleted, so instance() builds a new one after
// destroy() instead of returning a dangling pointer.
QPointer<frmMenu> gMenu;
} // namespace

// A function-local static, so every caller reads and fills the same table, whichever of them runs
// first.
MainMenuHooks& mainMenuHooks() {
    static MainMenuHooks hooks;
    return hooks;
}

QString printingMessage() {
    return QStringLiteral("現在正式にサポートされた印刷機能はありません。\r\n"
                          "少々汚くなりますが、一覧手帳風の月表示を右クリックすることで"
                          "仮印刷機能「印刷チャレンジ」が使えます。\r\n\r\n"
                          "詳しくはヘルプの「隠し機能」を参照してください。");
}

QString exportLogMessage() {
    return QStringLiteral("すいません、都合によりVer2.15以降ではこの機能は休止中です。\r\n"
                          "再開を希望する方はメールを出すと早く再開するでしょう。");
}

frmMenu* frmMenu::instance() {
    // The constructor is private, so this is the only place a frmMenu is made.
    if (!gMenu)
        gMenu = new frmMenu;
    return gMenu;
}

void frmMenu::destroy() {
    // Deleting through a null QPointer is a no-op, so destroy() may be called when no menu exists.
    delete gMenu.data();
}

// With Qt::Tool and WA_DontShowOnScreen the window is never shown; it only serves as the context
// object for the items' connections.
frmMenu::frmMenu() : QWidget(nullptr, Qt::Tool) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("5"));
    setAttribute(Qt::WA_DontShowOnScreen);
    build();
    loadLinks();
}

frmMenu::~frmMenu() {
    // mnuAllManu is created without a parent, so it is deleted here. Its submenus and actions are
    // owned by it and go with it.
    delete mnuAllManu;
}

void frmMenu::build() {
    // The add steps run in the order the items appear. loadLinks() must follow them, because it
    // fills the link actions that addClosingItems creates.
    mnuAllManu = new QMenu(QStringLiteral("ALL"));
    mnuAllManu->setObjectName(QStringLiteral("mnuAllManu"));
    addWindowItems();
    addPageMenu();
    addDisplayMenu();
    addSettingsAndWallpaperItems();
    addHelpMenu();
    addClosingItems();
}

// The greeting item and the calendar, list and errand windows.
void frmMenu::addWindowItems() {
    QMenu* m = mnuAllManu;
    MainMenuHooks& h = mainMenuHooks();

    mnuAGoyou = m->addAction(QStringLiteral("何かご用でしょうか。"));
    mnuAGoyou->setShortcut(QKeySequence(Qt::Key_F3));
    mnuAGoyou->setVisible(false);
    connect(mnuAGoyou, &QAction::triggered, this,
            [this] { popupAllMenu(QCursor::pos(), MenuHost::Calendar); });
    mnuAD = m->addSeparator();
    mnuAD->setVisible(false);

    mnuCalView = m->addAction(QStringLiteral("カレンダーを表示"));
    connect(mnuCalView, &QAction::triggered, this, [] {
        // The showCalendar hook takes precedence and OpenCalendar is the fallback. If either
        // returns null, nothing is shown or activated.
        if (QWidget* cal = mainMenuHooks().showCalendar ? mainMenuHooks().showCalendar() : OpenCalendar()) {
            cal->show();
            cal->activateWindow();
        }
    });
    mnuItiran = m->addAction(QStringLiteral("一覧を表示"));
    connect(mnuItiran, &QAction::triggered, this, [&h] {
        if (h.showList)
            h.showList();
    });
    mnuHYouken = m->addAction(QStringLiteral("用件を確認する"));
    mnuHYouken->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(mnuHYouken, &QAction::triggered, this, [&h] {
        if (h.errandEditor)
            h.errandEditor();
    });
}

// Turning the calendar's pages and going back to today.
void frmMenu::addPageMenu() {
    QMenu* m = mnuAllManu;

    mnuCalMekuru = m->addMenu(QStringLiteral("カレンダーをめくる"));
    const std::array<QString, 4> pages = {
        QStringLiteral("一枚進む  (PgDn)"), QStringLiteral("一枚戻す     (PgUp)"),
        QStringLiteral("一年進める   (Ctrl + PgDn)"), QStringLiteral("一年戻す     (Ctrl + PgUp)")};
    // Each item passes its index k (0 to 3) to pageTurn, which turns it into a key press through
    // pageKeyOf.
    for (int k = 0; k < 4; ++k) {
        mnuPgUp[size_t(k)] = mnuCalMekuru->addAction(pages[size_t(k)]);
        connect(mnuPgUp[size_t(k)], &QAction::triggered, this, [this, k] { pageTurn(k); });
    }
    // Only the one-page steps are shown; the year steps stay hidden.
    mnuPgUp[2]->setVisible(false);
    mnuPgUp[3]->setVisible(false);
    mnuCalMekuru->addSeparator();
    mnuBackToNow = mnuCalMekuru->addAction(QStringLiteral("今日に戻る"));
    mnuBackToNow->setShortcut(QKeySequence(Qt::Key_F2));
    connect(mnuBackToNow, &QAction::triggered, this, [this] { backToNow(); });
}

// Showing the message again, reloading the files and the hidden output items.
void frmMenu::addDisplayMenu() {
    QMenu* m = mnuAllManu;
    MainMenuHooks& h = mainMenuHooks();

    mnuDengon = m->addMenu(QStringLiteral("表示について"));
    mnuDReWrite = mnuDengon->addAction(QStringLiteral("伝言を再表示させる"));
    connect(mnuDReWrite, &QAction::triggered, this, [&h] {
        if (h.EXPDENGON)
            h.EXPDENGON();
    });
    mnuReNew = mnuDengon->addAction(QStringLiteral("ファイルの情報に更新"));
    mnuReNew->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    connect(mnuReNew, &QAction::triggered, this, [this] { reNew(); });
    mnuHD5 = mnuDengon->addSeparator();
    mnuInsatu = mnuDengon->addAction(QStringLiteral("印刷"));
    // Printing and the data export only show a message, and both items are hidden with the others
    // at the end of this step.
    connect(mnuInsatu, &QAction::triggered, this, [] { platform::MsgBox(printingMessage()); });
    mnuHExpLog = mnuDengon->addAction(QStringLiteral("データを出力させる"));
    connect(mnuHExpLog, &QAction::triggered, this, [] {
        platform::MsgBox(exportLogMessage(), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    });
    mnuHD7 = mnuDengon->addSeparator();
    mnuHCheckNew = mnuDengon->addAction(QStringLiteral("最新版をチェック"));
    // The help's contents page tells where new versions come from.
    connect(mnuHCheckNew, &QAction::triggered, this, [&h] {
        if (h.openHelp)
            h.openHelp(kHelpContents);
    });
    // Hidden once here. prepare() never touches these items, so they stay hidden for the life of
    // the menu.
    for (QAction* hidden : {mnuHD5, mnuInsatu, mnuHExpLog, mnuHD7, mnuHCheckNew})
        hidden->setVisible(false);
}

// The settings, and the wallpaper calendar's sub menu.
void frmMenu::addSettingsAndWallpaperItems() {
    QMenu* m = mnuAllManu;
    MainMenuHooks& h = mainMenuHooks();

    mnuHChange = m->addAction(QStringLiteral("各種設定を変更する"));
    connect(mnuHChange, &QAction::triggered, this, [&h] {
        if (h.openSettings)
            h.openSettings(0);
    });
    mnuIcsExport = m->addAction(QStringLiteral("予定を書き出す…"));
    connect(mnuIcsExport, &QAction::triggered, this, [&h] {
        if (h.exportIcs)
            h.exportIcs();
    });
    mnuIcsImport = m->addAction(QStringLiteral("予定を取り込む…"));
    connect(mnuIcsImport, &QAction::triggered, this, [&h] {
        if (h.importIcs)
            h.importIcs();
    });
    mnuServerSync = m->addAction(QStringLiteral("サーバーと同期…"));
    connect(mnuServerSync, &QAction::triggered, this, [&h] {
        if (h.serverSync)
            h.serverSync();
    });

    mnuUmekomi = m->addMenu(QStringLiteral("埋め込みカレンダーについて"));
    mnuHToumei = mnuUmekomi->addAction(QStringLiteral("カレンダーを壁紙に埋め込ませる"));
    // Qualified with rupa::, because inside a member function the unqualified name would find the
    // QAction member of the same name rather than the wallpaper command.
    connect(mnuHToumei, &QAction::triggered, this, [] { rupa::mnuHToumei(); });
    mnuHWallKousinn = mnuUmekomi->addAction(QStringLiteral("埋め込みカレンダーを更新"));
    mnuHWallKousinn->setShortcut(QKeySequence(Qt::Key_F5));
    connect(mnuHWallKousinn, &QAction::triggered, this, [] { rupa::mnuHWallKousinn(); });
    mnuHToumeiEveryday = mnuUmekomi->addAction(QStringLiteral("カレンダーを毎日埋め込ませる"));
    mnuHToumeiEveryday->setCheckable(true);
    connect(mnuHToumeiEveryday, &QAction::triggered, this,
            [this] { mnuHToumeiEveryday->setChecked(rupa::mnuHToumeiEveryday()); });
    mnuHDD3 = mnuUmekomi->addSeparator();
    mnuHChangeWallToBase = mnuUmekomi->addAction(QStringLiteral("壁紙を元に戻す"));
    connect(mnuHChangeWallToBase, &QAction::triggered, this, [] { rupa::mnuHChangeWallToBase(); });
    mnuHMakeWallBase = mnuUmekomi->addAction(QStringLiteral("今の壁紙をべースにさせる"));
    connect(mnuHMakeWallBase, &QAction::triggered, this, [] { rupa::mnuHMakeWallBase(); });
    mnuHMakeWallBase->setVisible(false);
}

// The help contents and the version.
void frmMenu::addHelpMenu() {
    QMenu* m = mnuAllManu;
    MainMenuHooks& h = mainMenuHooks();

    mnuHelpMother = m->addMenu(QStringLiteral("ヘルプ"));
    mnuHReadme = mnuHelpMother->addAction(QStringLiteral("目次"));
    mnuHReadme->setShortcut(QKeySequence(Qt::Key_F1));
    connect(mnuHReadme, &QAction::triggered, this, [&h] {
        if (h.openHelp)
            h.openHelp(kHelpContents);
    });
    mnuHD6 = mnuHelpMother->addSeparator();
    mnuVersion = mnuHelpMother->addAction(QStringLiteral("バージョン情報"));
    connect(mnuVersion, &QAction::triggered, this, [&h] {
        if (h.showVersion)
            h.showVersion();
    });
}

// Closing the list or the calendar, the web links and ending the program.
void frmMenu::addClosingItems() {
    QMenu* m = mnuAllManu;
    MainMenuHooks& h = mainMenuHooks();

    mnuDfsk = m->addSeparator();
    mnuEndItiran = m->addAction(QStringLiteral("一覧を終わる    (ESC)"));
    connect(mnuEndItiran, &QAction::triggered, this, [this, &h] {
        setWindowTitle(QString());
        if (h.closeList)
            h.closeList();
    });
    mnuLinks = m->addMenu(QStringLiteral("リンク"));
    // A fixed set of blank actions is made once; loadLinks() gives them captions and visibility.
    // On a click the index is checked against links again, because a reload may have shortened the
    // list. A link that fails to open gives a beep.
    for (int i = 0; i < kMaxWebLinks; ++i) {
        mnuLink[size_t(i)] = mnuLinks->addAction(QString());
        connect(mnuLink[size_t(i)], &QAction::triggered, this, [this, i] {
            if (size_t(i) < links.size() && !openWebLink(links[size_t(i)]))
                platform::messageBox().beep();
        });
    }
    mnuHEndCal = m->addAction(QStringLiteral("カレンダーを消す(ESC)"));
    connect(mnuHEndCal, &QAction::triggered, this, [this] {
        setWindowTitle(QString());
        frmCal* cal = frmCal::instance();
        // Closes only a calendar that exists and that gCalendarOpen marks as open; otherwise
        // nothing happens.
        if (cal && gCalendarOpen) {
            cal->closeFromMenu();
        }
    });
    mnuHD = m->addSeparator();
    mnuHEnd = m->addAction(QStringLiteral("終了する"));
    mnuHEnd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(mnuHEnd, &QAction::triggered, this, [&h] {
        if (h.endProgram)
            h.endProgram();
    });
}

void frmMenu::loadLinks() {
    // Example: with two links found, items 0 and 1 show their captions and every later item is
    // blank and hidden. With none found, the リンク submenu itself is hidden.
    links = findWebLinks(gProgramFolder);
    for (int i = 0; i < kMaxWebLinks; ++i) {
        QAction* item = mnuLink[size_t(i)];
        const bool found = size_t(i) < links.size();
        item->setText(found ? links[size_t(i)].caption : QString());
        item->setVisible(found);
    }
    mnuLinks->menuAction()->setVisible(!links.empty());
}

// An item shows only when the host allows it and the hook it needs is set. Separators and submenus
// follow their items. For example, with openHelp set but showVersion empty, 目次 shows, while
// バージョン情報 and the separator mnuHD6 are hidden, and the ヘルプ submenu stays visible.
void frmMenu::prepare(MenuHost host) {
    const MainMenuHooks& h = mainMenuHooks();
    const MainMenuShown shown = mainMenuItemsFor(host);
    mnuCalView->setVisible(shown.calView);
    mnuItiran->setVisible(shown.itiran && bool(h.showList));
    mnuHYouken->setVisible(bool(h.errandEditor));
    mnuCalMekuru->menuAction()->setVisible(shown.calMekuru);
    mnuDReWrite->setVisible(bool(h.EXPDENGON));
    mnuReNew->setVisible(bool(h.reloadFiles));
    // Only the two items prepare() can show decide the submenu's visibility; its other items are
    // always hidden.
    mnuDengon->menuAction()->setVisible(h.EXPDENGON || h.reloadFiles);
    mnuHChange->setVisible(bool(h.openSettings));
    mnuIcsExport->setVisible(bool(h.exportIcs));
    mnuIcsImport->setVisible(bool(h.importIcs));
    mnuServerSync->setVisible(bool(h.serverSync));
    mnuHToumeiEveryday->setChecked(dataSettingInt(QStringLiteral("ToumeiEveryDay"), 0) != 0);
    mnuHReadme->setVisible(bool(h.openHelp));
    mnuVersion->setVisible(bool(h.showVersion));
    mnuHD6->setVisible(h.openHelp && h.showVersion);
    mnuHelpMother->menuAction()->setVisible(h.openHelp || h.showVersion);
    mnuEndItiran->setVisible(shown.endItiran && bool(h.closeList));
    mnuHEndCal->setVisible(shown.endCal);
    mnuHEnd->setVisible(bool(h.endProgram));
    mnuHD->setVisible(bool(h.endProgram));
    loadLinks();
}

void frmMenu::popupAllMenu(QPoint at, MenuHost host) {
    prepare(host);
    // exec() blocks until the menu closes. The isVisible check keeps a second request, such as F3
    // while the menu is open, from starting a nested run.
    if (!mnuAllManu->isVisible())
        mnuAllManu->exec(at);
}

frmCal* frmMenu::calendar() {
    frmCal* cal = frmCal::instance();
    // Returns the open calendar at once. Otherwise it opens one (hook first, then OpenCalendar)
    // and checks gCalendarOpen again, so it returns nullptr when opening failed and callers then
    // do nothing.
    if (cal && gCalendarOpen)
        return cal;
    if (mainMenuHooks().showCalendar)
        mainMenuHooks().showCalendar();
    else
        OpenCalendar();
    return gCalendarOpen ? frmCal::instance() : nullptr;
}

void frmMenu::pageTurn(int k) {
    frmCal* cal = calendar();
    if (!cal)
        return;
    const PageKey key = pageKeyOf(k);
    // The page turn goes through the calendar's own key handling: sendEvent delivers the synthetic
    // press synchronously, with Ctrl added when pageKeyOf asks for it.
    QKeyEvent press(QEvent::KeyPress, key.key, key.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(cal, &press);
}

void frmMenu::backToNow() {
    // The calendar's own "today" sets year and month together, so a change of
    // both (December shown in January) draws the new month once.
    if (frmCal* cal = calendar())
        cal->todayPage();
}

void frmMenu::reNew() {
    const MainMenuHooks& h = mainMenuHooks();
    // Without the hook nothing happens. A non-zero result means some file was not read and shows
    // kReNewFailed.
    if (h.reloadFiles && h.reloadFiles() != 0)
        platform::MsgBox(kReNewFailed);
}

} // namespace rupa
