// The calendar's pages: turning months, weeks and years, going back to
// today, switching between month and week, and the toolbox's buttons.
#include "calendar/calendar_window.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "platform/clock.h"

#include <QApplication>

namespace rupa {

void frmCal::setMonth(int year, int month) {
    // Takes month as 1..12 and stores it as the list index 0..11.
    hideDayTooltip(); // the balloon belongs to a day of the page that goes
    lblYear = year;
    cmbMonthListIndex = month - 1;
    monthChanged();
}

// Redraws, then points at a cell. In week mode that is cell 0 with no tooltip. In month mode it is
// the cell of day 1, with code 1 when a selection has been started so the selection carries on,
// and -2 otherwise.
void frmCal::monthChanged() {
    QPointer<frmCal> self(this);
    MAKECALENDER(Redraw::All);
    if (!self)
        return;
    if (WeekNo != 0)
        lblDay_MouseMove(0, -2);
    else
        lblDay_MouseMove(CellOfDay(1, FirstColumn), pointing.selStart ? 1 : -2);
}

void frmCal::previousPage() {
    RestartAutoHide();
    hideDayTooltip();
    const int month = cmbMonthListIndex + 1;
    const auto previousMonth = [&] {
        setMonth(month == 1 ? lblYear - 1 : lblYear, month == 1 ? 12 : month - 1);
    };
    // In month mode setMonth does all the pointing. In week mode the page ends on cell 6, the last
    // day of the new week.
    if (WeekNo == 0) {
        previousMonth();
        return;
    }
    QPointer<frmCal> self(this);
    // Week 1 goes to kWeekNoLastWeek of the previous month.
    if (WeekNo == 1) {
        WeekNo = kWeekNoLastWeek;
        previousMonth();
    } else {
        --WeekNo;
        MAKECALENDER(Redraw::All);
    }
    if (self)
        lblDay_MouseMove(6, -2);
}

void frmCal::nextPage() {
    RestartAutoHide();
    hideDayTooltip();
    const int month = cmbMonthListIndex + 1;
    if (WeekNo == 0) {
        setMonth(month == 12 ? lblYear + 1 : lblYear, month == 12 ? 1 : month + 1);
        return;
    }
    QPointer<frmCal> self(this);
    // The week number only grows here, and the new week is pointed at on cell 0.
    ++WeekNo;
    MAKECALENDER(Redraw::All);
    if (self)
        lblDay_MouseMove(0, -2);
}

void frmCal::todayPage() {
    RestartAutoHide();
    hideDayTooltip();
    const QDate today = platform::clock().today();
    if (WeekNo != 0)
        WeekNo = WeekOfMonthToday();
    // When the month shown is already today's, only a redraw is done. This keeps the week number
    // just set.
    if (lblYear == today.year() && cmbMonthListIndex + 1 == today.month()) {
        MAKECALENDER(Redraw::All);
        return;
    }
    setMonth(today.year(), today.month());
}

void frmCal::stepYear(int delta) {
    RestartAutoHide();
    hideDayTooltip();
    // Keeps the month and the week number, and points at nothing new.
    lblYear += delta;
    MAKECALENDER(Redraw::All);
}

void frmCal::setWeekMode(bool week) {
    RestartAutoHide();
    hideDayTooltip();
    // When gWeekDesignMode is 1, the call leaves without switching to week mode.
    if (gWeekDesignMode == 1 && week)
        return;
    picToolBox->showMode(week);
    if (week)
        WeekNo = cmbMonthListIndex + 1 == platform::clock().today().month() ? WeekOfMonthToday() : 1;
    else
        WeekNo = 0;
    MAKECALENDER(Redraw::All);
}

void frmCal::coverNumbers() {
    CoverShown = true;
    picToolBox->hide();
    update();
}

void frmCal::uncoverNumbers() {
    CoverShown = false;
    picToolBox->show();
    update();
}

void frmCal::pressButton(int index) {
    QPointer<frmCal> self(this);
    RestartAutoHide();
    // 0..2 turn pages, 3 and 4 switch modes, 6 opens the main menu at the pointer, 7 covers the
    // numbers and 100 closes. Any other index does nothing.
    switch (index) {
    case 0:
        previousPage();
        break;
    case 1:
        todayPage();
        break;
    case 2:
        nextPage();
        break;
    case 3:
        setWeekMode(false);
        break;
    case 4:
        setWeekMode(true);
        break;
    case 6:
        // Cleared before the menu opens, so only a close during the menu cuts the call short.
        ClosedByMenu = false;
        if (calendarHooks().mainMenu)
            calendarHooks().mainMenu(QCursor::pos(), true);
        if (!self || ClosedByMenu)
            return;
        break;
    case 7:
        coverNumbers();
        break;
    case 100:
        closeCalendar();
        return;
    default:
        return;
    }
    if (self)
        notePointerMovement(QCursor::pos() + QPoint(0, 1));
}

} // namespace rupa
