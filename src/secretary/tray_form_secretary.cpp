// The secretary's half of the tray form: the tray icon and its events, the
// main timer, the speech balloon, the pop-up menu and the farewell.
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "data/data_set.h"
#include "data/saving_indicator.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/power.h"
#include "platform/qt_tray_icon.h"
#include "platform/screen.h"
#include "secretary/alarm_window.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_form.h"
#include "secretary/tray_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <vector>

namespace rupa {

namespace {

// The farewell in the calendar's tip waits for the tip at most this long.
constexpr int kCalendarFarewellMaxMs = 30000;

// Returns w only when it exists and is visible, so a link's result, which may be null or a hidden
// window, can be tested in one expression.
QWidget* visibleOrNull(QWidget* w) {
    return w && w->isVisible() ? w : nullptr;
}

// The record revisions of every data file, to tell whether a reload read a file anew.
std::vector<quint64> fileRevisions() {
    // Collects the schedules' files first, then the errands' files, in list order, so two readings
    // compare element by element; vector equality also counts a file added or dropped as a change.
    std::vector<quint64> revisions;
    for (const ALLDATACLASS* set : {&gSchedules, &gErrands})
        for (const auto& file : set->colAllData)
            revisions.push_back(file->ColData.revision());
    return revisions;
}

} // namespace

// Does nothing on the screenshot run. The handlers below are attached only when this call created
// the icon, so a call while an icon already exists does not install them a second time.
void frmTaskTray::startTray() {
    if (!secretaryActive_)
        return;
    setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceTray]));
    // Every window that brings no icon of its own (dialogs, editors, message
    // boxes) shows the secretary's face rather than the desktop's default.
    QApplication::setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
    const bool fresh = !owner_.Tray;
    owner_.AddTrayIcon();
    if (fresh && owner_.Tray) {
        // Handled once the icon's own event is over: a menu or the farewell
        // runs an event loop of its own, and quitting removes the icon, whose
        // desktop window may then be deleted while it still delivers the click.
        owner_.Tray->onMouse = [this](platform::TrayMouse e) {
            QMetaObject::invokeMethod(
                this, [this, e] { Form_MouseMove(e); }, Qt::QueuedConnection);
        };
        // The desktop icon (where there is no notification area) stays where the user put it.
        const platform::Screen& screen = platform::screen();
        // The saved place is in twips and becomes pixels here: with 15 twips per pixel, a stored
        // left of 1500 gives x = 100. Both values must be present, or the icon keeps its default
        // place.
        const QString left = dataSetting(QStringLiteral("TrayIconLeft"));
        const QString top = dataSetting(QStringLiteral("TrayIconTop"));
        if (!left.isEmpty() && !top.isEmpty())
            owner_.Tray->setHome(
                QPoint(ValInt(left) / screen.twipsPerPixelX(), ValInt(top) / screen.twipsPerPixelY()));
        // Saves only where the program places its own windows; the pixel point goes back to twips,
        // so x = 100 at 15 twips per pixel stores 1500.
        owner_.Tray->onDragged = [](QPoint at) {
            const platform::Screen& s = platform::screen();
            if (!s.placesWindows())
                return;
            saveDataSetting(QStringLiteral("TrayIconLeft"), Str(at.x() * s.twipsPerPixelX()));
            saveDataSetting(QStringLiteral("TrayIconTop"), Str(at.y() * s.twipsPerPixelY()));
        };
    }
    // Both saving handlers do the same thing: redraw the tray icon with its current tip.
    SavingIndicator::setHandlers([this] { owner_.UpdateTrayIcon(owner_.TrayTip); },
                                 [this] { owner_.UpdateTrayIcon(owner_.TrayTip); });
}

