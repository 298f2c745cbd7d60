/*
 * Builds the single menu shown for a calendar day, and opens the schedule editor. Its seven write
 * actions open the editor for gCalDate; their captions are filled in later through setCaptions.
 * The colour submenu stores a colour for MenuWeekday, then repaints the calendar and any open
 * notebook. calendarDayPicture cuts the day's cell out of the calendar's image for the editor.
 */
#include "schedule/day_menu.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_window.h"
#include "calendar/day_pointing.h"
#include "data/data_set.h"
#include "schedule/editor_texts.h"
#include "schedule/list_window.h"
#include "schedule/write_window.h"

#include <QPainter>

namespace rupa {

DayMenu::DayMenu() {
    setObjectName(QStringLiteral("mnuClick"));
    setTitle(QStringLiteral("クリック"));
    for (int k = 0; k < 7; ++k) {
        mnuWrite[k] = addAction(QString());
        // Action k opens the editor for the single day gCalDate with kind k; no picture is passed,
        // so the calendar's cell is used.
        connect(mnuWrite[k], &QAction::triggered, this, [k] { openScheduleEditor(gCalDate, gCalDate, k); });
    }
    setDefaultAction(mnuWrite[0]);
    addSeparator(); // mnuDssa
    mnuColor = addMenu(editorTexts().weekColorMenu);
    static const char16_t* names[] = {u"黒", u"赤", u"青", u"緑", u"黄色", u"紫", u"シアン", u"白"};
    for (int k = 0; k < 8; ++k) {
        mnuCColor[k] = mnuColor->addAction(QString::fromUtf16(names[k]));
        connect(mnuCColor[k], &QAction::triggered, this, [k] {
            // Index k is stored as the colour of MenuWeekday. The colours are reloaded before
            // anything is redrawn, so the redraw already uses the new one.
            saveDataSetting(QStringLiteral("WeekColor") + QString::number(MenuWeekday), QString::number(k));
            LoadWeekColors();
            if (gCalendarOpen)
                if (frmCal* cal = frmCal::instance())
                    cal->MAKECALENDER(Redraw::All);
            // An open notebook draws its day headers in the week colours too.
            if (frmItiran* list = frmItiran::instance(); list && list->isVisible() && list->notebookBuilt)
                list->page->RebuildPage();
        });
    }
    addSeparator(); // mnuCDa
    mnuNandemonai = addAction(editorTexts().nothing);
}

void DayMenu::setCaptions(const QStringList& captions) {
    // Extra captions are ignored, and missing ones leave the earlier texts in place.
    for (int k = 0; k < 7 && k < captions.size(); ++k)
        mnuWrite[k]->setText(captions[k]);
}

DayMenu& dayMenu() {
    // Created on first use and never destroyed, so every caller shares one menu and its
    // connections.
    static DayMenu* menu = new DayMenu;
    return *menu;
}

QPixmap calendarDayPicture(const QDate& day) {
    frmCal* cal = frmCal::instance();
    if (!cal || !gCalendarOpen)
        return {};
    const QPixmap whole = cal->persistentImage();
    if (whole.isNull())
        return {};
    const std::optional<QRect> cell = cal->dayCellRect(day);
    if (!cell)
        return {};
    // A 72×60 piece centred on the day's cell. The result is empty when the calendar is closed,
    // has no image or does not show the day.
    QRect cut(0, 0, 72, 60);
    cut.moveCenter(cell->center());
    return whole.copy(cut);
}

void openScheduleEditor(const QDate& start, const QDate& end, int kind, const QPixmap& dayPicture) {
    DATACLASS* file = gSchedules.OneClass(1);
    if (!file)
        return;
    frmWriteNew* editor = frmWriteNew::open();
    // An invalid end makes a one-day range, and with no picture given the calendar's cell is used.
    // Nothing opens when gSchedules.OneClass(1) is null.
    editor->SETUP(start, end.isValid() ? end : start, kind, 0, file,
                  dayPicture.isNull() ? calendarDayPicture(start) : dayPicture);
}

} // namespace rupa
