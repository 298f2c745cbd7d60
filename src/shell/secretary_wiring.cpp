// Connects the tray form with the calendar and the memo: the doors the
// secretary uses (SecretaryLinks) and the ones those windows ask of her.
#include "shell/shell.h"

#include "app/globals.h"
#include "calendar/calendar_screenshots.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "data/saving_indicator.h"
#include "data/schedule_icons.h"
#include "errands/errand_window.h"
#include "memo/memo_window.h"
#include "memo/notice_window.h"
#include "memo/sticky_note_board.h"
#include "menu/dialog_window.h"
#include "menu/help_topics.h"
#include "menu/menu_window.h"
#include "menu/version_window.h"
#include "platform/message_box.h"
#include "schedule/list_window.h"
#include "schedule/write_window.h"
#include "secretary/faces.h"
#include "secretary/select_hisyo_window.h"
#include "secretary/serifu_window.h"
#include "secretary/speech_lines.h"
#include "secretary/tray_form.h"
#include "secretary/tray_menu.h"
#include "settings/files_window.h"
#include "settings/settings_window.h"
#include "shell/alarm_wiring.h"
#include "shell/errand_wiring.h"
#include "shell/exchange_wiring.h"
#include "shell/schedule_wiring.h"
#include "shell/wallpaper_wiring.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace rupa {

namespace {

frmCal* openCalendar() {
    // Returns the calendar only when it exists and is visible, so the redraw and tip doors below
    // do nothing for a hidden calendar.
    frmCal* cal = frmCal::instance();
    return cal && cal->isVisible() ? cal : nullptr;
}

// The alarm check, and the secretary's doors to the calendar: open it, redraw it, speak in its tip.
void wireCalendarLinks(frmTaskTray& tray) {
    // The alarms ride on the tray's main timer.
    tray.links().checkAlarms = makeAlarmCheck();
    // This door gives null whenever no calendar shows.
    tray.links().calendar = [] { return static_cast<QWidget*>(openCalendar()); };
    tray.links().showCalendar = [&tray]() -> QWidget* {
        // OpenCalendar is the call that may produce a window; on null no icon is set and null is
        // returned.
        frmCal* cal = OpenCalendar();
        if (cal) {
            cal->setWindowIcon(QIcon(tray.owner().Faces.imgUsingFace[kFaceCalendar]));
            cal->show();
        }
        return cal;
    };
    tray.links().MAKECALENDER = [] {
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(Redraw::All);
    };
    // The secretary's line in the calendar's tip points at her icon, beside the calendar.
    tray.links().calendarTip = [&tray](const QString& text) {
        frmCal* cal = openCalendar();
        // Without a visible calendar or its day tooltip the line is dropped.
        if (!cal || !cal->dayTooltip())
            return;
        // The surroundings are taken once; the callback turns the place beside the icon for a
        // window of the given size into its top-left corner and the tail's sides.
        const BalloonSurroundings around = tray.balloonSurroundings();
        cal->dayTooltip()->ExpMESPlaced(text, 1, [&around](QSize window) {
            const BalloonPlace p = placeBesideIcon(window, around);
            return NoticePlacement{p.window.topLeft(), p.tailRight, p.tailBottom};
        });
    };
    tray.links().calendarTipShown = [] {
        // Unlike the other doors this one uses the instance even when the calendar is hidden, and
        // looks only at the tooltip's visibility.
        frmCal* cal = frmCal::instance();
        return cal && cal->dayTooltip() && cal->dayTooltip()->isVisible();
    };
}

// The secretary's doors to the list and the memo.
void wireListAndMemoLinks(frmTaskTray& tray) {
    tray.links().showItiran = [&tray]() -> QWidget* {
        frmItiran* list = frmItiran::open();
        // The window face is set as the list's icon on every call.
        list->setWindowIcon(QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]));
        return list;
    };

    tray.links().memo = [&tray]() -> QWidget* { return tray.memoWindow(); };
    tray.links().EXPDENGON = [&tray] {
        // The memo is made on first use and kept in the tray's memoWindow slot; later calls reuse
        // it, and unwireWindows deletes it.
        if (!tray.memoWindow()) {
            tray.memoWindow() = new frmExp;
            tray.memoWindow()->setWindowIcon(QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]));
        }
        tray.memoWindow()->EXPDENGON();
    };
}

