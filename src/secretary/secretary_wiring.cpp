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
#include "secretary/faces.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_form.h"
#include "secretary/tray_menu.h"
#include "settings_ui/settings_window.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

namespace rupa {

namespace {

frmCal* openCalendar() {
    frmCal* cal = frmCal::instance();
    return cal && cal->isVisible() ? cal : nullptr;
}

} // namespace

void frmTaskTray::wireWindows() {
    links_.calendar = [] { return static_cast<QWidget*>(openCalendar()); };
    links_.showCalendar = [this]() -> QWidget* {
        frmCal* cal = OpenCalendar();
        if (cal) {
            cal->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceCalendar]));
            cal->show();
        }
        return cal;
    };
    links_.MAKECALENDER = [](int kind) {
        if (frmCal* cal = openCalendar())
            cal->MAKECALENDER(kind);
    };
    // The secretary's line in the calendar's tip points at her icon, beside the calendar.
    links_.calendarTip = [this](const QString& text) {
        frmCal* cal = openCalendar();
        if (!cal || !cal->frmToolTip)
            return;
        const BalloonSurroundings around = balloonSurroundings();
        cal->frmToolTip->ExpMESPlaced(text, 1, [&around](QSize window) {
            const BalloonPlace p = placeBesideIcon(window, around);
            return NoticePlacement{p.window.topLeft(), p.tailRight, p.tailBottom};
        });
    };
    links_.calendarTipShown = [] {
        frmCal* cal = frmCal::instance();
        return cal && cal->frmToolTip && cal->frmToolTip->isVisible();
    };

    links_.memo = [this]() -> QWidget* { return memo_; };
    links_.EXPDENGON = [this] {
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
        if (requestClose(CloseReason::User))
            QCoreApplication::quit();
    };
    // The schedule editor and the day menu; a save redraws the memo when it shows.
    wireScheduleEditor([this] {
        if (memo_ && memo_->isVisible())
            memo_->EXPDENGON();
    });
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
        if (frmCal* cal = openCalendar())
            cal->closeCalendar();
        if (links_.showCalendar)
            links_.showCalendar();
    };
    s.changeSerifuLocation = [this] { serifu().ChangeLocate(); };
    links_.showSettings = [](int page) { frmSettei::openWindow()->SETUP(page); };
    connect(menu().mnuSettei, &QAction::triggered, this, [this] {
        if (links_.showSettings)
            links_.showSettings(0);
    });
}

void frmTaskTray::unwireWindows() {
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
    delete frmSettei::instance();
    settingsHooks() = SettingsHooks{};
    SavingIndicator::setHandlers(nullptr, nullptr);
    delete memo_;
}

} // namespace rupa
