#pragma once
// Installs the schedule editor, the day menu and the list window where the
// calendar and the editor ask for them.
#include <functional>

namespace rupa {

// Fills the calendar's hooks for the editor and the day menu; refreshMemo redraws a visible memo.
void wireScheduleEditor(std::function<void()> refreshMemo);
void unwireScheduleEditor();

} // namespace rupa