// What the memo asks of the tray.
void wireMemoHooks(frmTaskTray& tray) {
    MemoHooks& memo = memoHooks();
    memo.trayCaption = [&tray] { return tray.owner().Caption; };
    memo.changeTrayTip = [&tray](const QString& text) { tray.owner().ChangeMES(text); };
    memo.scheduleIcon = [](int icon) {
        // Same mapping as the errands' iconPicture: icon 1 gives picture 0, while 0 or anything
        // above kSchIconAddCount gives an empty pixmap.
        return icon >= 1 && icon <= kSchIconAddCount ? QPixmap(schIconAddPicture(icon - 1)) : QPixmap();
    };
    memo.showListOrCalendar = [&tray] { tray.showMainWindow(); };
    memo.trayMenu = [&tray](const QPoint& at) { tray.popupMenu(at); };
}

// Errands: the editor, the errand from the clipboard and the sticky notes.
void wireErrandLinks(frmTaskTray& tray) {
    // The memo is passed as a function, so the errands see the tray's memo as it is at each call,
    // including one EXPDENGON creates later.
    wireErrands([&tray]() -> frmExp* { return tray.memoWindow(); },
                QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]));
    tray.links().errandEditor = openErrandEditor;
    tray.links().makeErrandFromText = makeErrandFromText;
    // This only closes the notes and keeps the board, whereas unwireErrands also drops the board.
    tray.links().unloadStickyNotes = [] {
        if (StickyNoteBoard* board = stickyNoteBoard())
            board->closeAll();
    };
    calendarHooks().openErrandEditor = openErrandEditor;
}

// The calendar's event line and Ctrl+Q, and the schedule editor and day menu.
void wireCalendarEventsAndEditor(frmTaskTray& tray) {
    calendarHooks().announceEvent = [&tray](int event, const QString& text) {
        tray.SETSERIFU(eventLine(event), text);
    };
    calendarHooks().endProgram = [&tray] {
        // The program quits only when the tray accepts a close for a user request.
        if (tray.requestClose(CloseReason::User))
            QCoreApplication::quit();
    };
    // The schedule editor and the day menu; a save redraws the memo when it shows.
    wireScheduleEditor([&tray] {
        // The redraw happens only for a memo that exists and shows.
        if (tray.memoWindow() && tray.memoWindow()->isVisible())
            tray.memoWindow()->EXPDENGON();
    });
}

