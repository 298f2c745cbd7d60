/*
 * Drives the settings window, frmSettei, with real mouse clicks, key presses and accessibility
 * actions, and checks what reaches the data settings store, the scripted message box, the
 * unsaved-changes list and the recording hooks. The fixture installs its own SettingsHooks,
 * SettingsDialogs and a fixed 1280 by 1024 screen. Its destructor deletes the window and restores
 * all three, so no window or lambda outlives a test. Colour and picture dialogs answer from the
 * colors queue and the picture field, which a test fills before the click that opens the dialog. A
 * test opens the window with openAt, then acts through click and choose.
 */
#include "settings/settings_window.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/unsaved_changes.h"
#include "memo/memo_fixture.h"
#include "memo/memo_window.h"
#include "platform/file_io.h"
#include "platform/screen.h"
#include "settings/settings_widgets.h"
#include "support/gui_printers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// The settings window with recording hooks and dialogs that answer from a script.
struct SettingsWindow : test::MemoFixture {
    // Member initialisers run before the constructor body, so these keep the hooks and dialogs
    // that were in place before the body overwrites them; the destructor writes them back.
    SettingsHooks savedHooks = settingsHooks();
    SettingsDialogs savedDialogs = settingsDialogs();
    // setScreen hands back the screen it replaces, kept here so the destructor can put it back.
    std::shared_ptr<platform::Screen> previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    QList<qint32> colors;      // the colour dialog's answers, in order
    QList<qint32> colorsAsked; // the colours it was opened with
    // Returned as it is by every choosePicture call; while empty, the dialog gives no path.
    std::optional<QString> picture;
    // Read by the calendarOpen hook; a test sets it to false to check that applying leaves a
    // closed calendar alone.
    bool calendarIsOpen = true;
    int redraws = 0;
    int reopens = 0;
    QList<int> faces;
    QList<int> reBuilt;

    SettingsWindow() {
        // Stored before any window opens, so chkUseBackGrp starts unchecked, as the background
        // picture test asserts before its first click.
        saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("0"));
        SettingsHooks& h = settingsHooks();
        // Starting from an empty SettingsHooks means hooks not set below, such as
        // stopMemoAutoErase or changeSerifuLocation, stay empty unless a test assigns them.
        h = SettingsHooks{};
        h.calendarOpen = [this] { return calendarIsOpen; };
        h.redrawCalendar = [this] { ++redraws; };
        h.reopenCalendar = [this] { ++reopens; };
        h.applyHisyoFace = [this](int refresh) { faces << refresh; };
        // Together with backUp answering 3, these are the two counts the backup report quotes.
        h.dataFileCount = [] { return 5; };
        h.backUp = [] { return 3; };
        h.reBuild = [this](int generation) {
            reBuilt << generation;
            return 5;
        };
        SettingsDialogs& d = settingsDialogs();
        // Records the colour the dialog was opened with, then hands out the next queued answer.
        // With the queue empty it returns no colour, so an unplanned extra click changes nothing.
        d.chooseColor = [this](qint32 current, QWidget*) -> std::optional<qint32> {
            colorsAsked << current;
            if (colors.isEmpty())
                return std::nullopt;
            return colors.takeFirst();
        };
        d.choosePicture = [this](const QString&, const QString&, QWidget*) { return picture; };
    }
    // The window is deleted while the fixture's hooks, whose lambdas capture this, are still
    // installed; only then do the saved hooks, dialogs and screen come back. Deleting a null
    // instance does nothing, so a test whose window already closed needs no special case.
    ~SettingsWindow() override {
        delete frmSettei::instance();
        settingsHooks() = savedHooks;
        settingsDialogs() = savedDialogs;
        platform::setScreen(previousScreen);
    }

    static frmSettei* openAt(int page) {
        frmSettei* w = frmSettei::openWindow();
        w->SETUP(page);
        // Lets the window show and lay out before a click reads its geometry or visibility.
        QApplication::processEvents();
        return w;
    }
    static void click(QWidget* w) {
        // Fails early, naming the widget, when the target is hidden. As an assertion inside a
        // helper, it returns from click only, and the calling test goes on.
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        // A check box takes clicks on its box and caption, which sit at its left.
        const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        // For example, a check box 20 pixels tall is clicked at (8, 10), inside its box; any other
        // widget is clicked at the centre of its rect.
        QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(8, w->height() / 2) : w->rect().center());
    }
    // Opens the list with the mouse and clicks the entry.
    static void choose(QComboBox* combo, int index) {
        click(combo);
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(view->isVisible());
        // The list ignores a release that comes within a double click of its opening.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QRect item = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        QApplication::processEvents();
        ASSERT_EQ(combo->currentIndex(), index);
    }
};

