#pragma once
// frmTaskTray: the hidden first window. Loading it starts the program;
// closing it runs the exit sequence.
#include "platform/desktop_notifications.h"
#include "platform/tray_icon.h"
#include "secretary/balloon_layout.h"
#include "secretary/secretary_links.h"
#include "secretary/tray_owner.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

namespace rupa {

namespace platform {
class SingleInstance;
}
class frmExp;
class frmSelectHisyo;
class frmSerifu;
class TrayMenu;

class frmTaskTray : public QWidget {
    Q_OBJECT
public:
    explicit frmTaskTray(QWidget* parent = nullptr);
    ~frmTaskTray() override;

    // Runs start-up; false when the program must end at once.
    bool load(const QString& programFolder, const QString& commandLine, bool checkSingleInstance = true);
    // Closes every other window and runs start-up again.
    bool Reboot();
    // The exit sequence; true when the program may end.
    bool requestClose(CloseReason reason);

    TrayOwner& owner() { return owner_; }

    // The secretary: tray icon, main timer, speech balloon, pop-up menu.
    // Doors to the calendar, the memo and the other windows (filled by the composition root).
    SecretaryLinks& links() { return links_; }
    // Off (before load) for the screenshot run: no tray icon, no timers, no greeting.
    void setSecretaryActive(bool active) { secretaryActive_ = active; }
    void SETSERIFU(int Index, const QString& text);
    frmSerifu& serifu(); // made on first use, kept until the end
    void Timer1_Timer(int index);
    // Reads again the data files another computer (or a background sync)
    // changed, and redraws the calendar and the memo when any was; true then.
    bool reloadChangedFiles();
    // A mouse event of the tray icon.
    void Form_MouseMove(platform::TrayMouse event);
    void BringToFront(QWidget* form);
    void ApplyHisyoFace(int refreshMemo);
    void SwitchXmasFace();
    TrayMenu& menu();
    // Opens mnuD at a screen point (also from the memo's right button).
    void popupMenu(QPoint at);
    // The farewell of the exit sequence; false when the user cancelled it.
    bool sayFarewell();
    // The list window or the calendar, as the user chose.
    void showMainWindow();
    // The memo window, made on first use by the link that shows it.
    QPointer<frmExp>& memoWindow() { return memo_; }
    // The tray icon's place (or the screen corner where a tray would be) and
    // the open calendar and memo, for balloons that point at the secretary.
    BalloonSurroundings balloonSurroundings();
    // Switches to the secretary of userName, or hires a new one when it is
    // empty: every window closes, the leaving user's settings are parked, the
    // new user's brought in, and start-up runs again. False when nothing changed.
    bool ChangeNewHisyoSetting(const QString& userName);
    // frmSelectHisyo.SetHisyos(flgCaption): the chooser, made on first use.
    void showSelectHisyo(int flgCaption);
    frmSelectHisyo* selectHisyoWindow();
    // Another start of the program asked this one to come forward: the memo
    // and the calendar are shown and raised.
    void comeForward();

    // The add-on menu, then the main timer with one tick at once, so the greeting
    // and the alarms do not wait a minute (the end of start-up).
    void startMainTimer();
    // Watches the pointer five times a second until the next speech or tray
    // click (after a switch of secretaries).
    void startIdleTracking();

    std::array<QTimer, 2> Timer1; // 0: the main timer, 1: idle tracking
    bool MenuOpen = false;

private:
    // The tray icon and its events, the saving look, the memo's doors.
    void startTray();
    void showMemo();
    void menuChosen(QAction* action);
    void freshStartCalendar();
    void restoreTrayFace();

    StartupHooks makeStartupHooks(bool checkSingleInstance);
    // With "起動時に秘書を選択する" ticked and several secretaries, the chooser
    // comes first at start: its choice becomes the user start-up goes on with.
    void chooseUserAtStart();
    // An editor or a change not yet on disk: asks before a switch closes them.
    bool mayCloseEditors();
    bool askUserName();
    // The tray icon, fortunes, calendar and main timer once start-up has the data.
    void afterStartUp();
    // Reads the week-design mode and opens the calendar unless the user keeps it closed.
    void openCalendarAtStart();

    TrayOwner owner_;
    MainTimer mainTimer_{owner_};
    SecretaryLinks links_;
    bool secretaryActive_ = true;
    bool started_ = false; // start-up has run to its end
    frmSerifu* serifu_ = nullptr;
    platform::DesktopNotifications notifications_;
    TrayMenu* menu_ = nullptr;
    QPointer<frmExp> memo_;
    QPointer<frmSelectHisyo> selectHisyo_;
    bool choosingAtStart_ = false;
    QString programFolder_;
    std::unique_ptr<platform::SingleInstance> instance_;
};

} // namespace rupa
