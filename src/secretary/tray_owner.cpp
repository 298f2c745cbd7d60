/*
 * Runs the tray program's start-up and shut-down and keeps its notification-area icon in step.
 * startUp goes through a fixed order: the single copy check, the program folder and colours, the
 * secretary choice, the user and their folders, the data sets and faces, then the timer settings.
 * Whatever needs a window comes in through StartupHooks and ExitHooks, and a hook left empty is
 * skipped. The free functions hold rules kept apart from the form: settings migration, user folder
 * creation, the tray mouse table, the farewell rule and sending errands back to the memo.
 */
#include "secretary/tray_owner.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/unsaved_changes.h"
#include "app/vb.h"
#include "calendar/rokuyo_table.h"
#include "data/data_set_loading.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "data/list_folder.h"
#include "data/youken_attr.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {
const QString kStoredUserNameRefused =
    QStringLiteral("保存されているユーザー名はフォルダ名として使えないため、使用しません。\r\n"
                   "ユーザー名を入力しなおしてください。");
} // namespace

// A value of "45" gives 45. "150" gives 150 % 100 = 50, and "-12.5" gives |−12.5| = 12.5, which
// rounds half-even to 12. "100" and "0" both come to 0, which becomes 50, so the result always
// lies between 1 and 99.
int clearTimeFrom(const QString& clearTimeLong) {
    const int minutes = roundHalfEven(std::fabs(Val(clearTimeLong))) % 100;
    return minutes == 0 ? 50 : minutes;
}

void migrateOldSettings() {
    // Migration runs only once: after it, "Data" has a "CalTop" of its own and this test returns
    // at once. With no old "CalTop" there is nothing to move.
    if (!GetSetting(kAppKey, kSectionData, QStringLiteral("CalTop")).isEmpty() ||
        GetSetting(kAppKey, kSectionOldData, QStringLiteral("CalTop")).isEmpty())
        return;
    // All the copies and deletions in the loop are made inside this one batch, which lasts until
    // the function returns.
    platform::SettingsBackend::Batch batch(platform::settingsBackend());
    for (const auto& [key, value] : GetAllSettings(kAppKey, kSectionOldData)) {
        SaveSetting(kAppKey, kSectionData, key, value);
        DeleteSetting(kAppKey, kSectionOldData, key);
    }
}

bool MakeUserFolder() {
    const QString folder = gProgramFolder + gUserName;
    if (!QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("ユーザーフォルダが作成できません\r\n") +
               QStringLiteral("フォルダを作成できません: ") + folder);
        return false;
    }
    // The control file is copied only when it exists and its first item is not empty. Without it,
    // the new user folder is left empty and the function still returns true.
    const QString control = gProgramFolder + kRemoteControlFile;
    QString item;
    if (fileExists(control) && readFirstItem(control, &item) && !item.isEmpty()) {
        const QString target = folder + QLatin1Char('/') + kRemoteControlFile;
        const platform::FileIoResult copied = platform::copyFileSafely(resolvePath(control), target);
        if (!copied.ok()) {
            MsgBox(QStringLiteral("ユーザーフォルダが作成できません\r\n") + copied.description);
            return false;
        }
    }
    return true;
}

bool farewellWanted(CloseReason reason, const QString& useCheck) {
    // A kill from the task manager never gets a farewell. A system shutdown gets one only when the
    // setting is exactly "True", and a close by the user or by code always gets one.
    if (reason == CloseReason::TaskManager)
        return false;
    if (reason == CloseReason::SystemShutdown)
        return useCheck == QLatin1String("True");
    return true;
}

TrayAction trayActionFor(platform::TrayMouse event, int flgDblClick) {
    using platform::TrayMouse;
    // Any value other than 0 selects double-click mode. In that mode hovering does nothing, one
    // click brings the memo to the front and a double click opens the main window. A right click
    // always opens the menu.
    const bool singleClick = flgDblClick == 0;
    switch (event) {
    case TrayMouse::Moved:
        return singleClick ? TrayAction::ShowMemo : TrayAction::None;
    case TrayMouse::LeftUp:
        return singleClick ? TrayAction::ShowMainWindow : TrayAction::ShowMemoInFront;
    case TrayMouse::LeftDoubleClick:
        return singleClick ? TrayAction::None : TrayAction::ShowMainWindow;
    case TrayMouse::RightUp:
        return TrayAction::PopupMenu;
    }
    return TrayAction::None;
}

void unpostAllErrands(ALLDATACLASS& errands) {
    for (const auto& file : errands.colAllData) {
        bool changed = false;
        for (const RecordPtr& r : file->ColData) {
            // Records shorter than 30 characters have no place field and are left alone. A record
            // that already reads "000000" does not count as a change.
            if (r->Kakutyou.size() >= 30 && QStringView(r->Kakutyou).mid(24, 6) != QLatin1String("000000")) {
                r->Kakutyou.replace(24, 6, QStringLiteral("000000"));
                changed = true;
            }
        }
        // The notes' places live in the attribute file: written now, so that
        // notes taken back do not come out again at the next start.
        if (changed)
            WriteYoukenAttr(file->Filename, file->ColData);
    }
}

