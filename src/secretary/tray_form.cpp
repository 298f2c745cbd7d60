#include "secretary/tray_form.h"

#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_screenshots.h"
#include "memo/fortunes.h"
#include "platform/clock.h"
#include "platform/helper_window.h"
#include "platform/qt_screen.h"
#include "platform/qt_tray_icon.h"
#include "platform/settings_backend.h"
#include "platform/single_instance.h"
#include "secretary/intro_window.h"
#include "secretary/serifu_window.h"
#include "secretary/tray_menu.h"

#include <QApplication>
#include <QEventLoop>

namespace rupa {

frmTaskTray::frmTaskTray(QWidget* parent) : QWidget(parent, platform::helperWindowFlags(false)) {
    setObjectName(QStringLiteral("frmTaskTray"));
    platform::keepOffTaskBar(this);
    setWindowTitle(owner_.Caption);
    for (QTimer& t : Timer1)
        t.setParent(this); // found with the form's other children
}

frmTaskTray::~frmTaskTray() {
    delete serifu_;
    delete menu_;
}

bool frmTaskTray::askUserName() {
    frmIntro intro(&owner_.FirstCol);
    QEventLoop loop;
    bool completed = false;
    connect(&intro, &frmIntro::finished, &loop, [&](bool ok) {
        completed = ok;
        loop.quit();
    });
    intro.show();
    intro.raise();
    intro.activateWindow();
    loop.exec();
    return completed && !dataSetting(QStringLiteral("UserName")).isEmpty();
}

StartupHooks frmTaskTray::makeStartupHooks(bool checkSingleInstance) {
    StartupHooks hooks;
    if (checkSingleInstance) {
        hooks.acquireSingleInstance = [this] {
            if (!instance_)
                instance_ =
                    std::make_unique<platform::SingleInstance>(platform::settingsBackend().filePath());
            if (!instance_->acquire()) {
                // The running copy comes forward before this one says why it ends.
                instance_->askRunningCopyToShow();
                return false;
            }
            instance_->listen([this] { comeForward(); });
            return true;
        };
    }
    const QColor w = platform::systemWindowBackground();
    hooks.windowBackground = {w.red(), w.green(), w.blue()};
    hooks.askUserName = [this] { return askUserName(); };
    return hooks;
}

bool frmTaskTray::load(const QString& programFolder, const QString& commandLine, bool checkSingleInstance) {
    programFolder_ = programFolder;
    StartupHooks hooks = makeStartupHooks(checkSingleInstance);
    if (secretaryActive_)
        hooks.chooseUserAtStart = [this] { chooseUserAtStart(); };
    const bool running = owner_.startUp(programFolder, commandLine, hooks) == StartupResult::Running;
    setWindowTitle(owner_.Caption);
    if (running)
        afterStartUp();
    return running;
}

// What start-up does once the data is in: the tray icon, the fortunes, the
// calendar and the main timer.
void frmTaskTray::afterStartUp() {
    startTray();
    LoadFortunes();
    // The calendar's "Normal" week designs follow the fortune rows.
    gWeekFortunePictures = {[] { return int(gFortunes.size()); },
                            [](int row) {
                                return row >= 0 && row < int(gFortunes.size())
                                           ? gFortunes[size_t(row)].ImageNumber
                                           : 0;
                            }};
    openCalendarAtStart();
    startMainTimer();
    started_ = true;
}

void frmTaskTray::openCalendarAtStart() {
    LoadWeekDesignMode();
    // Where the desktop places every window itself it may well put the
    // calendar under the memo; there the calendar waits to be asked for.
    if (!platform::screen().placesWindows())
        return;
    if (dataSetting(QStringLiteral("CalView"), QStringLiteral("1")) != QLatin1String("0") ||
        dataSetting(QStringLiteral("CalLeft")).isEmpty()) {
        owner_.CalShownAt = static_cast<int>(platform::clock().secondsSinceMidnight());
        OpenCalendar();
    }
}

bool frmTaskTray::Reboot() {
    started_ = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The desktop's tray icon window is the icon, not one of our windows.
        if (w != this && w->isVisible() && !platform::isTrayIconWindow(w))
            w->close();
    }
    const bool running = owner_.reboot(programFolder_, makeStartupHooks(true)) == StartupResult::Running;
    setWindowTitle(owner_.Caption);
    if (running)
        afterStartUp();
    return running;
}

bool frmTaskTray::requestClose(CloseReason reason) {
    ExitHooks hooks;
    bool cancelled = false;
    hooks.stopTimers = [this] {
        Timer1[0].stop();
        Timer1[1].stop();
    };
    hooks.unloadStickyNotes = links_.unloadStickyNotes;
    hooks.sayFarewell = [this, &cancelled] {
        cancelled = !sayFarewell();
        return !cancelled;
    };
    hooks.removeTrayIcon = [this] { owner_.RemoveTrayIcon(); };
    if (!owner_.queryUnload(reason, hooks)) {
        // The farewell was cancelled: the program goes on.
        if (cancelled && secretaryActive_ && Timer1[0].interval() == kNominalMainIntervalMs)
            Timer1[0].start();
        return false;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this)
            w->close();
    }
    return true;
}

} // namespace rupa
