#pragma once
// The logic half of the hidden tray form: the start-up sequence that decides
// the user, prepares folders, colours and settings, and the exit sequence.
// The window half (tray_form.h) supplies what needs a display through hooks.
#include "app/colors.h"
#include "data/data_set.h"
#include "data/one_data.h"

#include <QString>
#include <functional>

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
    // Data sets, tray icon, calendar and the main timer join here as they are built.
    std::function<void()> afterUserReady;
};

struct ExitHooks {
    std::function<void()> stopTimers;
    std::function<void()> unloadStickyNotes;
    // Says farewell; returns false when the user cancelled it (the close is then cancelled).
    std::function<bool()> sayFarewell;
    std::function<void()> removeTrayIcon;
};

class TrayOwner {
public:
    QString Caption = QStringLiteral("ルルモ");
    RecordCollection FirstCol;
    int LastHour = 0;
    int CalShownAt = 0;
    int ClearTime = 45;
    int MinuteCounter = 0;
    QString ListFolder;
    bool RemoteLayout = false;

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
// Files the introduction's records into the first schedule file, each under
// its code or, when that is taken, its code + ": 1", ": 2" …
void moveFirstColInto(RecordCollection& firstCol, DATACLASS& file);
// Reads both list files of the list folder, sets up and loads both data sets,
// files FirstCol and backs every data file up once.
void loadDataSets(const QString& listFolder, RecordCollection& firstCol);

// Farewell on a plain close; on shutdown only when "UseCheck" is "True".
bool farewellWanted(CloseReason reason, const QString& useCheck);

} // namespace rupa