void TrayOwner::AddTrayIcon() {
    // A second call while the icon is shown does nothing, so the icon is never added twice.
    if (TrayIconShown)
        return;
    const IconData data = readIconData();
    // With no icon data, or with advancedIcon set to 1, the tray's own face picture is used
    // instead.
    if (data.icon.isEmpty() || data.advancedIcon == 1)
        Faces.trayFormIcon = Faces.imgUsingFace[kFaceTray];
    // The icon object is made only once and survives RemoveTrayIcon, so adding the icon again
    // reuses it.
    if (!Tray)
        Tray = platform::makeTrayIcon();
    // The memo's first rebuild puts the tip of the day in place.
    TrayTip = QStringLiteral("ピコラミナ");
    Tray->add(Faces.trayFormIcon, TrayTip);
    TrayIconShown = true;
    LoadRokuyoTable();
}

void TrayOwner::UpdateTrayIcon(const QString& text) {
    if (!TrayIconShown || !Tray)
        return;
    // While a save runs, the saving picture and tip replace the text passed in. That text is not
    // stored here, so the next call after the save shows the normal look again.
    if (gSaving != 0)
        Tray->modify(savingPicture(), QStringLiteral("セーブ中"));
    else
        Tray->modify(Faces.trayFormIcon, text);
}

void TrayOwner::RemoveTrayIcon() {
    if (!TrayIconShown)
        return;
    // The object is kept and only taken off the tray, so AddTrayIcon can show it again.
    if (Tray)
        Tray->remove();
    TrayIconShown = false;
}

void TrayOwner::ChangeMES(const QString& text) {
    // The tip is stored so it can be shown again. showTrayFace, by contrast, shows its text
    // without storing it.
    TrayTip = text.left(40);
    UpdateTrayIcon(TrayTip);
}

void TrayOwner::showTrayFace(const QString& picture, const QString& text) {
    Faces.trayFormIcon = picture;
    UpdateTrayIcon(text);
}

bool TrayOwner::takeUser(const StartupHooks& hooks) {
    gUserName = dataSetting(QStringLiteral("UserName"));
    // The user name becomes a folder under the program folder: a stored name
    // that could lead elsewhere ("..", "/", control characters) is not used,
    // and the user is asked as on a first start. Nothing is deleted.
    if (!gUserName.isEmpty() && !isPlainFileName(gUserName)) {
        MsgBox(kStoredUserNameRefused, MsgButtons::Ok, MsgIcon::Exclamation);
        gUserName.clear();
    }
    if (gUserName.isEmpty()) {
        if (!hooks.askUserName || !hooks.askUserName())
            return false;
        // The name is read back from the settings the hook wrote, and it is checked again before
        // it becomes a folder.
        gUserName = dataSetting(QStringLiteral("UserName"), QStringLiteral("miss"));
        if (!isPlainFileName(gUserName)) {
            MsgBox(kStoredUserNameRefused, MsgButtons::Ok, MsgIcon::Exclamation);
            gUserName.clear();
            return false;
        }
        // A new user starts with "CalTop" reset, and their folder is made now, before the final
        // check below.
        saveDataSetting(QStringLiteral("CalTop"), QStringLiteral("Clear"));
        if (!folderExists(gProgramFolder + gUserName) && !MakeUserFolder())
            return false;
    }
    // A stored name whose folder has gone gets the folder made again here. If the folder cannot be
    // made, start-up ends.
    return folderExists(gProgramFolder + gUserName) || MakeUserFolder();
}

