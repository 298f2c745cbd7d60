#pragma once
// The wallpaper calendar's pictures for the screenshot mode: the see-through
// calendar being placed over a desktop picture, and the composed wallpaper.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written. The desktop's own
// wallpaper is neither read nor changed.
int takeWallpaperScreenshots(const QString& folder);

} // namespace rupa
