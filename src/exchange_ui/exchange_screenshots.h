#pragma once
// The calendar exchange's windows for the screenshot mode: export-ics.png,
// import-ics.png (showing what a file of the demo's schedules would file)
// and server-sync.png.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeExchangeScreenshots(const QString& folder);

} // namespace rupa