TEST_F(SettingsWindow, PageZeroShowsTheMemoPageAndTabsSwitchPages) {
    frmSettei* w = openAt(0);
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("どのようにいたしましょうか。"));
    EXPECT_TRUE(w->fmeSettei[1]->isVisible());
    EXPECT_FALSE(w->fmeSettei[0]->isVisible());
    EXPECT_FALSE(w->picSelectMode[0]->isVisible());
    EXPECT_TRUE(w->picSelectMode[1]->isFront());
    EXPECT_TRUE(w->picSelectMode[1]->Label7->font().bold());
    // The front tab sits 2 pixels higher and is 2 pixels taller than its neighbour, so both
    // bottoms line up: with tab 2 at y 30 and height 20, tab 1 is at y 28 with height 22, and both
    // end at 50.
    EXPECT_EQ(w->picSelectMode[1]->y(), w->picSelectMode[2]->y() - 2);
    EXPECT_EQ(w->picSelectMode[1]->height(), w->picSelectMode[2]->height() + 2);

    click(w->picSelectMode[3]->Label7);
    EXPECT_EQ(w->page(), 3);
    EXPECT_TRUE(w->fmeSettei[3]->isVisible());
    EXPECT_FALSE(w->fmeSettei[1]->isVisible());
    EXPECT_FALSE(w->picSelectMode[1]->Label7->font().bold());
    EXPECT_EQ(w->picSelectMode[1]->y(), w->picSelectMode[2]->y());
}

// Without a mouse: the tabs take the keyboard focus and Space brings a page
// forward; a screen reader reads each tab as a page tab by its caption, knows
// which is in front, and can press one.
TEST_F(SettingsWindow, TabsAnswerTheKeyboardAndReadAsPageTabs) {
    frmSettei* w = openAt(1);
    w->activateWindow();
    w->picSelectMode[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->picSelectMode[2], Qt::Key_Space);
    EXPECT_EQ(w->page(), 2);
    EXPECT_TRUE(w->fmeSettei[2]->isVisible());

    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(w->picSelectMode[3]);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("その他の設定"));
    EXPECT_FALSE(tab->state().selected);
    ASSERT_NE(tab->actionInterface(), nullptr);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w->page(), 3);
    EXPECT_TRUE(w->fmeSettei[3]->isVisible());
    EXPECT_TRUE(tab->state().selected);
    EXPECT_TRUE(w->picSelectMode[2]->focusPolicy() & Qt::TabFocus);
}

