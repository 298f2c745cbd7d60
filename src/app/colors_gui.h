#pragma once
// Stored colour values as the window code paints them.
#include <QColor>

namespace rupa {

// Colour values as stored (0x00BBGGRR; negative = a system colour by its low byte).
QColor colorFromStored(qint64 value);

} // namespace rupa
