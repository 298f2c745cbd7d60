// Every item a user can see in the main menu and in the tray menu does
// something: walked with the program's own wiring.
#include "menu/menu_window.h"
#include "menu/version_window.h"

#include "app/globals.h"
#include "calendar/calendar_window.h"
#include "errands/errand_window.h"
#include "platform/help.h"
#include "platform/wallpaper.h"
#include "schedule/list_window.h"
#include "schedule/write_window.h"
#include "secretary/secretary_links.h"
#include "secretary/tray_menu.h"
#include "shell/shell.h"
#include "support/schedule_set_fixture.h"
#include <QPushButton>
#include <QTest>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace rupa {
namespace {

// Counts the calls of a hook and passes them on (or only counts, for the
// hooks that would end the test's program).
template <class R, class... A> void counted(std::function<R(A...)>& hook, int& calls, bool passOn = true) {
    // An empty hook stays empty, which is why the tests assert first that the hooks they rely on
    // are set.
    if (!hook)
        return;
    // Captures a copy of the old hook; with passOn false the call is only counted and a non-void
    // hook returns a default R.
    hook = [inner = hook, &calls, passOn](A... args) -> R {
        ++calls;
        if constexpr (std::is_void_v<R>) {
            if (passOn)
                inner(args...);
        } else {
            return passOn ? inner(args...) : R{};
        }
    };
}

// Collects the visible actions that have no submenu, descending into submenus and skipping
// separators.
void leaves(QMenu* menu, std::vector<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        if (a->menu())
            leaves(a->menu(), out);
        else
            out.push_back(a);
    }
}

// The desktop's wallpaper, counting what the wallpaper items set.
struct CountingWallpaper final : platform::Wallpaper {
    platform::KeptWallpaper kept;
    int sets = 0;
    platform::WallpaperState current() override { return kept.current(); }
    // Every set call is counted before it reaches the kept wallpaper.
    platform::WallpaperSetResult set(const QString& file) override {
        ++sets;
        return kept.set(file);
    }
};

struct MenuWalk : test::ScheduleSetFixture {
    // Member initializers run in declaration order, so the calendar hooks, wallpaper and opener
    // are saved before being replaced; the destructor puts them back.
    CalendarHooks savedHooks = calendarHooks();
    std::shared_ptr<CountingWallpaper> wallpaper = std::make_shared<CountingWallpaper>();
    std::shared_ptr<platform::Wallpaper> previousWallpaper = platform::setWallpaper(wallpaper);
    std::shared_ptr<platform::RecordingDesktopOpener> opener =
        std::make_shared<platform::RecordingDesktopOpener>();
    std::shared_ptr<platform::DesktopOpener> previousOpener = platform::setDesktopOpener(opener);
    int calls = 0;

    MenuWalk() {
        // Christmas 2026, so the calendar set to June 2026 is away from today.
        env.clock().set(QDateTime(QDate(2026, 12, 24), QTime(9, 0)));
        applyColorTables(makeColorTables({239, 239, 239}));
        // An index page so that help has something to open, and a web link file.
        env.writeFile(QStringLiteral("help/index.html"), QByteArray("<html></html>"));
        env.writeFile(QStringLiteral("grp/weblink/site.url"),
                      QByteArray("[InternetShortcut]\r\nURL=https://example.org/\r\n"));
    }
    ~MenuWalk() override {
        platform::setDesktopOpener(previousOpener);
        platform::setWallpaper(previousWallpaper);
        calendarHooks() = savedHooks;
        gCalendarOpen = false;
    }
    // Something a user would notice: a hook ran, a box or a page opened, the wallpaper changed, the calendar
    // moved or closed.
    int effects() {
        frmCal* cal = frmCal::instance();
        return calls + int(env.box().shown.size()) + int(opener->opened.size()) + wallpaper->sets +
               (cal ? cal->shownYear() * 100 + cal->shownMonth() - 1 + (gCalendarOpen ? 0 : 7) : 0);
    }
};

TEST_F(MenuWalk, EveryVisibleMainMenuItemDoesSomething) {
    Shell tray;
    MainMenuHooks& h = mainMenuHooks();
    // These hooks must exist because counted leaves empty hooks alone.
    ASSERT_TRUE(h.openHelp && h.showVersion && h.reloadFiles && h.errandEditor && h.endProgram);
    counted(h.showCalendar, calls);
    counted(h.showList, calls);
    counted(h.closeList, calls);
    counted(h.errandEditor, calls);
    counted(h.EXPDENGON, calls);
    counted(h.reloadFiles, calls);
    counted(h.openSettings, calls);
    counted(h.openHelp, calls);
    counted(h.showVersion, calls);
    counted(h.exportIcs, calls);
    counted(h.importIcs, calls);
    counted(h.serverSync, calls);
    // Ending the program is only counted, so the test process keeps running.
    counted(h.endProgram, calls, false);

    for (MenuHost host : {MenuHost::Calendar, MenuHost::List}) {
        // Reuses an open calendar, else makes one; the QPointer turns null if an item deletes the
        // calendar.
        QPointer<frmCal> cal = frmCal::instance() && gCalendarOpen ? frmCal::instance() : new frmCal;
        cal->setMonth(2026, 6); // away from today, so that 今日に戻る shows
        frmMenu* menu = frmMenu::instance();
        menu->prepare(host);
        std::vector<QAction*> items;
        leaves(menu->mnuAllManu, items);
        ASSERT_GE(items.size(), 8u);
        for (QAction* item : items) {
            // An item may close or destroy the calendar, so each one starts from an open calendar
            // on June 2026.
            if (!gCalendarOpen || !frmCal::instance())
                new frmCal;
            frmCal::instance()->setMonth(2026, 6);
            const int before = effects();
            item->trigger();
            EXPECT_NE(effects(), before) << "dead item: " << item->text().toStdString();
        }
    }
}