// The add-on menu is filled even on the screenshot run. A fresh QTimer has interval 0, so the
// first call sets both intervals and connects both timeouts; the direct call then runs the first
// tick without waiting a whole interval.
void frmTaskTray::startMainTimer() {
    menu().loadAddOns();
    if (!secretaryActive_)
        return;
    frmAlarm::setFaceIcon(QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
    if (Timer1[0].interval() != kNominalMainIntervalMs) {
        Timer1[0].setInterval(kNominalMainIntervalMs);
        Timer1[1].setInterval(kIdleIntervalMs);
        connect(&Timer1[0], &QTimer::timeout, this, [this] { Timer1_Timer(kMainTimerIndex); });
        connect(&Timer1[1], &QTimer::timeout, this, [this] { Timer1_Timer(kIdleTimerIndex); });
    }
    Timer1[0].start();
    Timer1_Timer(kMainTimerIndex);
}

// Stopped again by the balloon's stopIdleTimer hook and by a tray click in Form_MouseMove.
void frmTaskTray::startIdleTracking() {
    Timer1[1].start(kIdleIntervalMs);
}

// The balloon is built once, with hooks that reach back into this form and its links; later calls
// return the same window.
frmSerifu& frmTaskTray::serifu() {
    if (!serifu_) {
        SerifuHooks hooks;
        hooks.stopIdleTimer = [this] { Timer1[1].stop(); };
        hooks.rebuildMemo = [this] {
            if (links_.EXPDENGON)
                links_.EXPDENGON();
        };
        // True only when the calendar link exists and returns a window that is visible.
        hooks.calendarOpen = [this] { return links_.calendar && visibleOrNull(links_.calendar()); };
        hooks.calendarTip = [this](const QString& text) {
            if (links_.calendarTip)
                links_.calendarTip(text);
        };
        // Shows the face in the given slot with an empty tip while the balloon speaks.
        hooks.talkFace = [this](int slot) {
            owner_.showTrayFace(owner_.Faces.imgUsingFace[slot], QString());
        };
        hooks.restoreTrayFace = [this] { restoreTrayFace(); };
        hooks.showCaptionFace = [this] {
            owner_.showTrayFace(owner_.Faces.imgUsingFace[kFaceTray], owner_.Caption);
        };
        hooks.farewellCancelled = [this] { setEnabled(true); };
        hooks.surroundings = [this] { return balloonSurroundings(); };
        // Where the desktop places every window itself, a balloon would stand
        // anywhere but beside the icon: the line becomes a notification.
        hooks.sayElsewhere = [this](const QString& text, int shownMs) {
            // False where the program places windows itself, or when the notification could not be
            // shown.
            return !platform::screen().placesWindows() && notifications_.show(owner_.Caption, text, shownMs);
        };
        serifu_ = new frmSerifu(std::move(hooks));
        serifu_->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceWindow]));
    }
    return *serifu_;
}

// With no valid tray geometry, a 1×1 rectangle stands in for the icon: for an available area whose
// bottom-right is (1919,1039), the icon is put at (1906,979) and marked as guessed. The visible
// calendar and memo frames go into avoid.
BalloonSurroundings frmTaskTray::balloonSurroundings() {
    BalloonSurroundings around;
    around.icon = owner_.Tray ? owner_.Tray->geometry() : QRect();
    // The screen under the icon's centre gives the area; with no icon, or no screen there, the
    // platform's available geometry is used.
    const QScreen* screen = around.icon.isValid() ? QGuiApplication::screenAt(around.icon.center()) : nullptr;
    around.area = screen ? screen->availableGeometry() : platform::screen().availableGeometry();
    if (!around.icon.isValid()) {
        // Where the desktop keeps its tray out of sight: the lower right
        // corner, where the balloon has always stood by default.
        around.icon = QRect(around.area.bottomRight() - QPoint(13, 60), QSize(1, 1));
        around.iconGuessed = true;
    }
    for (QWidget* w : {links_.calendar ? links_.calendar() : nullptr, links_.memo ? links_.memo() : nullptr})
        if (w && w->isVisible())
            around.avoid.push_back(w->frameGeometry());
    return around;
}

void frmTaskTray::comeForward() {
    if (gEnding)
        return;
    // Before start-up has finished, nothing is rebuilt: every visible window other than this form,
    // the tray icon window and menus is raised.
    if (!started_) {
        // Still starting (the introduction, or a question): what is open comes up.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != this && w->isVisible() && !platform::isTrayIconWindow(w) && !w->inherits("QMenu")) {
                w->raise();
                w->activateWindow();
            }
        }
        return;
    }
    // The memo is rebuilt first and the calendar shown, then the memo is raised and the calendar
    // raised after it.
    if (links_.EXPDENGON)
        links_.EXPDENGON();
    QWidget* calendar = links_.showCalendar ? links_.showCalendar() : nullptr;
    BringToFront(links_.memo ? links_.memo() : nullptr);
    // The calendar last, so that it has the keyboard.
    BringToFront(calendar);
}

