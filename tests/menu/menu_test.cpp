// The main menu: its items for each host, the web links, the page turning and
// the version window.
#include "menu/menu_items.h"
#include "menu/menu_window.h"
#include "menu/version_window.h"

#include "app/globals.h"
#include "calendar/calendar_window.h"
#include "memo/memo_window.h"
#include "platform/help.h"
#include "platform/help_window.h"
#include "shell/shell.h"
#include "support/schedule_set_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <set>

namespace rupa {
namespace {

// Builds the smallest .url text: one URL key under [InternetShortcut], with CRLF line ends.
QByteArray shortcut(const char* url) {
    return QByteArray("[InternetShortcut]\r\nURL=") + url + "\r\n";
}

TEST(WebLinks, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* bytes;
        bool opened;
    };
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/rupa\r\n", true},
        {"[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nurl=http://example.org/\r\nIconIndex=0\r\n", true},
        {"[InternetShortcut]\r\nURL=file:///bin/sh\r\n", false},
        {"[InternetShortcut]\r\nURL=javascript:alert(1)\r\n", false},
        {"[InternetShortcut]\r\nURL=/usr/bin/xterm\r\n", false},
        {"[InternetShortcut]\r\nURL=http://\r\n", false},
        {"[Other]\r\nURL=https://example.org/\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh environment, so exactly one link file is found.
        test::TestEnv env;
        auto opener = std::make_shared<platform::RecordingDesktopOpener>();
        // setDesktopOpener returns the opener it replaces, which is put back at the end of each
        // pass.
        const auto previous = platform::setDesktopOpener(opener);
        env.writeFile(QStringLiteral("grp/weblink/site.url"), QByteArray(c.bytes));
        const std::vector<WebLink> links = findWebLinks(env.programFolder());
        // Even a file that will not be opened is still listed, because the refusal happens only in
        // openWebLink.
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(openWebLink(links[0]), c.opened) << c.bytes;
        EXPECT_EQ(opener->opened.size(), c.opened ? 1u : 0u) << c.bytes;
        if (c.opened) {
            EXPECT_TRUE(opener->opened[0].scheme().startsWith(QLatin1String("http")));
        }
        platform::setDesktopOpener(previous);
    }
}

TEST(MainMenu, LinksItemFollowsTheLinkFilesAndShowsAtMostFour) {
    test::TestEnv env;
    frmMenu* menu = frmMenu::instance();
    menu->loadLinks();
    // With no link files the whole submenu is hidden.
    EXPECT_FALSE(menu->mnuLinks->menuAction()->isVisible()) << "no link files";

    // notes.txt is ignored and d.URL is counted, so only the extension .url counts, in either
    // case; the captions are sorted names without extension, cut to the first four.
    for (const char* name : {"f.url", "b.url", "e.url", "a.url", "d.URL", "c.url", "notes.txt"})
        env.writeFile(QStringLiteral("grp/weblink/") + QLatin1String(name), shortcut("https://example.org/"));
    menu->loadLinks();
    EXPECT_TRUE(menu->mnuLinks->menuAction()->isVisible());
    QStringList captions;
    for (QAction* item : menu->mnuLink)
        if (item->isVisible())
            captions << item->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("d")}));

    auto opener = std::make_shared<platform::RecordingDesktopOpener>();
    const auto previous = platform::setDesktopOpener(opener);
    // Index 2 is "c", the third caption, and triggering it opens its address once.
    menu->mnuLink[2]->trigger();
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("https://example.org/")));
    platform::setDesktopOpener(previous);
    // Destroys the menu singleton so the next test starts with a fresh one.
    frmMenu::destroy();
}

TEST(MainMenu, HostsShowTheirOwnItems) {
    // The Calendar and List flags are exact opposites in every position.
    EXPECT_EQ(mainMenuItemsFor(MenuHost::Calendar), (MainMenuShown{false, true, true, false, true}));
    EXPECT_EQ(mainMenuItemsFor(MenuHost::List), (MainMenuShown{true, false, false, true, false}));
    // Even indexes give Page Down and odd ones Page Up, and indexes 2 and 3 also set the flag.
    EXPECT_EQ(pageKeyOf(0), (PageKey{Qt::Key_PageDown, false}));
    EXPECT_EQ(pageKeyOf(1), (PageKey{Qt::Key_PageUp, false}));
    EXPECT_EQ(pageKeyOf(2), (PageKey{Qt::Key_PageDown, true}));
    EXPECT_EQ(pageKeyOf(3), (PageKey{Qt::Key_PageUp, true}));
}

