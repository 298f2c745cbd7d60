/*
 * Connects the wallpaper calendar's title, icon and refresh commands to the calendar, memo and
 * tray hooks, and sets them back to empty again. The unwire step also deletes the window that
 * toumeiWindow returns, if there is one.
 */
#include "shell/wallpaper_wiring.h"

#include "calendar/calendar_window.h"
#include "calendar/toumei_window.h"
#include "calendar/wallpaper_commands.h"
#include "memo/memo_window.h"
#include "secretary/faces.h"
#include "secretary/tray_form.h"

namespace rupa {

void wireWallpaper(frmTaskTray& tray) {
    // The hooks capture the tray by reference, so unwireWallpaper must run before the tray is
    // destroyed.
    wallpaperHooks().title = [&tray] { return tray.owner().Caption; };
    wallpaperHooks().icon = [&tray] { return QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]); };
    calendarHooks().refreshWallpaper = [] { mnuHWallKousinn(); };
    // This reads the hook set on the line above, so the order of these lines matters.
    memoHooks().refreshEmbeddedCalendar = calendarHooks().refreshWallpaper;
    tray.links().refreshEmbeddedCalendar = calendarHooks().refreshWallpaper;
    tray.links().renewWallpaperDaily = [] { RenewWallpaperDaily(); };
}

void unwireWallpaper(frmTaskTray& tray) {
    wallpaperHooks() = WallpaperHooks{};
    calendarHooks().refreshWallpaper = nullptr;
    memoHooks().refreshEmbeddedCalendar = nullptr;
    tray.links().refreshEmbeddedCalendar = nullptr;
    tray.links().renewWallpaperDaily = nullptr;
    if (frmToumei* w = toumeiWindow())
        delete w;
}

} // namespace rupa
