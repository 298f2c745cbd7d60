#pragma once
// The settings window's pictures for the screenshot mode: settings-1.png,
// settings-2.png and settings-3.png, one per page.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeSettingsScreenshots(const QString& folder);
// The data-file manager over the schedule set: files-main.png,
// files-divide.png and files-move.png. Nothing is changed on disk.
int takeFilesScreenshots(const QString& folder);

} // namespace rupa
