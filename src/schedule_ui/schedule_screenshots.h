#pragma once
// The schedule editor's pictures for the screenshot mode.
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeScheduleScreenshots(const QString& folder);

} // namespace rupa
