#pragma once
// The schedule editor's pictures for the screenshot mode.
#include <QDate>
#include <QString>

namespace rupa {

// Returns the number of pictures that could not be written.
int takeScheduleScreenshots(const QString& folder);

class DATACLASS;
// The time settings' pictures: editor-times.png, time-action.png, alarm.png.
int takeTimeScreenshots(const QString& folder, DATACLASS* file, const QDate& day);

} // namespace rupa