// Records the month the calendar shows at every look at the clock, which
// every drawing of the calendar takes.
class WatchingClock final : public platform::Clock {
public:
    explicit WatchingClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override {
        // Each look at the clock records the shown month as year × 100 + month, so December 2026
        // is 202612.
        if (frmCal* cal = frmCal::instance())
            seen.insert(cal->shownYear() * 100 + cal->shownMonth());
        return at_;
    }
    // mutable because now() is const.
    mutable std::set<int> seen;

private:
    QDateTime at_;
};

struct MenuOverCalendar : test::ScheduleSetFixture {
    // The hooks are saved at construction and put back in the destructor, because the tests change
    // them.
    CalendarHooks savedHooks = calendarHooks();
    QPointer<frmCal> cal;
    MenuOverCalendar() {
        // A clock on 5 January 2027 makes the calendar open at January 2027.
        env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
        applyColorTables(makeColorTables({239, 239, 239}));
        cal = new frmCal;
    }
    ~MenuOverCalendar() override {
        // delete on a null QPointer does nothing, so this is harmless if the calendar is already
        // gone.
        delete cal.data();
        gCalendarOpen = false;
        calendarHooks() = savedHooks;
        frmMenu::destroy();
    }
};

TEST_F(MenuOverCalendar, PageItemsTurnTheCalendarAndAYearBackIsAYear) {
    frmMenu* menu = frmMenu::instance();
    menu->prepare(MenuHost::Calendar);
    ASSERT_EQ(cal->shownYear(), 2027);
    // Index 3 goes back a year (to January 2026), index 0 forward a month (February), index 1 back
    // a month twice (to December 2025), and index 2 forward a year.
    menu->mnuPgUp[3]->trigger();
    EXPECT_EQ(cal->shownYear(), 2026);
    EXPECT_EQ(cal->shownMonth(), 1);
    menu->mnuPgUp[0]->trigger();
    EXPECT_EQ(cal->shownMonth(), 2);
    menu->mnuPgUp[1]->trigger();
    menu->mnuPgUp[1]->trigger();
    EXPECT_EQ(cal->shownYear(), 2025);
    EXPECT_EQ(cal->shownMonth(), 12);
    menu->mnuPgUp[2]->trigger();
    EXPECT_EQ(cal->shownYear(), 2026);
}

TEST_F(MenuOverCalendar, BackToTodayAcrossAYearDrawsTheNewMonthOnly) {
    cal->setMonth(2026, 12);
    // The watching clock is installed only around the trigger, so only that redraw is recorded.
    auto watching = std::make_shared<WatchingClock>(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    const auto previous = platform::setClock(watching);
    frmMenu::instance()->mnuBackToNow->trigger();
    platform::setClock(previous);
    EXPECT_EQ(cal->shownYear(), 2027);
    EXPECT_EQ(cal->shownMonth(), 1);
    EXPECT_EQ(cal->firstOfMonth(), QDate(2027, 1, 1));
    // Never December of the new year: year and month change together.
    EXPECT_EQ(watching->seen.count(202712), 0u);
}

TEST_F(MenuOverCalendar, CloseItemClosesTheCalendarAndMarksIt) {
    frmMenu* menu = frmMenu::instance();
    menu->prepare(MenuHost::Calendar);
    // With the Calendar host the close item is shown and the calendar-view item is hidden.
    EXPECT_TRUE(menu->mnuHEndCal->isVisible());
    EXPECT_FALSE(menu->mnuCalView->isVisible());
    menu->mnuHEndCal->trigger();
    EXPECT_FALSE(gCalendarOpen);
    // Closing does not delete the window; it only marks it as closed by the menu.
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->closedByMenu());
}