// The main menu, the calendar's help and reload keys, and the version window.
void wireMainMenu(frmTaskTray& tray) {
    // Both data sets read again; what shows is drawn from the files' state.
    const auto reload = [&tray] {
        // The two LoadData results are added, so a failure in either data set makes the sum
        // nonzero, which reloadData below reports; 0 means both loaded.
        const int failed = gSchedules.LoadData() + gErrands.LoadData();
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(Redraw::All);
        if (tray.memoWindow() && tray.memoWindow()->isVisible())
            tray.memoWindow()->EXPDENGON();
        return failed;
    };
    MainMenuHooks& menu = mainMenuHooks();
    // This copies the std::function as it stands now, so wireCalendarLinks must run before this;
    // EXPDENGON from wireListAndMemoLinks and endProgram from wireCalendarEventsAndEditor are
    // copied the same way, the order wireWindows keeps.
    menu.showCalendar = tray.links().showCalendar;
    // Unlike the copies around it, this calls the tray's door at click time.
    menu.showList = [&tray] { tray.links().showItiran(); };
    menu.closeList = [] {
        if (frmItiran* list = frmItiran::instance())
            list->close();
    };
    menu.errandEditor = openErrandEditor;
    menu.EXPDENGON = tray.links().EXPDENGON;
    menu.reloadFiles = reload;
    menu.openHelp = openHelpTopic;
    menu.showVersion = [&tray] {
        showVersionWindow(kVersionTitle, 0, QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]));
    };
    menu.endProgram = calendarHooks().endProgram;
    calendarHooks().mainMenu = [](QPoint at, bool) {
        frmMenu::instance()->popupAllMenu(at, MenuHost::Calendar);
    };
    listWindowHooks().mainMenu = [](QPoint at) { frmMenu::instance()->popupAllMenu(at, MenuHost::List); };
    listWindowHooks().openCalendar = [&tray](const QDate& month) {
        // A missing door, or one that opened nothing, leaves the month alone; otherwise the
        // calendar is set to month's year and month.
        if (!tray.links().showCalendar || !tray.links().showCalendar())
            return;
        if (frmCal* cal = frmCal::instance())
            cal->setMonth(month.year(), month.month());
    };
    calendarHooks().help = [] { openHelpTopic(kHelpContents); };
    memoHooks().openHelp = [] { openHelpTopic(kHelpContents); };
    calendarHooks().reloadData = [reload] {
        if (reload() != 0)
            platform::MsgBox(kReNewFailed);
    };
    // The tray's refresh shares the calendar's reload, warning included.
    tray.links().refreshFromFiles = calendarHooks().reloadData;
    tray.links().openHelp = [] { openHelpTopic(kHelpContents); };
    tray.links().openHelpTopic = openHelpTopic;
    tray.links().selectHisyo = [&tray] { tray.showSelectHisyo(1); };
    tray.links().showVersion = menu.showVersion;
}

// The help of the list, editor and errands, and the program's own dialogs.
void wireHelpAndDialogs() {
    writeWindowHooks().help = [] { openHelpTopic(kHelpScheduleEditor); };
    listWindowHooks().help = [] { openHelpTopic(kHelpList); };
    // The errands get the topic-taking function itself, so they pick their own topics.
    errandHooks().openHelp = openHelpTopic;
    // The program's own dialog for colours and files.
    errandHooks().chooseColor = [](qint32 start) { return chooseColorWithDialog(start); };
    writeWindowHooks().chooseFile = [](QWidget* parent) {
        return chooseFileWithDialog(QStringLiteral("*"), parent);
    };
}

} // namespace

// Declared ahead because wireWindows below calls it before its definition.
static void wireSettings(frmTaskTray& tray);

// The order matters: wireMainMenu copies doors set by the three wirings before it, and
// wireSettings then adds openSettings to the main menu that wireMainMenu filled.
void wireWindows(frmTaskTray& tray) {
    wireCalendarLinks(tray);
    wireListAndMemoLinks(tray);
    wireMemoHooks(tray);
    wireErrandLinks(tray);
    wireCalendarEventsAndEditor(tray);
    wireMainMenu(tray);
    wireHelpAndDialogs();
    wireSettings(tray);
    wireWallpaper(tray);
    wireExchange(tray);
}