void frmTaskTray::restoreTrayFace() {
    owner_.showTrayFace(owner_.Faces.imgUsingFace[kFaceTray], owner_.TrayTip);
}

void frmTaskTray::SETSERIFU(int Index, const QString& text) {
    serifu().SETSERIFU(Index, text);
}

// The battery is read only on main ticks; idle ticks pass 0. MainTimer decides everything from the
// tick index, the pointer position and the battery, and an idle-only plan ends the tick here.
void frmTaskTray::Timer1_Timer(int index) {
    if (gEnding)
        return;
    int battery = 0;
    if (index == kMainTimerIndex) {
        const platform::PowerStatus power = platform::power().status();
        battery = batteryReading(power.onMains, power.percent);
    }
    if (index == kMainTimerIndex && links_.periodicSyncs)
        mainTimer_.setPeriodicSyncs(links_.periodicSyncs());
    const TickPlan plan = mainTimer_.tick(index, QCursor::pos(), battery);
    if (plan.idleOnly)
        return;

    reloadChangedFiles();
    // start() with an interval restarts the countdown, so the next main tick comes plan.intervalMs
    // after this one, whatever interval was set before.
    Timer1[0].start(plan.intervalMs);
    if (links_.checkAlarms)
        links_.checkAlarms();

    // plan.speech is dereferenced without a test here, so a fresh-start plan must carry a speech.
    // The wallpaper renews only when the plan allows it, ToumeiEveryDay is non-zero and the link
    // exists.
    if (plan.freshStart) {
        if (plan.mayRenewWallpaper && dataSettingInt(QStringLiteral("ToumeiEveryDay"), 0) != 0 &&
            links_.renewWallpaperDaily)
            links_.renewWallpaperDaily();
        gSchedules.BackUp();
        SETSERIFU(*plan.speech, QString());
        freshStartCalendar();
    } else if (plan.speech) {
        SETSERIFU(*plan.speech, QString());
    }
    if (plan.switchXmasFace)
        SwitchXmasFace();
    if (plan.batteryFull)
        SETSERIFU(kLineBatteryFull, QString());
    if (links_.syncByClock) {
        // Each type that is due is passed to the link once, in the plan's order.
        for (const QString& type : plan.syncDue)
            links_.syncByClock(type);
    }
}

// Any failed load counts as a change just as a moved revision does: revisions {3,5} before and
// {3,6} after, or a non-zero failure sum, redraw whichever of the calendar and memo is visible,
// and the call returns true.
bool frmTaskTray::reloadChangedFiles() {
    const std::vector<quint64> before = fileRevisions();
    const int failed = gSchedules.LoadData() + gErrands.LoadData();
    // A file another copy of the program changed is read again: show it.
    if (failed == 0 && fileRevisions() == before)
        return false;
    if (links_.MAKECALENDER && links_.calendar && visibleOrNull(links_.calendar()))
        links_.MAKECALENDER();
    if (links_.EXPDENGON && links_.memo && visibleOrNull(links_.memo()))
        links_.EXPDENGON();
    return true;
}

// A visible calendar is only redrawn. A hidden one opens when any of today's schedules has a kind
// starting with "IC", and the search stops at the first such record.
void frmTaskTray::freshStartCalendar() {
    if (links_.calendar && visibleOrNull(links_.calendar())) {
        if (links_.MAKECALENDER)
            links_.MAKECALENDER();
        return;
    }
    // A birthday or an anniversary today: the calendar shows its picture.
    for (const RecordPtr& r : gSchedules.GetAllYotei(platform::clock().today())) {
        if (r->Syubetu.startsWith(QLatin1String("IC"))) {
            if (links_.showCalendar)
                links_.showCalendar();
            return;
        }
    }
}

// The free function of the same name picks the faces for today. Only a built-in icon set copies
// the new tray face into trayFormIcon and redraws the tray.
void frmTaskTray::SwitchXmasFace() {
    const IconData data = readIconData();
    rupa::SwitchXmasFace(owner_.Faces, data, platform::clock().today());
    if (data.builtIn()) {
        owner_.Faces.trayFormIcon = owner_.Faces.imgUsingFace[kFaceTray];
        owner_.UpdateTrayIcon(owner_.TrayTip);
    }
}

