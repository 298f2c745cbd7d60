#pragma once
// The day menu mnuClick of a calendar day and the doors through which the
// calendar (and the other windows) open the schedule editor.
#include <QDate>
#include <QMenu>
#include <QPixmap>
#include <array>
#include <functional>

namespace rupa {

class DATACLASS;

class DayMenu : public QMenu {
    Q_OBJECT
public:
    DayMenu();
    // The seven captions of mnuWrite, set before each popup.
    void setCaptions(const QStringList& captions);

    std::array<QAction*, 7> mnuWrite{};
    QMenu* mnuColor = nullptr;
    std::array<QAction*, 8> mnuCColor{};
    QAction* mnuNandemonai = nullptr;
};
// The one day menu, created on first use.
DayMenu& dayMenu();

// The part of the open calendar's picture around a day's cell, as the editor's preview shows it.
QPixmap calendarDayPicture(const QDate& day);
// Opens the editor on a day or run of days of the first schedule file, with the calendar's cut-out.
// Opens the editor on the days; its preview shows dayPicture, or the
// calendar's cut-out of the first day when there is none.
void openScheduleEditor(const QDate& start, const QDate& end, int kind,
                        const QPixmap& dayPicture = QPixmap());

} // namespace rupa
