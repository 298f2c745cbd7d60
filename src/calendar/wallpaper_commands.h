#pragma once
// The wallpaper calendar's commands of the main menu, also reached by F5 in
// the calendar, the notebook and the memo, the tray's hidden item, and the
// main timer at a new day.
#include <QIcon>
#include <QString>
#include <functional>

namespace rupa {

class frmToumei;

struct WallpaperHooks {
    std::function<QString()> title; // the tray owner's caption, the title of every message
    std::function<QIcon()> icon;    // the secretary's face
};
WallpaperHooks& wallpaperHooks();

// The wallpaper the desktop shows now: a path, or "(なし)".
QString CurrentWallpaper();

// カレンダーを壁紙に埋め込ませる: records the base and floats frmToumei (nullptr when cancelled).
frmToumei* mnuHToumei();
// 埋め込みカレンダーを更新: the last embedded calendar renewed over the base.
void mnuHWallKousinn();
// カレンダーを毎日埋め込ませる: toggles the daily renewal; returns its new state.
bool mnuHToumeiEveryday();
// 壁紙を元に戻す.
void mnuHChangeWallToBase();
// 今の壁紙をべースにさせる.
void mnuHMakeWallBase();
// The new day's renewal: embeds without a word, whatever fails.
void RenewWallpaperDaily();

// The open frmToumei, or nullptr.
frmToumei* toumeiWindow();

} // namespace rupa
