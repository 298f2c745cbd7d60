#pragma once
// The secretary's pictures for the screenshot mode: the speech balloon in
// two corners, the farewell with its buttons, the desktop icon and the menu.
#include <QString>

namespace rupa {

class frmTaskTray;

// Returns the number of pictures that could not be written.
int takeSecretaryScreenshots(const QString& folder, frmTaskTray& tray);

} // namespace rupa
