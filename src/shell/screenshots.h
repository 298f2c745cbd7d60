#pragma once
// Renders every window that exists into PNG files, so that a person can look
// at them without clicking through the program.
#include <QString>

namespace rupa {

class frmTaskTray;

// Returns the number of pictures that could not be written.
int takeScreenshots(const QString& folder, frmTaskTray& tray);

} // namespace rupa
