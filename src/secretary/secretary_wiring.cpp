// Connects the tray form with the calendar and the memo: the doors the
// secretary uses (SecretaryLinks) and the ones those windows ask of her.
#include "calendar/calendar_screenshots.h"
#include "calendar/calendar_window.h"
#include "data/saving_indicator.h"
#include "errands/errand_wiring.h"
#include "memo/memo_hooks.h"
#include "memo/memo_window.h"
#include "memo/notice_window.h"
#include "schedule_ui/day_menu.h"
#include "schedule_ui/list_window.h"
#include "data/schedule_icons.h"
#include "secretary/faces.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_form.h"
#include "settings_ui/dialog_window.h"
#include "settings_ui/help_topics.h"
#include "schedule_ui/time_action_window.h"
#include "settings_ui/menu_window.h"
#include "settings_ui/version_window.h"
#include "schedule_ui/write_window.h"
#include "errands/errand_window.h"
#include "app/globals.h"
#include "data/data_set.h"
#include "platform/message_box.h"
#include "secretary/tray_menu.h"
#include "settings_ui/settings_window.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace rupa {

namespace {

// Returns the calendar only while it exists and is visible, so the links that redraw or annotate
// it do nothing when it is hidden or closed.
frmCal* openCalendar() {
    frmCal* cal = frmCal::instance();
    return cal && cal->isVisible() ? cal : nullptr;
}

} // namespace

