#pragma once
// The memo window's arithmetic that does not need a window: where a moved
// memo may stand, how wide a resized or overfull memo becomes, and what
// posting an errand as a sticky note changes in its record. All in twips.
#include "data/one_data.h"

#include <QPoint>

namespace rupa {

inline constexpr int kMemoDefaultWidth = 3255;
inline constexpr int kMemoMinimumWidth = 2745; // after a resize by the grip
inline constexpr int kMemoResizeFloor = 1000;  // narrower widths are not applied while dragging
inline constexpr int kMemoWidenStep = 100;

// A memo moved off the left, top or right edge of the screen is pulled back; the bottom may stay off.
QPoint correctMemoPosition(QPoint topLeft, int width, int screenWidth);
// The width kept when the grip is released at width w.
constexpr int resizedMemoWidth(int w) {
    return w > kMemoMinimumWidth ? w : kMemoMinimumWidth;
}
// The next width of a memo taller than the screen, while it is narrower than a
// quarter of the screen; 0 when it stays as it is.
constexpr int widenedMemoWidth(int width, int height, int screenWidth, int screenHeight) {
    return height > screenHeight && width * 4 < screenWidth ? width + kMemoWidenStep : 0;
}

// Marks the errand as posted with its note's top-left corner at (left, top),
// in memory only; the memo's rebuild then opens the note.
void postErrand(OneData& errand, int left, int top);

} // namespace rupa
