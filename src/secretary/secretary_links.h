#pragma once
// The tray form's doors to windows that live in other libraries, which the
// secretary may not include. Each is optional: the composition root fills
// those whose windows exist, and what is not filled is simply not done (its
// menu item stays hidden), so tests can build the tray form alone.
#include "secretary/main_timer.h"

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace rupa {

struct SecretaryLinks {
    // The memo frmExp: the window (nullptr while it does not exist) and its rebuild.
    std::function<QWidget*()> memo;
    std::function<void()> EXPDENGON;

    // The calendar frmCal: the open window or nullptr; opening it; redrawing all of it.
    std::function<QWidget*()> calendar;
    std::function<QWidget*()> showCalendar;
    std::function<void()> MAKECALENDER;
    // A line of the secretary in the calendar's tool tip, and whether that tip still shows.
    std::function<void(const QString& text)> calendarTip;
    std::function<bool()> calendarTipShown;

    // The list, the secretary choice, errands, wallpaper, help, version and settings windows.
    std::function<QWidget*()> showItiran; // the list window frmItiran
    std::function<void()> selectHisyo;    // frmSelectHisyo.SetHisyos(1)
    std::function<void()> errandEditor;   // frmYoukenWrite on the first errand file
    std::function<void(const QString& text)> makeErrandFromText;
    std::function<void()> refreshEmbeddedCalendar;         // 埋め込みカレンダーを更新
    std::function<void()> renewWallpaperDaily;             // frmToumei.UMEKOMI at a new day
    std::function<void()> refreshFromFiles;                // the main menu's ファイルの情報に更新
    std::function<void()> openHelp;                        // rupa.hlp at its contents
    std::function<void(int topic)> openHelpTopic;          // a topic of the help
    std::function<void()> showVersion;                     // frmVersion.SHOWVERSION
    std::function<void(int page)> showSettings;            // frmSettei.SETUP(page)
    std::function<void()> checkAlarms;                     // the alarm check of the main timer
    std::function<void()> unloadStickyNotes;               // the exit closes every sticky note
    std::function<void(QWidget* raised)> raiseStickyNotes; // BringToFront of the memo
    // The server syncs the clock runs (read before every main tick), and starting one that is due.
    std::function<std::vector<PeriodicSync>()> periodicSyncs;
    std::function<void(const QString& typeName)> syncByClock;
};

} // namespace rupa
