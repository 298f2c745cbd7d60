#pragma once
// The program's helper windows (the memo, notices, the speech balloon, the
// desktop icon) are small frameless tool windows that never get a button of
// their own in the desktop's task bar. The calendar, the sticky notes, the
// quick-write panel, the icon picker and the version window stay out of it
// too; the introduction and the editors stand there as windows of their own.
#include <Qt>

class QWidget;

namespace rupa::platform {

// The window flags of a helper window; takesFocus is false for windows that
// only show something and must leave the keyboard where it is.
Qt::WindowFlags helperWindowFlags(bool takesFocus);

// Keeps the window out of the task bar and the desktop pager every time it
// is shown. On desktops that list even tool windows, the flags alone do not.
void keepOffTaskBar(QWidget* window);
bool keptOffTaskBar(const QWidget* window);

} // namespace rupa::platform