void frmTaskTray::wireWindows() {
    // The cast makes the lambda return QWidget*, the type the link holds.
    links_.calendar = [] { return static_cast<QWidget*>(openCalendar()); };
    links_.showCalendar = [this]() -> QWidget* {
        // When OpenCalendar gives nullptr nothing is shown and the link returns nullptr too.
        frmCal* cal = OpenCalendar();
        if (cal) {
            cal->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceCalendar]));
            cal->show();
        }
        return cal;
    };
    // Redraws only an open calendar, passing kind straight to its MAKECALENDER.
    links_.MAKECALENDER = [](int kind) {
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(kind);
    };
    // The secretary's line in the calendar's tip points at her icon, beside the calendar.
    links_.calendarTip = [this](const QString& text) {
        frmCal* cal = openCalendar();
        // Without an open calendar or its tip window the line is dropped.
        if (!cal || !cal->frmToolTip)
            return;
        const BalloonSurroundings around = balloonSurroundings();
        // The tip asks for its place once its size is known: placeBesideIcon returns the window
        // rectangle and the tail's corner from the surroundings read just before.
        cal->frmToolTip->ExpMESPlaced(text, 1, [&around](QSize window) {
            const BalloonPlace p = placeBesideIcon(window, around);
            return NoticePlacement{p.window.topLeft(), p.tailRight, p.tailBottom};
        });
    };
    links_.calendarTipShown = [] {
        // This uses instance() without the visibility test, so a tip still counts as shown while
        // the calendar window itself is hidden.
        frmCal* cal = frmCal::instance();
        return cal && cal->frmToolTip && cal->frmToolTip->isVisible();
    };

    links_.showItiran = [this]() -> QWidget* {
        frmItiran* list = frmItiran::open();
        list->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
        return list;
    };

    links_.memo = [this]() -> QWidget* { return memo_; };
    links_.EXPDENGON = [this] {
        // The memo is created on first use and kept in memo_; unwireWindows deletes it.
        if (!memo_) {
            memo_ = new frmExp;
            memo_->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
        }
        memo_->EXPDENGON();
    };

    MemoHooks& memo = memoHooks();
    memo.trayCaption = [this] { return owner_.Caption; };
    memo.changeTrayTip = [this](const QString& text) { owner_.ChangeMES(text); };
    memo.scheduleIcon = [](int icon) {
        // The hook numbers icons from 1 and schIconAddPicture from 0; 0, negatives or numbers
        // above kSchIconAddCount give an empty pixmap.
        return icon >= 1 && icon <= kSchIconAddCount ? QPixmap(schIconAddPicture(icon - 1)) : QPixmap();
    };
    memo.showListOrCalendar = [this] { showMainWindow(); };
    memo.trayMenu = [this](const QPoint& at) { popupMenu(at); };

    // Errands: the editor, the errand from the clipboard and the sticky notes.
    wireErrands([this]() -> frmExp* { return memo_; }, QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
    links_.errandEditor = openErrandEditor;
    links_.makeErrandFromText = makeErrandFromText;
    links_.unloadStickyNotes = [] {
        if (StickyNoteBoard* board = stickyNoteBoard())
            board->closeAll();
    };
    gCalendarHooks.openErrandEditor = openErrandEditor;

    gCalendarHooks.speak = [this](int line, const QString& text) { SETSERIFU(line, text); };
    gCalendarHooks.endProgram = [this] {
        // The program quits only when requestClose accepts a close asked for by the user.
        if (requestClose(CloseReason::User))
            QCoreApplication::quit();
    };
    // The schedule editor and the day menu; a save redraws the memo when it shows.
    wireScheduleEditor([this] {
        if (memo_ && memo_->isVisible())
            memo_->EXPDENGON();
    });

    // The main menu, the help and the version window.
    // Both data sets read again; what shows is drawn from the files' state.
    const auto reload = [this] {
        // The two load results are added and returned; reloadData below shows kReNewFailed when
        // the sum is not zero.
        const int failed = gSchedules.LoadData() + gErrands.LoadData();
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(0);
        if (memo_ && memo_->isVisible())
            memo_->EXPDENGON();
        return failed;
    };
    MainMenuHooks& menu = mainMenuHooks();
    // The main menu shares the tray's links, so both open the calendar and the memo the same way,
    // icon included.
    menu.showCalendar = links_.showCalendar;
    menu.showList = [this] { links_.showItiran(); };
    menu.closeList = [] {
        if (frmItiran* list = frmItiran::instance())
            list->close();
    };
    menu.errandEditor = openErrandEditor;
    menu.EXPDENGON = links_.EXPDENGON;
    menu.reloadFiles = reload;
    menu.openHelp = openHelpTopic;
    menu.showVersion = [this] {
        showVersionWindow(kVersionTitle, 0, QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
    };
    menu.endProgram = gCalendarHooks.endProgram;

    // The one shared main menu is told by MenuHost which window called it.
    gCalendarHooks.mainMenu = [](QPoint at, bool) { frmMenu::instance()->popupAllMenu(at, MenuHost::Calendar); };
    frmItiran::mainMenuHook() = [](QPoint at) { frmMenu::instance()->popupAllMenu(at, MenuHost::List); };
    gCalendarHooks.help = [] { openHelpTopic(kHelpContents); };
    gCalendarHooks.reloadData = [reload] {
        if (reload() != 0)
            platform::MsgBox(kReNewFailed);
    };
    // The tray's refresh reuses reloadData, so a failed reload shows the same message from either
    // place.
    links_.refreshFromFiles = gCalendarHooks.reloadData;
    links_.openHelp = [] { openHelpTopic(kHelpContents); };
    links_.showVersion = menu.showVersion;
    writeWindowHooks().help = [] { openHelpTopic(kHelpScheduleEditor); };
    errandHooks().openHelp = openHelpTopic;
    // The program's own dialog for colours and files.
    errandHooks().chooseColor = [](qint32 start) { return chooseColorWithDialog(start); };
    frmWriteTimeYotei::fileChooser() = [](QWidget* parent) {
        // The schedule editor's file chooser offers files of any name.
        return chooseFileWithDialog(QStringLiteral("*"), parent);
    };
    wireSettings();
}

// The settings window: it redraws the memo and the calendar and asks for the
// secretary's face after a save.
void frmTaskTray::wireSettings() {
    SettingsHooks& s = settingsHooks();
    s.icon = [this] { return QIcon(owner_.Faces.imgUsingFace[kFaceWindow]); };
    s.resetMemoViewTime = [this] {
        if (memo_)
            memo_->ViewMinutes = 0;
    };
    s.stopMemoAutoErase = [this] {
        if (memo_)
            memo_->Timer1->stop();
    };
    s.applyHisyoFace = [this](int refreshMemo) { ApplyHisyoFace(refreshMemo); };
    s.calendarOpen = [] { return openCalendar() != nullptr; };
    s.redrawCalendar = [] {
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(0);
    };
    s.reopenCalendar = [this] {
        // An open calendar is closed first, then shown again through the same link the menu uses,
        // which also sets its icon.
        if (frmCal* cal = openCalendar())
            cal->closeCalendar();
        if (links_.showCalendar)
            links_.showCalendar();
    };
    s.changeSerifuLocation = [this] { serifu().ChangeLocate(); };
    links_.showSettings = [](int page) { frmSettei::openWindow()->SETUP(page); };
    mainMenuHooks().openSettings = links_.showSettings;
    s.help = openHelpTopic;
    // The program's own dialog for the settings' colours, fonts and pictures.
    SettingsDialogs& d = settingsDialogs();
    d.chooseColor = [](qint32 current, QWidget* parent) -> std::optional<qint32> {
        const qint32 chosen = chooseColorWithDialog(current, parent);
        // Picking the starting colour gives nullopt, the same answer as choosing nothing.
        return chosen == current ? std::nullopt : std::optional<qint32>(chosen);
    };
    d.chooseFont = [](const settei::MemoStyle& current, QWidget* parent) -> std::optional<settei::MemoStyle> {
        QFont start(current.fontName);
        // A stored size of 0 or less starts the dialog at 9 points.
        start.setPointSizeF(current.fontSize > 0 ? current.fontSize : 9);
        start.setBold(current.bold);
        start.setItalic(current.italic);
        const QFont chosen = chooseFontWithDialog(start, parent);
        settei::MemoStyle style = current;
        style.fontName = chosen.family();
        style.fontSize = chosen.pointSizeF();
        style.bold = chosen.bold();
        style.italic = chosen.italic();
        // A font equal in name, size, bold and italic to the current one counts as no choice.
        return style == current ? std::nullopt : std::optional<settei::MemoStyle>(style);
    };
    d.choosePicture = [](const QString&, const QString& pattern, QWidget* parent) -> std::optional<QString> {
        const QString file = chooseFileWithDialog(pattern, parent);
        // An empty file name becomes nullopt.
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    };
    // The tray menu's settings item opens page 0, and only when the link is set.
    connect(menu().mnuSettei, &QAction::triggered, this, [this] {
        if (links_.showSettings)
            links_.showSettings(0);
    });
}

void frmTaskTray::unwireWindows() {
    // Empties the shared hooks whose lambdas capture this tray form, so no window reaches it
    // through them afterwards; the menu and settings windows are then destroyed.
    MemoHooks& memo = memoHooks();
    memo.trayCaption = nullptr;
    memo.changeTrayTip = nullptr;
    memo.scheduleIcon = nullptr;
    memo.showListOrCalendar = nullptr;
    memo.trayMenu = nullptr;
    gCalendarHooks.speak = nullptr;
    gCalendarHooks.endProgram = nullptr;
    gCalendarHooks.openErrandEditor = nullptr;
    unwireErrands();
    unwireScheduleEditor();
    links_.showItiran = nullptr;
    mainMenuHooks() = MainMenuHooks{};
    gCalendarHooks.mainMenu = nullptr;
    frmItiran::mainMenuHook() = nullptr;
    gCalendarHooks.help = nullptr;
    gCalendarHooks.reloadData = nullptr;
    writeWindowHooks().help = nullptr;
    frmMenu::destroy();
    delete frmSettei::instance();
    settingsHooks() = SettingsHooks{};
    settingsDialogs() = SettingsDialogs{};
    SavingIndicator::setHandlers(nullptr, nullptr);
    // The memo is deleted last, after the hooks that reach it through memo_ have been emptied.
    delete memo_;
}

} // namespace rupa