// refreshMemo non-zero rebuilds the memo, but only when it is visible. With no icon set, or
// advancedIcon non-zero, the form takes the tray face and the calendar its own slot; otherwise the
// calendar takes whatever trayFormIcon holds.
void frmTaskTray::ApplyHisyoFace(int refreshMemo) {
    SwitchXmasFace();
    owner_.Caption = dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ"));
    setWindowTitle(owner_.Caption);
    if (refreshMemo != 0 && links_.EXPDENGON && links_.memo && visibleOrNull(links_.memo()))
        links_.EXPDENGON();
    const IconData data = readIconData();
    QWidget* calendar = links_.calendar ? visibleOrNull(links_.calendar()) : nullptr;
    if (data.icon.isEmpty() || data.advancedIcon != 0) {
        owner_.Faces.trayFormIcon = owner_.Faces.imgUsingFace[kFaceTray];
        setWindowIcon(QIcon(owner_.Faces.trayFormIcon));
        if (calendar)
            calendar->setWindowIcon(QIcon(owner_.Faces.imgUsingFace[kFaceCalendar]));
    } else if (calendar) {
        calendar->setWindowIcon(QIcon(owner_.Faces.trayFormIcon));
    }
    owner_.UpdateTrayIcon(owner_.TrayTip);
}

// show() on a window that is already visible changes nothing; a hidden or absent memo goes through
// EXPDENGON instead.
void frmTaskTray::showMemo() {
    QWidget* memo = links_.memo ? links_.memo() : nullptr;
    if (memo && memo->isVisible())
        memo->show();
    else if (links_.EXPDENGON)
        links_.EXPDENGON();
}

void frmTaskTray::showMainWindow() {
    // The wait cursor is pushed and popped around the showing, so each call leaves the cursor
    // stack as it found it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* w = nullptr;
    if (gUseItiran && links_.showItiran)
        w = links_.showItiran();
    else if (links_.showCalendar)
        w = links_.showCalendar();
    BringToFront(w);
    QApplication::restoreOverrideCursor();
}

void frmTaskTray::Form_MouseMove(platform::TrayMouse event) {
    // Ignored while the menu is open, while the form is disabled (the farewell disables it) and
    // while ending.
    if (MenuOpen || !isEnabled() || gEnding)
        return;
    const TrayAction action = trayActionFor(event, gFlgDblClick);
    if (action == TrayAction::None)
        return;
    if (action == TrayAction::ShowMemo) {
        showMemo();
        return;
    }
    // Every action except a plain ShowMemo ends idle tracking; with no icon set, the caption face
    // comes back.
    if (Timer1[1].isActive()) {
        Timer1[1].stop();
        if (readIconData().icon.isEmpty())
            owner_.showTrayFace(owner_.Faces.imgUsingFace[kFaceTray], owner_.Caption);
    }
    switch (action) {
    case TrayAction::ShowMemoInFront:
        showMemo();
        BringToFront(links_.memo ? links_.memo() : nullptr);
        break;
    case TrayAction::ShowMainWindow:
        showMainWindow();
        break;
    case TrayAction::PopupMenu:
        // Falls back to the pointer position when there is no tray icon.
        popupMenu(owner_.Tray ? owner_.Tray->menuPoint() : QCursor::pos());
        break;
    default:
        break;
    }
}

// For the memo, its sticky notes are raised first, then the memo itself; the balloon is raised
// last so nothing covers it.
void frmTaskTray::BringToFront(QWidget* form) {
    if (!form)
        return;
    if (links_.memo && form == links_.memo() && links_.raiseStickyNotes)
        links_.raiseStickyNotes(form);
    form->raise();
    form->activateWindow();
    // The balloon stays above everything.
    if (serifu_ && serifu_->isVisible())
        serifu_->raise();
}

TrayMenu& frmTaskTray::menu() {
    if (!menu_)
        menu_ = new TrayMenu;
    return *menu_;
}

// exec() runs its own event loop, so MenuOpen blocks a second menu and the tray clicks
// Form_MouseMove would take. It is cleared before the choice runs, so a chosen action may open the
// menu again.
void frmTaskTray::popupMenu(QPoint at) {
    if (MenuOpen)
        return;
    MenuOpen = true;
    menu().refresh(links_);
    QAction* chosen = menu().exec(at);
    MenuOpen = false;
    menuChosen(chosen);
}

