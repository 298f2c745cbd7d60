#pragma once
// The calendar's pictures for the screenshot mode: month, week, a half-height
// design, the day tooltip, and the event picture on the user's birthday.
#include <QString>

namespace rupa {

// Opens the calendar (or brings the open one forward).
class frmCal;
frmCal* OpenCalendar();

// Returns the number of pictures that could not be written.
int takeCalendarScreenshots(const QString& folder);

} // namespace rupa