// The settings window: it redraws the memo and the calendar and asks for the
// secretary's face after a save.
static void wireSettings(frmTaskTray& tray) {
    SettingsHooks& s = settingsHooks();
    s.icon = [&tray] { return QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]); };
    s.resetMemoViewTime = [&tray] {
        // With no memo yet there is nothing to reset.
        if (tray.memoWindow())
            tray.memoWindow()->ViewMinutes = 0;
    };
    s.stopMemoAutoErase = [&tray] {
        if (tray.memoWindow())
            tray.memoWindow()->Timer1->stop();
    };
    s.applyHisyoFace = [&tray](int refreshMemo) { tray.ApplyHisyoFace(refreshMemo); };
    s.calendarOpen = [] { return openCalendar() != nullptr; };
    s.redrawCalendar = [] {
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(Redraw::All);
    };
    s.reopenCalendar = [&tray] {
        if (frmCal* cal = openCalendar())
            cal->closeCalendar();
        if (tray.links().showCalendar)
            tray.links().showCalendar();
    };
    s.changeSerifuLocation = [&tray] { tray.serifu().ChangeLocate(); };
    // The data-file manager: its confirmation starts the program's data again.
    s.openDataFileManager = [](int set) {
        // Set 0 opens the schedules' files; any other number opens the errands'.
        frmSetFiles::SETUP(set == 0 ? gSchedules : gErrands, frmSettei::instance());
    };
    // The files window shares the same icon function.
    filesWindowHooks().icon = s.icon;
    filesWindowHooks().reboot = [&tray] { tray.Reboot(); };
    tray.links().showSettings = [](int page) { frmSettei::openWindow()->SETUP(page); };
    // The main menu gets a copy of the settings door made just above.
    mainMenuHooks().openSettings = tray.links().showSettings;
    s.help = openHelpTopic;
    // The program's own dialog for the settings' colours, fonts and pictures.
    SettingsDialogs& d = settingsDialogs();
    d.chooseColor = [](qint32 current, QWidget* parent) -> std::optional<qint32> {
        const qint32 chosen = chooseColorWithDialog(current, parent);
        // Picking the colour that was already set counts as no choice and gives nullopt.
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
        // A style equal to the current one gives nullopt, so callers only see real changes.
        return style == current ? std::nullopt : std::optional<settei::MemoStyle>(style);
    };
    d.choosePicture = [](const QString&, const QString& pattern, QWidget* parent) -> std::optional<QString> {
        // The first argument is unused; an empty file name means nothing was chosen.
        const QString file = chooseFileWithDialog(pattern, parent);
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    };
    QObject::connect(tray.menu().mnuSettei, &QAction::triggered, &tray, [&tray] {
        // The tray menu's settings entry opens page 0; the door is checked at click time, so after
        // showSettings is cleared the entry does nothing.
        if (tray.links().showSettings)
            tray.links().showSettings(0);
    });
}

void unwireWindows(frmTaskTray& tray) {
    unwireExchange(tray);
    MemoHooks& memo = memoHooks();
    memo.trayCaption = nullptr;
    memo.changeTrayTip = nullptr;
    memo.scheduleIcon = nullptr;
    memo.showListOrCalendar = nullptr;
    memo.trayMenu = nullptr;
    calendarHooks().announceEvent = nullptr;
    calendarHooks().endProgram = nullptr;
    calendarHooks().openErrandEditor = nullptr;
    // Errands are unwired here, clearing their memo function before the memo itself is deleted at
    // the end.
    unwireErrands();
    unwireWallpaper(tray);
    unwireScheduleEditor();
    tray.links().showItiran = nullptr;
    tray.links().selectHisyo = nullptr;
    tray.links().openHelpTopic = nullptr;
    delete tray.selectHisyoWindow();
    // The whole main menu table is reset, covering entries set in wireMainMenu, wireSettings and
    // wireExchange.
    mainMenuHooks() = MainMenuHooks{};
    calendarHooks().mainMenu = nullptr;
    listWindowHooks().mainMenu = nullptr;
    listWindowHooks().openCalendar = nullptr;
    listWindowHooks().help = nullptr;
    calendarHooks().help = nullptr;
    calendarHooks().reloadData = nullptr;
    writeWindowHooks().help = nullptr;
    writeWindowHooks().chooseFile = nullptr;
    frmMenu::destroy();
    delete frmSettei::instance();
    settingsHooks() = SettingsHooks{};
    delete frmSetFiles::instance();
    filesWindowHooks() = FilesWindowHooks{};
    settingsDialogs() = SettingsDialogs{};
    SavingIndicator::setHandlers(nullptr, nullptr);
    // The memo is deleted last, after the errand, schedule, menu and settings hooks that reach it
    // have been cleared.
    delete tray.memoWindow();
}

} // namespace rupa