StartupResult TrayOwner::startUp(const QString& programFolder, const QString& commandLine,
                                 const StartupHooks& hooks) {
    // This check comes before anything is written, so a second copy of the program ends without
    // touching any settings.
    if (hooks.acquireSingleInstance && !hooks.acquireSingleInstance()) {
        MsgBox(QStringLiteral("ピコラの2重起動は出来ません。"));
        return StartupResult::Ended;
    }
    // Every path built later begins with this folder and its trailing slash, so it must be set
    // first.
    gProgramFolder = withTrailingSlash(programFolder);
    gAllDataIni = gProgramFolder + QStringLiteral("grp/alldata.ini");
    std::srand(static_cast<unsigned>(platform::clock().now().toMSecsSinceEpoch()));
    // Asking for the version shows it and ends the program before any setting is stored.
    if (commandLine == QLatin1String("ShowVersion")) {
        MsgBox(QStringLiteral("Version ") + versionText());
        return StartupResult::Ended;
    }
    saveDataSetting(QStringLiteral("OldYear"), QStringLiteral("4"));
    applyColorTables(makeColorTables(hooks.windowBackground));
    LoadWeekColors();
    gDefaultKikan = dataSettingInt(QStringLiteral("DefaultKikan2"), 8);
    migrateOldSettings();
    useBuiltInFaces(Faces);
    // The chooser shows the built-in faces; the secretary chosen there is the
    // one whose settings the rest of start-up reads.
    if (!gEnding && hooks.chooseUserAtStart)
        hooks.chooseUserAtStart();
    saveDataSetting(QStringLiteral("Path"), gProgramFolder);
    Caption = dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ"));
    SaveSetting(kAppKey, kSectionOldData, QStringLiteral("Path"), dataSetting(QStringLiteral("Path")));
    // The chooser can set gEnding, so the check comes before the user is taken.
    if (gEnding || !takeUser(hooks))
        return StartupResult::Ended;

    // The ini path depends on gUserName, so it can only be built after takeUser has succeeded.
    gIniPath = gProgramFolder + gUserName + QStringLiteral("/Rupa.ini");
    const QString backup = gProgramFolder + gUserName + QStringLiteral("/BackUp");
    // A backup folder that cannot be made is only reported; start-up still goes on.
    if (!folderExists(backup) && !QDir().mkpath(backup))
        MsgBox(QStringLiteral("バックアップ用フォルダが作成できませんでした。\r\n") +
               QStringLiteral("フォルダを作成できません: ") + backup);
    saveDataSetting(QStringLiteral("Version"), versionText());

    const ListFolderResult list = ResolveListFolder();
    // Without a usable list folder there are no data sets to load, so start-up ends.
    if (!list.ok)
        return StartupResult::Ended;
    ListFolder = list.folder;
    RemoteLayout = list.remote;
    reportLoad(loadDataSets(ListFolder, FirstCol));
    // The memo and the secretary read today's holidays before any calendar is shown.
    UpdateHolidays(platform::clock().today().year());
    if (programEndRequested())
        return StartupResult::Ended;
    // With no hook given, a picture counts as loadable when its file exists.
    const auto canLoad =
        hooks.canLoadPicture
            ? hooks.canLoadPicture
            : std::function<bool(const QString&)>([](const QString& file) { return fileExists(file); });
    loadProductFaces(Faces, readIconData(), platform::clock().today(), canLoad);
    gErrands.LoadData();
    if (hooks.afterUserReady)
        hooks.afterUserReady();

    // These settings are read after afterUserReady, and the timer reads them from this point on.
    gFlgDblClick = dataSettingInt(QStringLiteral("FlgDblClick"), 1);
    gUseItiran = dataSettingFlag(QStringLiteral("UseItiran"), false);
    gToolTipInItiran = dataSettingInt(QStringLiteral("UseToolTipInItiran"), 1);
    LastHour = platform::clock().now().time().hour();
    ClearTime = clearTimeFrom(
        ReadIniValue(QStringLiteral("Setting"), QStringLiteral("ClearTimeLong"), QStringLiteral("45")));
    return StartupResult::Running;
}

StartupResult TrayOwner::reboot(const QString& programFolder, const StartupHooks& hooks) {
    // The counters are zeroed so the restarted timer starts its hour and minute counts afresh. The
    // empty command line means a reboot never shows the version.
    LastHour = 0;
    CalShownAt = 0;
    MinuteCounter = 0;
    return startUp(programFolder, QString(), hooks);
}

bool TrayOwner::queryUnload(CloseReason reason, const ExitHooks& hooks) {
    // A save still in progress blocks every kind of close, including logout and shutdown.
    if (gSaving != 0) {
        MsgBox(QStringLiteral("まだデータのセーブが終わっていないので終了できません。"), MsgButtons::Ok,
               MsgIcon::Critical);
        return false;
    }
    // An edit that could not be written is still only in memory: a quit the
    // user asked for says so first. A logout or kill cannot wait for an answer.
    if (reason == CloseReason::User && !gEnding && unsaved::any() &&
        MsgBox(unsaved::quitQuestion(), MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::Yes)
        return false;
    // The sticky notes are unloaded on every call, even when gEnding was already set.
    if (hooks.unloadStickyNotes)
        hooks.unloadStickyNotes();
    // gEnding is set before the farewell, so a second close request does not stop the timers or
    // say farewell again.
    if (!gEnding) {
        gEnding = true;
        if (hooks.stopTimers)
            hooks.stopTimers();
        const QString useCheck = ReadIniValue(QStringLiteral("CheckBeforeEnd"), QStringLiteral("UseCheck"),
                                              QStringLiteral("False"));
        if (farewellWanted(reason, useCheck) && hooks.sayFarewell && !hooks.sayFarewell())
            return false;
        if (hooks.removeTrayIcon)
            hooks.removeTrayIcon();
    }
    // Both data sets are released only when the close is allowed.
    gSchedules.Release();
    gErrands.Release();
    return true;
}

} // namespace rupa
