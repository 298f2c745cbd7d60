/*
 * Exercises the tray icon layer at three levels: pure helpers that cut a tip or choose an action
 * or hover source, the two platform icons driven by synthetic Qt mouse events, and the tray form
 * of a Shell whose icon is a RecordingTrayIcon, so its picture and tip can be read back. The
 * fixture wires the icon's onMouse straight into Form_MouseMove, so icon->click stands for a user
 * action, and counters in the stubbed links show which window would have opened. Globals such as
 * gFlgDblClick, gEnding and gSaving steer the form and are put back by each test or by the
 * fixture.
 */
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "data/saving_indicator.h"
#include "platform/qt_tray_icon.h"
#include "secretary/faces.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace rupa {
namespace {

using platform::TrayMouse;

// Each case keeps whole characters while the byte count stays at or under 63, counting the kana as
// two bytes. For example, 40 kana keep 31 (62 bytes; a 32nd would make 64), and "a" plus kana
// keeps 32 (1 + 31 × 2 = 63). A tip that already fits, like 63 ASCII letters or the five-character
// name, comes back whole.
TEST(TrayTip, CutToSixtyThreeBytesAtAWholeCharacter) {
    struct Case {
        QString tip;
        qsizetype kept;
    };
    const QString kana(40, QChar(0x3042)); // あ, two bytes each
    const Case cases[] = {
        {QString(70, QLatin1Char('a')), 63}, {QString(63, QLatin1Char('a')), 63}, {kana, 31},
        {QStringLiteral("a") + kana, 32},    {QStringLiteral("ピコラミナ"), 5},
    };
    // Streams the tip's length on failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(platform::cutTrayTip(c.tip), c.tip.left(c.kept)) << c.tip.size();
}

TEST(TrayIconFallback, WithoutANotificationAreaTheDesktopIconDeliversTheEvents) {
    std::unique_ptr<platform::TrayIcon> made = platform::makeDesktopTrayIcon();
    auto* icon = dynamic_cast<platform::DesktopTrayIcon*>(made.get());
    ASSERT_NE(icon, nullptr) << "the offscreen desktop has no notification area";
    std::vector<TrayMouse> events;
    std::vector<QPoint> drops;
    icon->onMouse = [&](TrayMouse e) { events.push_back(e); };
    icon->onDragged = [&](QPoint at) { drops.push_back(at); };
    // The empty picture is accepted, and the 70-character tip is cut by the same rule as
    // cutTrayTip, so the window's tooltip ends up with 63 characters.
    ASSERT_TRUE(icon->add(QString(), QString(70, QLatin1Char('x'))));
    platform::TrayIconWindow* w = icon->window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->toolTip().size(), 63);

    // Clicks at the centre: a left click reports only LeftUp and a right click only RightUp, with
    // no separate press event.
    const QPoint middle = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, middle);
    EXPECT_EQ(events, std::vector<TrayMouse>{TrayMouse::LeftUp});
    events.clear();
    QTest::mouseClick(w, Qt::RightButton, {}, middle);
    EXPECT_EQ(events, std::vector<TrayMouse>{TrayMouse::RightUp});
    events.clear();
    QTest::mouseDClick(w, Qt::LeftButton, {}, middle);
    // A double click also brings press and release events around it, so only the presence of
    // LeftDoubleClick is checked, not the whole sequence.
    EXPECT_NE(std::find(events.begin(), events.end(), TrayMouse::LeftDoubleClick), events.end());
    events.clear();
    QMouseEvent hover(QEvent::MouseMove, QPointF(middle + QPoint(3, 0)),
                      QPointF(w->mapToGlobal(middle + QPoint(3, 0))), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &hover);
    // The second identical move lands within the 300 ms window after the first and is dropped, so
    // exactly one Moved is recorded.
    QApplication::sendEvent(w, &hover); // moves come at most every 300 ms
    EXPECT_EQ(events, std::vector<TrayMouse>{TrayMouse::Moved});
    events.clear();

    // A drag moves the icon and is no click.
    const QPoint before = w->pos();
    // The move carries the left button in its button state, which turns the press into a drag; the
    // release then reports a drop instead of LeftUp.
    QTest::mousePress(w, Qt::LeftButton, {}, middle);
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(40, 25)),
                     QPointF(w->mapToGlobal(middle + QPoint(40, 25))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, middle + QPoint(40, 25));
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(drops.size(), 1u);
    // The drop point is the window's old top-left plus the pointer offset (40, 25), and the window
    // ends at that same point.
    EXPECT_EQ(drops[0], before + QPoint(40, 25));
    EXPECT_EQ(w->pos(), drops[0]);

    // remove hides the window and clears shown().
    icon->remove();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(icon->shown());
}