// A null action means the menu was closed without a choice. Each item acts only when its link
// exists; add-on slots are matched by pointer, and each slot's data holds its program tag.
void frmTaskTray::menuChosen(QAction* a) {
    if (!a)
        return;
    TrayMenu& m = menu();
    QWidget* memo = links_.memo ? links_.memo() : nullptr;
    if (a == m.mnuDCal && links_.showCalendar) {
        if (QWidget* cal = links_.showCalendar())
            cal->activateWindow();
    } else if (a == m.mnuItiran && links_.showItiran) {
        links_.showItiran();
    } else if (a == m.mnuSelectHisyo && links_.selectHisyo) {
        links_.selectHisyo();
    } else if (a == m.mnuDExp && links_.EXPDENGON) {
        links_.EXPDENGON();
        if (QWidget* shown = links_.memo ? links_.memo() : nullptr)
            shown->activateWindow();
    } else if (a == m.mnuDYouken && links_.errandEditor) {
        links_.errandEditor();
    } else if (a == m.mnuMakeYoukenFromClip && links_.makeErrandFromText) {
        const QString text = QApplication::clipboard()->text();
        // An empty clipboard only beeps; no errand is made.
        if (text.isEmpty())
            platform::messageBox().beep();
        else
            links_.makeErrandFromText(text);
    } else if (a == m.mnuAllYoukenBackTofrmExp) {
        // Every errand returns to the memo, which is then rebuilt and brought forward.
        unpostAllErrands(gErrands);
        if (links_.EXPDENGON)
            links_.EXPDENGON();
        BringToFront(links_.memo ? links_.memo() : memo);
    } else if (a == m.mnuHWallKousinn && links_.refreshEmbeddedCalendar) {
        links_.refreshEmbeddedCalendar();
    } else if (a == m.mnuSaisin && links_.refreshFromFiles) {
        links_.refreshFromFiles();
    } else if (a == m.mnuHelp && links_.openHelp) {
        links_.openHelp();
    } else if (a == m.mnuVersion && links_.showVersion) {
        links_.showVersion();
    } else if (a == m.mnuDEnd) {
        // The application quits only when the exit sequence agrees.
        if (requestClose(CloseReason::User))
            QCoreApplication::quit();
    } else {
        for (QAction* item : m.mnuTuika)
            if (a == item)
                startAddOn(item->data().toString());
    }
}

// Two paths. With a visible calendar, the farewell goes to its tip and the call always returns
// true. Otherwise only the balloon stays open, and the call waits for the line to end and returns
// false when the user cancelled.
bool frmTaskTray::sayFarewell() {
    SETSERIFU(kLineFarewell, QString());
    QWidget* calendar = links_.calendar ? visibleOrNull(links_.calendar()) : nullptr;
    frmSerifu& balloon = serifu();
    const auto closeAllBut = [this](std::initializer_list<const QWidget*> keep, const QString& keepName) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == this || platform::isTrayIconWindow(w) || !w->isVisible() || w->objectName() == keepName)
                continue;
            if (std::find(keep.begin(), keep.end(), w) == keep.end())
                w->close();
        }
    };
    if (calendar) {
        calendar->setEnabled(false);
        // The calendar is disabled; every other window closes except the calendar, the balloon and
        // any window named frmExpMes.
        closeAllBut({calendar, &balloon}, QStringLiteral("frmExpMes"));
        QElapsedTimer waited;
        waited.start();
        // Events are handled in waits of at most 100 ms. If the tip closes after 4 s, the loop
        // ends then; if it never closes, the loop ends after 30000 ms.
        while (links_.calendarTipShown && links_.calendarTipShown() &&
               waited.elapsed() < kCalendarFarewellMaxMs)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return true;
    }
    closeAllBut({&balloon}, QString());
    if (!balloon.balloonShown()) // the balloon is switched off
        return true;
    // The form stays disabled while the balloon speaks; the farewellCancelled hook enables it
    // again. Without farewell buttons the balloon is disabled too, so nothing in it can be
    // clicked.
    setEnabled(false);
    balloon.raise();
    if (!balloon.farewellButtonsShown())
        balloon.setEnabled(false);
    QEventLoop loop;
    connect(&balloon, &frmSerifu::lineEnded, &loop, &QEventLoop::quit);
    loop.exec();
    if (balloon.tmpCancel)
        return false;
    balloon.hide();
    return true;
}

} // namespace rupa
