#pragma once
// The schedule pictures, as files of the program folder (drawn at build time
// into grp/icon): the built-in picture of each kind and the selectable icons.
#include <QString>

namespace rupa {

// imgSchIcon(n): the built-in picture of a kind (KindNumber − 1), and 100 for birthdays.
QString schIconPicture(int n);
// imgSchIconAdd(n): the selectable icon number n + 1.
inline constexpr int kSchIconAddCount = 72;
QString schIconAddPicture(int n);

} // namespace rupa
