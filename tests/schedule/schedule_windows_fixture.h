#pragma once
// The program's windows around the schedule editor, as the window tests need
// them: the sample schedule set on disk, a memo, the calendar, the editor's
// wiring (its saves rebuild the memo), the clock at 09:00 of the given day.
// Everything it opened is closed again and the globals it set are put back.
#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_window.h"
#include "memo/memo_window.h"
#include "schedule/day_menu.h"
#include "schedule/write_window.h"
#include "shell/schedule_wiring.h"
#include "support/schedule_set_fixture.h"

#include <QApplication>
#include <QPointer>

namespace rupa::test {

struct ScheduleWindowsFixture : ScheduleSetFixture {
    int savedMode = gWeekDesignMode;
    CalendarHooks savedHooks = calendarHooks();
    QPointer<frmCal> cal;
    QPointer<frmExp> memo;

    explicit ScheduleWindowsFixture(const QDate& today) {
        env.clock().set(QDateTime(today, QTime(9, 0)));
        applyColorTables(makeColorTables({239, 239, 239}));
        gWeekDesignMode = 2;
        gWeekDesignCount = 0;
        gDefaultKikan = 8;
        saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("0"));
    }
    ~ScheduleWindowsFixture() override {
        unwireScheduleEditor();
        QApplication::processEvents();
        delete frmWriteNew::instance();
        delete cal.data();
        delete memo.data();
        gCalendarOpen = false;
        gWeekDesignMode = savedMode;
        calendarHooks() = savedHooks;
    }
    // The memo, the editor's wiring and the calendar, in the program's order.
    void openMemoAndCalendar() {
        memo = new frmExp;
        wireScheduleEditor([this] {
            if (memo && memo->isVisible())
                memo->EXPDENGON();
        });
        cal = new frmCal;
        memo->EXPDENGON();
    }
};

} // namespace rupa::test
