#pragma once
#include <QString>

namespace rupa {
// Writes the list window's pictures into the folder; returns the number that failed.
int takeListScreenshots(const QString& folder);
} // namespace rupa
