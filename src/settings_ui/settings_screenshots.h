#pragma once
// The settings window's pictures for the screenshot mode: settings-1.png,
// settings-2.png and settings-3.png, one per page.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeSettingsScreenshots(const QString& folder);

} // namespace rupa
