#pragma once
// The main menu's, the version window's and the shared dialog's pictures for
// the screenshot mode: main-menu.png, version.png, dialog-file.png,
// dialog-color.png and dialog-font.png.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeMenuScreenshots(const QString& folder);

} // namespace rupa