TEST_F(MenuOverCalendar, ReNewTellsWhenAFileWasNotRead) {
    MainMenuHooks saved = mainMenuHooks();
    int result = 1;
    // A nonzero reload result shows kReNewFailed, and 0 adds no message.
    mainMenuHooks().reloadFiles = [&result] { return result; };
    frmMenu::instance()->mnuReNew->trigger();
    EXPECT_EQ(env.box().texts(), QStringList{kReNewFailed});
    result = 0;
    frmMenu::instance()->mnuReNew->trigger();
    EXPECT_EQ(env.box().texts().size(), 1);
    mainMenuHooks() = saved;
}

TEST(VersionWindow, TextsBetaAndTheButtons) {
    test::TestEnv env;
    // A second argument of 0 hides the beta label, and SHOWVERSION with 1 shows it.
    QPointer<frmVersion> v = showVersionWindow(kVersionTitle, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->lblAppName->text(), QStringLiteral("ピコラミナ"));
    EXPECT_EQ(v->lblVersion->text(), QStringLiteral("Version 1.0.104"));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("ピコラ  Version 1.0.104"));
    // isVisibleTo(v) checks the label's own state, whether or not the window is on screen.
    EXPECT_FALSE(v->lblBeta->isVisibleTo(v));
    v->SHOWVERSION(kVersionTitle, 1);
    EXPECT_TRUE(v->lblBeta->isVisibleTo(v));

    // The right button shows the hidden message and keeps the window.
    QTest::mouseClick(v->Command1, Qt::RightButton);
    // The right button shows exactly one message box and leaves the window open.
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.text, QStringLiteral("Version 10 Kel-po Type ピコラ専用"));
    EXPECT_EQ(env.box().shown[0].request.title, QStringLiteral("バージョン情報表示フォーム"));
    EXPECT_TRUE(v->isVisible());
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    // Processing events and then the DeferredDelete events lets the left click's close delete the
    // window, so the QPointer becomes null.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(v) << "closed (and gone) with the left button";

    // Each of F6, F7 and F8 closes a freshly shown window.
    for (int key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) {
        QPointer<frmVersion> w = showVersionWindow(kVersionTitle, 0);
        QTest::keyClick(w, Qt::Key(key));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w) << key;
    }
}

// Without a program for web pages (no opener on the PATH), the help shows in
// the program's own window at the page asked for, and every control in it
// can be found by its name.
TEST(Help, WithoutABrowserShowsInItsOwnWindowAtTheTopic) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    // Each page's text names its own path, so the browser's contents show which page was loaded.
    for (const char* page : {"help/index.html", "help/13.html"})
        env.writeFile(QString::fromLatin1(page), QByteArray("<html><body><p>") + page +
                                                     "</p><a href=\"index.html\">x</a></body></html>");
    const QByteArray path = qgetenv("PATH");
    // An empty PATH leaves QtDesktopOpener no browser to start; PATH and the opener are restored
    // at the end.
    qputenv("PATH", QByteArray());
    const auto previous = platform::setDesktopOpener(std::make_shared<platform::QtDesktopOpener>());
    {
        Shell tray;
        frmExp memo;
        memo.show();
        struct Case {
            const char* name;
            std::function<void()> ask;
            const char* page;
        };
        const Case cases[] = {
            {"F1 on the memo", [&] { QTest::keyClick(&memo, Qt::Key_F1); }, "help/index.html"},
            {"a topic", [] { mainMenuHooks().openHelp(13); }, "help/13.html"},
            {"a topic without a page", [] { mainMenuHooks().openHelp(12); }, "help/index.html"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Deleting any earlier help window makes each case check a window opened by its own
            // request.
            delete platform::helpWindow();
            c.ask();
            platform::HelpWindow* help = platform::helpWindow();
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->isVisible());
            EXPECT_TRUE(help->page().toLocalFile().endsWith(QLatin1String(c.page)))
                << help->page().toString().toStdString();
            EXPECT_TRUE(help->browser->toPlainText().contains(QLatin1String(c.page)));
            // Every visible, focusable direct child of the help window must carry an accessible
            // name.
            for (QWidget* w : help->findChildren<QWidget*>())
                if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(help) && w->parentWidget() == help)
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
        // Removes the last help window before the tray and memo go out of scope.
        delete platform::helpWindow();
    }
    platform::setDesktopOpener(previous);
    qputenv("PATH", path);
}

} // namespace
} // namespace rupa