TEST_F(MenuWalk, EveryVisibleTrayMenuItemHasItsDoor) {
    Shell tray;
    TrayMenu& m = tray.menu();
    SecretaryLinks& l = tray.links();
    m.refresh(l);
    // Items that act by themselves: the errands back into the memo, the end and the add-ons.
    std::vector<QAction*> own = {m.mnuAllYoukenBackTofrmExp, m.mnuDEnd};
    own.insert(own.end(), m.mnuTuika.begin(), m.mnuTuika.end());
    const std::vector<std::pair<QAction*, bool>> doors = {
        {m.mnuDCal, bool(l.showCalendar)},
        {m.mnuItiran, bool(l.showItiran)},
        {m.mnuSelectHisyo, bool(l.selectHisyo)},
        {m.mnuDExp, bool(l.EXPDENGON)},
        {m.mnuDYouken, bool(l.errandEditor)},
        {m.mnuMakeYoukenFromClip, bool(l.makeErrandFromText)},
        {m.mnuHWallKousinn, bool(l.refreshEmbeddedCalendar)},
        {m.mnuSaisin, bool(l.refreshFromFiles)},
        {m.mnuHelp, bool(l.openHelp)},
        {m.mnuVersion, bool(l.showVersion)},
        {m.mnuSettei, bool(l.showSettings)}};
    std::vector<QAction*> items;
    leaves(&m, items);
    for (QAction* item : items) {
        if (std::find(own.begin(), own.end(), item) != own.end())
            continue;
        const auto door =
            std::find_if(doors.begin(), doors.end(), [item](const auto& d) { return d.first == item; });
        // Any leaf not in the table stops the test, so a new tray item has to be added here.
        ASSERT_NE(door, doors.end()) << "an item the walk does not know: " << item->text().toStdString();
        EXPECT_TRUE(door->second) << "dead item: " << item->text().toStdString();
    }
    EXPECT_TRUE(m.mnuHelp->isVisible());
    EXPECT_TRUE(m.mnuVersion->isVisible());
    EXPECT_TRUE(m.mnuSaisin->isVisible());
    l.openHelp();
    ASSERT_EQ(opener->opened.size(), 1u);
    // The opener receives a local file URL for the help index page.
    EXPECT_TRUE(opener->opened[0].toLocalFile().endsWith(QLatin1String("/help/index.html")));
    l.showVersion();
    frmVersion* v = nullptr;
    // The version window is found among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<frmVersion*>(w); found && found->isVisible())
            v = found;
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lblAppName->text(), QStringLiteral("ピコラミナ"));
    v->close();
}

TEST_F(MenuWalk, F1AndTheHelpButtonsOpenTheirTopics) {
    env.writeFile(QStringLiteral("help/4.html"), QByteArray("<html></html>"));
    env.writeFile(QStringLiteral("help/12.html"), QByteArray("<html></html>"));
    env.writeFile(QStringLiteral("help/6.html"), QByteArray("<html></html>"));
    Shell tray;
    const auto lastPage = [this] {
        return opener->opened.empty() ? QString() : QFileInfo(opener->opened.back().toLocalFile()).fileName();
    };
    QPointer<frmCal> cal = new frmCal;
    // F1 in the calendar opens the contents page.
    QTest::keyClick(cal, Qt::Key_F1);
    EXPECT_EQ(lastPage(), QStringLiteral("index.html"));
    delete cal.data();

    frmWriteNew* editor = frmWriteNew::open();
    editor->SETUP(QDate(2026, 12, 24), QDate(2026, 12, 24), 0, 0, gSchedules.OneClass(1));
    editor->cmdHelp->click();
    EXPECT_EQ(lastPage(), QStringLiteral("4.html"));
    editor->close();

    frmYoukenWrite::open()->cmdHelp->click();
    EXPECT_EQ(lastPage(), QStringLiteral("12.html"));

    // Both of the list window's buttons, the list's and the notebook's, open the list's topic.
    frmItiran* list = frmItiran::open();
    for (QPushButton* help : {list->cmdHelp[0], list->cmdHelp[1]}) {
        // Cleared so each button is checked by its own page.
        opener->opened.clear();
        help->click();
        EXPECT_EQ(lastPage(), QStringLiteral("6.html"));
    }
    list->close();

    // A topic without its page opens the contents; no help at all only beeps.
    mainMenuHooks().openHelp(13);
    EXPECT_EQ(lastPage(), QStringLiteral("index.html"));
    // With the contents gone too, nothing is opened and the only effect is one beep.
    QFile::remove(env.programFolder() + QStringLiteral("help/index.html"));
    const size_t opened = opener->opened.size();
    mainMenuHooks().openHelp(13);
    EXPECT_EQ(opener->opened.size(), opened);
    EXPECT_EQ(env.box().beeps, 1);
}

} // namespace
} // namespace rupa