// In an X11 notification area the icon's own window hears the pointer come
// and go, and nothing asks the display where the pointer is; a host that
// neither embeds the icon nor says where it is is not asked either.
TEST(TrayIconHover, TheEmbeddedWindowReportsMovesWithoutPolling) {
    using platform::HoverSource;
    // A true first argument alone decides for EmbeddedWindow. The second argument matters only
    // when the first is false, giving PointerPoll; with both false, no hover source is used.
    EXPECT_EQ(platform::chooseHoverSource(true, false), HoverSource::EmbeddedWindow);
    EXPECT_EQ(platform::chooseHoverSource(true, true), HoverSource::EmbeddedWindow);
    EXPECT_EQ(platform::chooseHoverSource(false, true), HoverSource::PointerPoll);
    EXPECT_EQ(platform::chooseHoverSource(false, false), HoverSource::None);

    platform::SystemTrayIcon icon;
    std::vector<TrayMouse> events;
    icon.onMouse = [&](TrayMouse e) { events.push_back(e); };
    // The widget has no parent and is deleted by hand below, which is how the loss of the icon's
    // tray window is simulated.
    auto* embedded = new QWidget;
    // listenTo turns on mouse tracking on the widget and selects the embedded source, so no
    // polling runs.
    icon.listenTo(embedded);
    EXPECT_EQ(icon.hoverSource(), HoverSource::EmbeddedWindow);
    EXPECT_FALSE(icon.polling());
    EXPECT_TRUE(embedded->hasMouseTracking());
    // The Enter event is itself reported as Moved and starts the 300 ms quiet period.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(embedded, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(embedded, &move); // within 300 ms of the enter: not reported again
    EXPECT_EQ(events, std::vector<TrayMouse>{TrayMouse::Moved});

    // The tray went away with the window: no source is left and nothing polls.
    delete embedded;
    // Deleting the listened-to widget drops the source to None, without falling back to polling.
    EXPECT_EQ(icon.hoverSource(), HoverSource::None);
    EXPECT_FALSE(icon.polling());
}

