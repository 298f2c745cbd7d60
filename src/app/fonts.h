#pragma once
// Stored font names as the fonts of this desktop name them.
#include <QString>

namespace rupa {

// A stored font name as the fonts of this desktop name it.
QString installedFontFamily(const QString& storedName);

} // namespace rupa