// A user changes the memo's colours and the calendar's automatic close with the
// mouse and applies: the store holds the new values and the memo shows them.
TEST_F(SettingsWindow, ApplyStoresMemoColoursAndAutoCloseAndRedrawsTheMemo) {
    once(today(), QStringLiteral("会議"));
    frmExp memo;
    memo.EXPDENGON();
    // Replaces the recording hook so that a refresh also redraws the visible memo, letting the
    // test read the memo's label colours after applying.
    settingsHooks().applyHisyoFace = [&](int refresh) {
        faces << refresh;
        if (refresh && memo.isVisible())
            memo.EXPDENGON();
    };
    int timerStops = 0;
    settingsHooks().stopMemoAutoErase = [&] { ++timerStops; };

    frmSettei* w = openAt(0);
    // One answer per colour button, taken in click order: the first goes to cmdColor[0], the
    // second to cmdColor[1].
    colors = {storedFromRgb({200, 0, 0}), storedFromRgb({230, 240, 250})};
    click(w->cmdColor[0]);
    click(w->cmdColor[1]);
    EXPECT_EQ(colorsAsked, (QList<qint32>{0x40, 0xFFFFFF}));
    EXPECT_EQ(w->lblColor[0]->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    click(w->picSelectMode[2]);
    choose(w->cmbAutoClose, 2);
    click(w->cmdOK[2]);

    EXPECT_EQ(dataSetting(QStringLiteral("Fore")), QString::number(storedFromRgb({200, 0, 0})));
    EXPECT_EQ(dataSetting(QStringLiteral("Back")), QString::number(storedFromRgb({230, 240, 250})));
    EXPECT_EQ(dataSetting(QStringLiteral("HowLongShowCal")), QStringLiteral("120000"));
    EXPECT_EQ(memo.lblDate->palette().color(QPalette::WindowText), QColor(200, 0, 0));
    EXPECT_EQ(memo.lblResize->palette().color(QPalette::Window), QColor(230, 240, 250));
    EXPECT_EQ(faces, QList<int>{1});
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(reopens, 1) << "a new automatic close needs a fresh calendar";
    // A changed automatic close reopens the calendar; it is not redrawn as well.
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(w->isVisible()) << "適用 keeps the window open";
    EXPECT_TRUE(w->cmdOK[0]->isEnabled());
}

TEST_F(SettingsWindow, ColourChangesRedrawTheOpenCalendarAndNothingIsSavedOnCancel) {
    frmSettei* w = openAt(2);
    choose(w->cmbColor[0], 3);
    click(w->cmdOK[2]);
    EXPECT_EQ(dataSetting(QStringLiteral("WeekColor0")), QStringLiteral("3"));
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(reopens, 0);

    calendarIsOpen = false;
    // A second apply, with the calendar reported closed, stores again but must not redraw.
    click(w->cmdOK[2]);
    EXPECT_EQ(redraws, 1) << "a closed calendar is left closed";

    choose(w->cmbColor[0], 5);
    // cmdOK[1] closes without saving, so the 5 chosen before it never reaches WeekColor0.
    click(w->cmdOK[1]);
    EXPECT_EQ(dataSetting(QStringLiteral("WeekColor0")), QStringLiteral("3"));
    // The window's closing completes only after pending events run, so the instance is checked
    // afterwards.
    QApplication::processEvents();
    EXPECT_EQ(frmSettei::instance(), nullptr);
}

TEST_F(SettingsWindow, DetailFramesFollowTheCheckBoxAndCtrlEnterSaves) {
    frmSettei* w = openAt(1);
    // Until chkAdvancedExp is checked, a cover hides the detail frames and they stay disabled.
    EXPECT_TRUE(w->detailCover->isVisible());
    EXPECT_FALSE(w->Frame1[0]->isEnabled());
    click(w->chkAdvancedExp);
    EXPECT_FALSE(w->detailCover->isVisible());
    ASSERT_TRUE(w->Frame1[2]->isEnabled());
    // 0x0000FF is 255 in decimal, the value expected under "Fore 3" below, the key that
    // cmdColor[4] writes.
    colors = {0x0000FF};
    click(w->cmdColor[4]); // the errands' colour
    QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dataSetting(QStringLiteral("AdvancedExp")), QStringLiteral("1"));
    EXPECT_EQ(dataSetting(QStringLiteral("Fore 3")), QStringLiteral("255"));
    QApplication::processEvents();
    EXPECT_EQ(frmSettei::instance(), nullptr) << "これでよし closes";
}