// With flgDblClick 1, hovering does nothing, a single click shows the memo in front and a double
// click shows the main window. With 0, hovering shows the memo, a single click opens the main
// window and a double click does nothing. A right click opens the popup menu in both modes.
TEST(TrayActions, ClickModes) {
    struct Case {
        TrayMouse event;
        int flgDblClick;
        TrayAction action;
    };
    const Case cases[] = {
        {TrayMouse::Moved, 1, TrayAction::None},
        {TrayMouse::LeftUp, 1, TrayAction::ShowMemoInFront},
        {TrayMouse::LeftDoubleClick, 1, TrayAction::ShowMainWindow},
        {TrayMouse::RightUp, 1, TrayAction::PopupMenu},
        {TrayMouse::Moved, 0, TrayAction::ShowMemo},
        {TrayMouse::LeftUp, 0, TrayAction::ShowMainWindow},
        {TrayMouse::LeftDoubleClick, 0, TrayAction::None},
        {TrayMouse::RightUp, 0, TrayAction::PopupMenu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trayActionFor(c.event, c.flgDblClick), c.action) << int(c.event) << "/" << c.flgDblClick;
}

// The tray form without its start-up: its icon records, its windows count.
class TrayFormTest : public ::testing::Test {
protected:
    // Stubs every link the form may call: EXPDENGON counts memo showings and showCalendar counts
    // main-window showings, while memo and calendar return no window. Under the test environment,
    // AddTrayIcon yields a RecordingTrayIcon, which the dynamic_cast relies on.
    TrayFormTest() {
        env.useUser(QStringLiteral("u"));
        tray.links().memo = []() -> QWidget* { return nullptr; };
        tray.links().EXPDENGON = [this] { ++memoShown; };
        tray.links().showCalendar = [this]() -> QWidget* {
            ++calendarShown;
            return nullptr;
        };
        tray.links().calendar = []() -> QWidget* { return nullptr; };
        useBuiltInFaces(tray.owner().Faces);
        tray.owner().AddTrayIcon();
        icon = dynamic_cast<platform::RecordingTrayIcon*>(tray.owner().Tray.get());
        // Routing onMouse into Form_MouseMove makes icon->click behave like a real tray event
        // reaching the form.
        icon->onMouse = [this](TrayMouse e) { tray.Form_MouseMove(e); };
    }
    // gFlgDblClick is a global that tests switch to 0; putting it back to 1 keeps later tests in
    // double-click mode.
    ~TrayFormTest() override { gFlgDblClick = 1; }

    test::TestEnv env;
    Shell tray;
    platform::RecordingTrayIcon* icon = nullptr;
    int memoShown = 0;
    int calendarShown = 0;
};

// In double-click mode, a left click goes through EXPDENGON and a double click goes through
// showCalendar, the main-window link.
TEST_F(TrayFormTest, DoubleClickModeHoverDoesNothingAndAClickShowsTheMemo) {
    ASSERT_NE(icon, nullptr);
    gFlgDblClick = 1;
    icon->click(TrayMouse::Moved);
    EXPECT_EQ(memoShown, 0);
    icon->click(TrayMouse::LeftUp);
    EXPECT_EQ(memoShown, 1);
    EXPECT_EQ(calendarShown, 0);
    icon->click(TrayMouse::LeftDoubleClick);
    EXPECT_EQ(calendarShown, 1);
}

// In single-click mode the double click adds nothing, so calendarShown stays at 1.
TEST_F(TrayFormTest, SingleClickModeHoverShowsTheMemoAndAClickTheCalendar) {
    gFlgDblClick = 0;
    icon->click(TrayMouse::Moved);
    EXPECT_EQ(memoShown, 1);
    icon->click(TrayMouse::LeftUp);
    EXPECT_EQ(calendarShown, 1);
    icon->click(TrayMouse::LeftDoubleClick);
    EXPECT_EQ(calendarShown, 1);
}

// Three guards are tried in turn, each undone before the next: gEnding, a disabled form and an
// open menu. None of the clicks may reach EXPDENGON.
TEST_F(TrayFormTest, EventsAreIgnoredWhileEndingOrDisabled) {
    gEnding = true;
    icon->click(TrayMouse::LeftUp);
    gEnding = false;
    tray.setEnabled(false);
    icon->click(TrayMouse::LeftUp);
    tray.setEnabled(true);
    tray.MenuOpen = true;
    icon->click(TrayMouse::LeftUp);
    tray.MenuOpen = false;
    EXPECT_EQ(memoShown, 0);
}

// While the pointer is watched (after a switch of secretaries) the first
// click brings back the face and the tip; the watch ends with it, so a later
// click leaves the icon as it is.
TEST_F(TrayFormTest, AClickEndsThePointerWatchAndRestoresTheFaceOnce) {
    // The talking face must differ from face 0, or the restore check below would pass without
    // anything being restored.
    const QString talking = tray.owner().Faces.imgUsingFace[kFaceTalking];
    ASSERT_NE(talking, builtInFace(FaceSet::Pumiro, 0));
    // startIdleTracking begins the pointer watch that the first click ends.
    tray.startIdleTracking();
    tray.owner().showTrayFace(talking, QString());
    icon->click(TrayMouse::LeftUp);
    EXPECT_EQ(icon->picture(), builtInFace(FaceSet::Pumiro, 0));
    EXPECT_EQ(icon->tip(), tray.owner().Caption);

    // With the watch over, a new face and tip survive a click untouched.
    tray.owner().showTrayFace(talking, QStringLiteral("話し中"));
    icon->click(TrayMouse::LeftUp);
    EXPECT_EQ(icon->picture(), talking);
    EXPECT_EQ(icon->tip(), QStringLiteral("話し中"));
}

// ChangeMES keeps the first 40 characters as TrayTip, and the icon shows that text cut to 63
// bytes. The saving look is driven by SavingIndicator, whose handlers here just redraw the icon
// from TrayTip, so gSaving decides between the saving picture and the normal face.
TEST_F(TrayFormTest, TipAndSavingLook) {
    EXPECT_EQ(icon->tip(), QStringLiteral("ピコラミナ")) << "the first tip is always the product's name";
    EXPECT_EQ(icon->picture(), builtInFace(FaceSet::Pumiro, 0));
    const QString tip =
        QStringLiteral("ピコラミナ：12月12日土曜日 本日は3件の予定が入っています。そのほかにもいろいろ");
    tray.owner().ChangeMES(tip);
    EXPECT_EQ(tray.owner().TrayTip, tip.left(40));
    const QString shown = platform::cutTrayTip(tip.left(40));
    EXPECT_EQ(icon->tip(), shown);

    tray.owner().UpdateTrayIcon(tray.owner().TrayTip);
    SavingIndicator::setHandlers([this] { tray.owner().UpdateTrayIcon(tray.owner().TrayTip); },
                                 [this] { tray.owner().UpdateTrayIcon(tray.owner().TrayTip); });
    gSaving = 1;
    SavingIndicator::show();
    EXPECT_EQ(icon->tip(), QStringLiteral("セーブ中"));
    EXPECT_EQ(icon->picture(), savingPicture());
    gSaving = 0;
    SavingIndicator::hide();
    EXPECT_EQ(icon->tip(), shown);
    EXPECT_EQ(icon->picture(), builtInFace(FaceSet::Pumiro, 0));
    // The handlers capture this fixture, so they are cleared before it is destroyed.
    SavingIndicator::setHandlers(nullptr, nullptr);

    tray.owner().RemoveTrayIcon();
    EXPECT_FALSE(icon->shown());
    // After RemoveTrayIcon, a new message no longer reaches the icon, so the last shown tip stays.
    tray.owner().ChangeMES(QStringLiteral("x"));
    EXPECT_EQ(icon->tip(), shown) << "a removed icon is left alone";
}

// On 24 December the icon face and the talking face switch to the Xmas set while the window face
// stays Pumiro; on 26 December the icon goes back. Once alldata.ini names an icon, even 25
// December keeps face 0 on the Pumiro set.
TEST_F(TrayFormTest, ChristmasFacesComeAndGoWithTheDate) {
    env.clock().set(QDateTime(QDate(2026, 12, 24), QTime(10, 0)));
    tray.SwitchXmasFace();
    EXPECT_EQ(icon->picture(), builtInFace(FaceSet::Xmas, 0));
    EXPECT_EQ(tray.owner().Faces.imgUsingFace[kFaceTalking], builtInFace(FaceSet::Xmas, kFaceTalking));
    EXPECT_EQ(tray.owner().Faces.imgUsingFace[kFaceWindow], builtInFace(FaceSet::Pumiro, kFaceWindow));
    env.clock().set(QDateTime(QDate(2026, 12, 26), QTime(0, 0)));
    tray.SwitchXmasFace();
    EXPECT_EQ(icon->picture(), builtInFace(FaceSet::Pumiro, 0));

    // A face of the product's own keeps its look all year.
    env.writeFile(QStringLiteral("grp/alldata.ini"), QByteArray("[IconData]\r\nIcon=grp\\mine.png\r\n"));
    env.clock().set(QDateTime(QDate(2026, 12, 25), QTime(0, 0)));
    tray.SwitchXmasFace();
    EXPECT_EQ(tray.owner().Faces.imgUsingFace[0], builtInFace(FaceSet::Pumiro, 0));
}

// With an existing file, its path under the program folder replaces faces 0 and 5 and the tray
// form icon; face 2 stays built in and no box appears. The stored backslash ends up as a slash in
// that path. With a missing file, one box is shown and the stored Icon setting is emptied.
TEST(ProductFaces, NamedPicturesAndTheirMessage) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("grp/mine.png"), QByteArray("png"));
    FaceStore faces;
    useBuiltInFaces(faces);
    IconData data;
    data.icon = QStringLiteral("grp\\mine.png");
    // The existence check is passed in; here it asks the real file system under the test folder.
    const auto exists = [](const QString& f) { return QFileInfo::exists(f); };
    loadProductFaces(faces, data, QDate(2026, 12, 24), exists);
    EXPECT_EQ(faces.imgUsingFace[0], env.programFolder() + QStringLiteral("grp/mine.png"));
    EXPECT_EQ(faces.imgUsingFace[5], faces.imgUsingFace[0]);
    EXPECT_EQ(faces.trayFormIcon, faces.imgUsingFace[0]);
    EXPECT_EQ(faces.imgUsingFace[2], builtInFace(FaceSet::Pumiro, 2))
        << "no Christmas costume for a own face";
    EXPECT_TRUE(env.box().texts().isEmpty());

    data.icon = QStringLiteral("gone.png");
    saveDataSetting(QStringLiteral("Icon"), QStringLiteral("gone.png"));
    loadProductFaces(faces, data, QDate(2026, 6, 1), exists);
    EXPECT_EQ(env.box().texts(),
              QStringList{QStringLiteral(
                  "使えないアイコンファイルが指定されているか、ファイルが無くなっています。。")});
    EXPECT_TRUE(dataSetting(QStringLiteral("Icon")).isEmpty());
}

} // namespace
} // namespace rupa
