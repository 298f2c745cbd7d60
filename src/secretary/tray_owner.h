#pragma once
// The logic half of the hidden tray form: the start-up sequence that decides
// the user, prepares folders, colours and settings, and the exit sequence.
// The window half (tray_form.h) supplies what needs a display through hooks.
#include "app/colors.h"
#include "data/data_set.h"
#include "data/one_data.h"
#include "platform/tray_icon.h"
#include "secretary/faces.h"
#include "secretary/main_timer.h"

#include <QString>
#include <functional>
#include <memory>

namespace rupa {

enum class StartupResult { Running, Ended };
enum class CloseReason { User, Code, TaskManager, SystemShutdown };

struct StartupHooks {
    // True when this copy may run (no other copy of the program for this user).
    std::function<bool()> acquireSingleInstance;
    // The system's window background, for the colour tables.
    Rgb windowBackground{255, 255, 255};
    // Shows the introduction and waits until "UserName" is stored; false when
    // the user chose to end the program instead.
    std::function<bool()> askUserName;
    // The secretary chooser before the user is taken (the first start only).
    std::function<void()> chooseUserAtStart;
    // Data sets, tray icon, calendar and the main timer join here as they are built.
    std::function<void()> afterUserReady;
    // Whether a face picture file can be shown (default: the file exists).
    std::function<bool(const QString&)> canLoadPicture;
};

struct ExitHooks {
    std::function<void()> stopTimers;
    std::function<void()> unloadStickyNotes;
    // Says farewell; returns false when the user cancelled it (the close is then cancelled).
    std::function<bool()> sayFarewell;
    std::function<void()> removeTrayIcon;
};

// LastHour, CalShownAt, ClearTime and the minute counters live in MainTimerCounters.
class TrayOwner : public MainTimerCounters {
public:
    QString Caption = QStringLiteral("ルルモ");
    RecordCollection FirstCol;
    QString ListFolder;
    bool RemoteLayout = false;

    // The faces in use and the tray form's own icon.
    FaceStore Faces;
    // The notification-area icon (made on first use) and the tip it shows
    // when no save is running.
    std::unique_ptr<platform::TrayIcon> Tray;
    bool TrayIconShown = false;
    QString TrayTip;

    // Shows the icon with the tray face; its first tip is always the product's name.
    void AddTrayIcon();
    // Shows the tray form's icon and text, or the saving look while a file is written.
    void UpdateTrayIcon(const QString& text);
    void RemoveTrayIcon();
    // The tray tip: the first 40 characters of text.
    void ChangeMES(const QString& text);
    // The tray form's icon becomes a face picture and the tip a text.
    void showTrayFace(const QString& picture, const QString& text);

    // programFolder: the folder of the executable. commandLine: the whole command line after the program
    // name.
    StartupResult startUp(const QString& programFolder, const QString& commandLine,
                          const StartupHooks& hooks);
    // Resets the counters and runs start-up again.
    StartupResult reboot(const QString& programFolder, const StartupHooks& hooks);
    // True when the program may close.
    bool queryUnload(CloseReason reason, const ExitHooks& hooks);

private:
    bool takeUser(const StartupHooks& hooks);
};

// "ClearTimeLong" → minutes: |value| to the nearest integer, mod 100, 0 becomes 50.
int clearTimeFrom(const QString& clearTimeLong);
// Copies every "O_Data" value into "Data" (deleting it from "O_Data") when
// "CalTop" is empty in "Data" but not in "O_Data".
void migrateOldSettings();
// Creates the user folder; a new user inherits the program folder's rctrl.dat
// when its first item is not empty. False (after its message) when it failed.
bool MakeUserFolder();

// What a tray icon event asks for (the mouse message numbers of the tray).
enum class TrayAction { None, ShowMemo, ShowMemoInFront, ShowMainWindow, PopupMenu };
// flgDblClick 0: single-click mode (hovering shows the memo, a click the calendar).
TrayAction trayActionFor(platform::TrayMouse event, int flgDblClick);

// Every errand goes back into the memo: characters 25-30 of its attribute text become "000000".
void unpostAllErrands(ALLDATACLASS& errands);

// Farewell on a plain close; on shutdown only when "UseCheck" is "True".
bool farewellWanted(CloseReason reason, const QString& useCheck);

} // namespace rupa