// The settings folder cannot take a file (a plain file stands in its way,
// which no permission overrides): each これでよし says so with the cause, the
// change waits in memory and on the list quitting asks about, and the next
// save that works takes it to the disk.
TEST_F(SettingsWindow, EachFailedSaveIsToldAndTheChangeGoesOutWithTheNextSave) {
    const QString folder = QFileInfo(env.settingsFile()).absolutePath();
    auto bytes = [&] {
        QFile f(env.settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    // The store must exist on disk beforehand, so an unchanged file can be told apart from a
    // missing one.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".kept")));
    {
        // A plain file with the folder's name makes every write below that path fail with ENOTDIR.
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // Press 1 changes a colour and saves. Press 2 saves with nothing new in the window, yet the
    // held change is tried again and fails, so the message count equals the press number.
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        frmSettei* w = openAt(2);
        if (press == 1)
            choose(w->cmbColor[0], 3);
        click(w->cmdOK[0]);
        QApplication::processEvents();
        ASSERT_EQ(env.box().texts().size(), press);
        EXPECT_TRUE(env.box().texts().last().startsWith(QStringLiteral("設定を保存できませんでした。")));
        EXPECT_TRUE(env.box().texts().last().contains(platform::describeFileError(ENOTDIR)));
        EXPECT_TRUE(unsaved::descriptions().contains(QStringLiteral("設定の変更")));
        EXPECT_EQ(dataSetting(QStringLiteral("WeekColor0")), QStringLiteral("3")) << "kept in memory";
    }
    // The blocking file goes and the real folder returns; its settings file must be byte for byte
    // what it was before.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".kept"), folder));
    EXPECT_EQ(bytes(), before);

    // A save that works, again with nothing changed in the window, writes the held change and
    // clears it from the unsaved list, with no further message.
    click(openAt(2)->cmdOK[0]);
    QApplication::processEvents();
    EXPECT_EQ(env.box().texts().size(), 2) << "nothing more to tell";
    EXPECT_TRUE(bytes().contains("\"WeekColor0\"=\"3\"\n"));
    EXPECT_FALSE(unsaved::descriptions().contains(QStringLiteral("設定の変更")));
}

// The introduction and older versions spell choices their own way ("True",
// "-1"): the window shows them as they are meant, and a save of pages the user
// did not touch rewrites none of them (a "0" here kept the calendar closed).
TEST_F(SettingsWindow, AnUntouchedSaveKeepsWhatOtherWritersStored) {
    // Each key holds a spelling that the window must read correctly but must not rewrite on save.
    const std::pair<const char*, const char*> stored[] = {
        {"CalView", "True"}, {"Furikae", "-1"},      {"YoubiNihongo", "True"},
        {"Serifu", "-1"},    {"UseItiran", "False"},
    };
    for (const auto& [key, value] : stored)
        saveDataSetting(QString::fromLatin1(key), QString::fromLatin1(value));
    frmSettei* w = openAt(2);
    EXPECT_EQ(w->cmbKidouHyouji->currentIndex(), 1) << "表示する";
    EXPECT_EQ(w->cmbFurikae->currentIndex(), 1) << "する";
    for (int page = 1; page <= 3; ++page) {
        click(openAt(page)->cmdOK[0]);
        QApplication::processEvents();
    }
    for (const auto& [key, value] : stored)
        EXPECT_EQ(dataSetting(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
    EXPECT_TRUE(env.box().texts().isEmpty());
}

TEST_F(SettingsWindow, SpeechButtonFollowsTheSpeechCheckBox) {
    int moves = 0;
    settingsHooks().changeSerifuLocation = [&] { ++moves; };
    frmSettei* w = openAt(3);
    // The speech button starts enabled, so the click on chkSyaberi below turns speech off.
    ASSERT_TRUE(w->cmdSerifu->isEnabled());
    click(w->cmdSerifu);
    EXPECT_EQ(moves, 1);
    click(w->chkSyaberi);
    EXPECT_FALSE(w->cmdSerifu->isEnabled());
    EXPECT_FALSE(w->cmdChangeFile[0]->isEnabled()) << "no data-file manager yet";
    EXPECT_TRUE(w->changeFileNote->isVisible());
}

// The two counts in the text are the fixture's dataFileCount (5) and backUp (3) answers.
TEST_F(SettingsWindow, BackupReportsHowManyFilesWereCopied) {
    frmSettei* w = openAt(3);
    click(w->cmdBackUp[0]);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral(
                                     "5個 のデータ中\r\n3個 バックアップを取りました。\r\n"
                                     "後のファイルは何らかの理由で今はバックアップがとれませんでした。")});
}

TEST_F(SettingsWindow, RestoreAsksAgainUntilANumberOrNothing) {
    frmSettei* w = openAt(3);
    env.box().answerNext(platform::MsgResult::Yes);
    // 10 lies outside the 0 to 9 that the prompt offers and is asked again, as is the non-number
    // a. The empty input ends the restore without a rebuild.
    env.box().inputNext(QStringLiteral("10"));
    env.box().inputNext(QStringLiteral("a"));
    env.box().inputNext(QString());
    click(w->cmdBackUp[1]);
    EXPECT_EQ(env.box().inputsShown.size(), 3);
    EXPECT_TRUE(reBuilt.isEmpty());
    ASSERT_EQ(env.box().shown.size(), 1);
    EXPECT_EQ(env.box().shown[0].request.icon, platform::MsgIcon::Question);

    env.box().answerNext(platform::MsgResult::Yes);
    env.box().inputNext(QStringLiteral("a"));
    env.box().inputNext(QStringLiteral("3"));
    click(w->cmdBackUp[1]);
    EXPECT_EQ(reBuilt, QList<int>{3});
    EXPECT_EQ(env.box().texts().last(), QStringLiteral("バックアップを書き戻しました。"));
    EXPECT_EQ(env.box().inputsShown.last().prompt,
              QStringLiteral(
                  "0番から9番まであるバックアップファイルのうち、何番を書き戻すか数字を入力してください。"));

    // No to the opening question asks for no number: the count stays at 5, three from the first
    // round and two from the second.
    env.box().answerNext(platform::MsgResult::No);
    click(w->cmdBackUp[1]);
    EXPECT_EQ(env.box().inputsShown.size(), 5) << "No stops before the number";
}

TEST_F(SettingsWindow, BackgroundPictureIsTiledOrRefused) {
    // An 8 by 8 green tile, smaller than the samples it is shown in.
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::green);
    const QString good = env.programFolder() + QStringLiteral("tile.bmp");
    ASSERT_TRUE(tile.save(good, "BMP"));
    env.writeFile(QStringLiteral("notes.bmp"), QByteArray("not a picture"));

    frmSettei* w = openAt(1);
    ASSERT_FALSE(w->chkUseBackGrp->isChecked());
    picture = env.programFolder() + QStringLiteral("notes.bmp");
    click(w->cmdUseBackGrp);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("使えないファイルが指定されました。")});
    EXPECT_TRUE(w->form().backPicture.isEmpty());
    click(w->chkUseBackGrp); // on, but no picture is known: nothing else happens
    EXPECT_TRUE(w->samples[0]->picture().isNull());
    EXPECT_TRUE(w->cmdColor[1]->isEnabled());

    picture = good;
    // The box was checked by the earlier click, so a good picture shows without another click.
    click(w->cmdUseBackGrp);
    EXPECT_FALSE(w->samples[0]->picture().isNull()) << "背景に絵を使う is on: the picture shows at once";
    click(w->chkUseBackGrp);
    EXPECT_TRUE(w->samples[0]->picture().isNull());
    EXPECT_TRUE(w->cmdColor[1]->isEnabled());
    click(w->chkUseBackGrp);
    EXPECT_FALSE(w->samples[0]->picture().isNull());
    EXPECT_FALSE(w->samples[3]->picture().isNull()) << "the detail samples show it too";
    EXPECT_FALSE(w->cmdColor[1]->isEnabled());
    // (20, 20) lies beyond the tile's own 8 by 8 pixels, so green there means the picture covers
    // the sample past a single copy.
    EXPECT_EQ(w->samples[0]->grab().toImage().pixelColor(20, 20), QColor(Qt::green));

    // A picture that was fine when chosen and is damaged when switched on again.
    env.writeFile(QStringLiteral("tile.bmp"), QByteArray("damaged"));
    // Off and on again loads the file from disk anew, which now fails: a message and no picture.
    click(w->chkUseBackGrp);
    click(w->chkUseBackGrp);
    EXPECT_EQ(env.box().texts().last(),
              QStringLiteral("設定がおかしくなっています。\r\n設定し直してください。"));
    EXPECT_TRUE(w->samples[0]->picture().isNull());
    // Applying still stores the chosen path and the picture switch as on, despite the failed load.
    click(w->cmdOK[2]);
    EXPECT_EQ(dataSetting(QStringLiteral("ExpBackGrpLocate")), good);
    EXPECT_EQ(dataSetting(QStringLiteral("ExpBackGrp")), QStringLiteral("1"));
}

} // namespace
} // namespace rupa
