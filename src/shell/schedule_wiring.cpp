#include "shell/schedule_wiring.h"

#include "calendar/calendar_window.h"
#include "schedule/day_menu.h"
#include "schedule/list_window.h"
#include "schedule/write_window.h"

namespace rupa {

void wireScheduleEditor(std::function<void()> refreshMemo) {
    calendarHooks().openEditor = [](const QDate& start, const QDate& end, int kind) {
        // The preview shows the cell the user clicked, which ends a selection
        // dragged from another day.
        const frmCal* calendar = frmCal::instance();
        openScheduleEditor(start, end, kind, calendar ? calendar->dayPreview() : QPixmap());
    };
    calendarHooks().dayMenu = [](const QStringList& captions, QPoint at) {
        DayMenu& menu = dayMenu();
        menu.setCaptions(captions);
        menu.popup(at, menu.mnuWrite[0]);
    };
    writeWindowHooks().refreshMemo = std::move(refreshMemo);
    // The list window: the calendar's header, the editor's 一覧 and its saves.
    calendarHooks().openList = [] { frmItiran::open(); };
    writeWindowHooks().showList = [] { frmItiran::open(); };
    writeWindowHooks().refreshList = [] {
        if (frmItiran* list = frmItiran::instance())
            list->refreshViews();
    };
}

void unwireScheduleEditor() {
    calendarHooks().openEditor = nullptr;
    calendarHooks().dayMenu = nullptr;
    writeWindowHooks().refreshMemo = nullptr;
    calendarHooks().openList = nullptr;
    writeWindowHooks().showList = nullptr;
    writeWindowHooks().refreshList = nullptr;
    if (frmItiran* list = frmItiran::instance())
        list->close();
    if (frmWriteNew* editor = frmWriteNew::instance())
        editor->close();
}

} // namespace rupa
