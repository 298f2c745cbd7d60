#pragma once
// The wallpaper of a bare X11 window manager (icewm, Openbox, i3 …): the root
// window's background pixmap, published through _XROOTPMAP_ID and
// ESETROOT_PMAP_ID so that pseudo-transparent programs see it and the next
// setter frees it. The root window keeps no file name, so the last file set
// is remembered in a small file of our own, together with the pixmap that
// showed it. When another program has set the background since, its pixels
// are kept as a picture beside that file and stand for the wallpaper.
#include "platform/wallpaper.h"

namespace rupa::platform {

class X11RootWallpaper final : public Wallpaper {
public:
    // display: the X display name (empty: $DISPLAY); memoryFile: where the last file set is kept.
    X11RootWallpaper(QString display, QString memoryFile);
    WallpaperState current() override;
    WallpaperSetResult set(const QString& file) override;

    // The colour shown when no picture is set (0x00BBGGRR).
    static constexpr unsigned kDesktopColor = 0x00664020;

private:
    QString display_;
    QString memory_;
};

// The backend for this session, from XDG_CURRENT_DESKTOP and XDG_SESSION_TYPE.
std::shared_ptr<Wallpaper> makeDesktopWallpaper();

} // namespace rupa::platform
