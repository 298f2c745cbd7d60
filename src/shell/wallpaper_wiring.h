#pragma once
// Points F5 of the calendar, the notebook and the memo, the tray's hidden
// item and the main timer's new day at the wallpaper calendar's commands.
namespace rupa {

class frmTaskTray;

void wireWallpaper(frmTaskTray& tray);
void unwireWallpaper(frmTaskTray& tray);

} // namespace rupa
