/*
 * Exposes the painted calendar to screen readers through a Qt accessibility factory, which takes
 * effect once installCalendarAccessibility has run. The window's interface lists its day cells
 * through CalendarDays, which maps cell indexes to dates with accessibleDayCells. The painted
 * toolbox buttons become pressable buttons. The notify functions raise events when the page turns
 * or the cursor moves.
 */
#include "calendar/calendar_accessible.h"

#include "app/painted_cells_accessible.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "calendar/calendar_window.h"
#include "calendar/japanese_texts.h"
#include "data/data_set.h"
#include "platform/clock.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace rupa {

namespace {

// A painted toolbox button as a push button. Its name follows the page kind:
// the paging buttons turn months in the month view and weeks in the week view.
class ToolButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolButtonAccessible(ToolButton* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // The factory creates this interface only for ToolButton objects, which is what the cast
        // relies on.
        auto* b = static_cast<ToolButton*>(widget());
        const auto* cal = qobject_cast<const frmCal*>(b->window());
        // The paging button names depend on whether the window is in week view (weekNo not 0);
        // without a frmCal window the month names are used.
        return CalToolBox::accessibleNameOf(b->index(), cal && cal->weekNo() != 0);
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        auto* b = static_cast<ToolButton*>(widget());
        // Pressing a disabled button, or one without a handler, does nothing.
        if (name == QAccessibleActionInterface::pressAction() && b->isEnabled() && b->onAction)
            b->onAction();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The shown days, keyed by their cell on the calendar.
class CalendarDays : public PaintedCells {
public:
    explicit CalendarDays(frmCal* cal) : cal_(cal) {}

    QList<int> cellKeys() const override {
        // Keys are cell indexes, not dates. They are recomputed on each call so they follow the
        // page now shown, and they are empty once the window is gone.
        QList<int> keys;
        if (cal_)
            for (const auto& [day, cell] : accessibleDayCells(*cal_))
                keys << cell;
        return keys;
    }
    QString cellName(int cell) const override { return accessibleDayName(dateOf(cell)); }
    QString cellDescription(int cell) const override {
        const QDate day = dateOf(cell);
        return DescribeDay(day, dayRecordTexts(gSchedules.GetAllYotei(day)));
    }
    QRect cellRect(int cell) const override { return cal_ ? cal_->dayLabel(cell).rect : QRect(); }
    bool cellIsCurrent(int cell) const override { return dateOf(cell) == gCalDate; }
    // A hit test by linear scan over the shown cells; -1 when the point lies on no day.
    int cellAt(const QPoint& point) const override {
        for (int cell : cellKeys())
            if (cellRect(cell).contains(point))
                return cell;
        return -1;
    }

private:
    // A reverse lookup of a cell in the shown list; an invalid QDate for a cell that is not shown,
    // or once the window is gone.
    QDate dateOf(int cell) const {
        if (cal_)
            for (const auto& [day, shown] : accessibleDayCells(*cal_))
                if (shown == cell)
                    return day;
        return {};
    }
    QPointer<frmCal> cal_;
};

// The calendar window: its widget children (the toolbox), then its day cells.
class CalendarAccessible : public PaintedCellsAccessible {
public:
    explicit CalendarAccessible(frmCal* cal)
        : PaintedCellsAccessible(cal, QAccessible::Window, std::make_shared<CalendarDays>(cal)) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return PaintedCellsAccessible::text(t);
        const auto* cal = static_cast<const frmCal*>(widget());
        return QStringLiteral("カレンダー %1年%2月").arg(cal->shownYear()).arg(cal->shownMonth());
    }
};

// Returning nullptr leaves every other class to Qt's other factories and default interfaces.
QAccessibleInterface* calendarFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(frmCal::staticMetaObject.className()))
        return new CalendarAccessible(static_cast<frmCal*>(object));
    if (className == QLatin1String(ToolButton::staticMetaObject.className()))
        return new ToolButtonAccessible(static_cast<ToolButton*>(object));
    return nullptr;
}

CalendarAccessible* calendarInterface(frmCal* cal) {
    return static_cast<CalendarAccessible*>(QAccessible::queryAccessibleInterface(cal));
}

} // namespace

void installCalendarAccessibility() {
    // A function-local static initialised by a lambda registers the factory on the first call
    // only; later calls find it already initialised.
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<std::pair<QDate, int>> accessibleDayCells(const frmCal& cal) {
    QList<std::pair<QDate, int>> cells;
    const ShownPeriod period = cal.shownPeriod();
    // Week view offers cells 0 to 6. Month view scans cells up to kLastMonthCell and keeps only
    // days of the shown month, skipping the days that spill over from neighbouring months.
    const int last = cal.weekNo() != 0 ? 6 : kLastMonthCell;
    for (int c = 0; c <= last; ++c) {
        const QDate day = CellDate(period, c);
        if (cal.weekNo() != 0 || (day.year() == cal.shownYear() && day.month() == cal.shownMonth()))
            cells.append({day, c});
    }
    return cells;
}

QString accessibleDayName(const QDate& day) {
    // Trims the tooltip text and turns its CR LF breaks into spaces.
    QString text = DescribeDay(day, dayRecordTexts(gSchedules.GetAllYotei(day))).trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (day == platform::clock().today())
        text.prepend(QStringLiteral("今日 "));
    return text;
}

void notifyDaysChanged(frmCal* cal) {
    // Does nothing when no assistive tool is active.
    if (!QAccessible::isActive() || !cal)
        return;
    // NameChanged covers the window name, which carries the shown month; ObjectReorder announces
    // that its children, the day cells, changed.
    QAccessibleEvent names(cal, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&names);
    QAccessibleEvent reorder(cal, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void notifyDayFocused(frmCal* cal, const QDate& day) {
    // Focus events are sent only while the calendar itself has keyboard focus; a day not on the
    // shown page sends nothing.
    if (!QAccessible::isActive() || !cal || !cal->hasFocus())
        return;
    for (const auto& [shown, cell] : accessibleDayCells(*cal)) {
        if (shown != day)
            continue;
        QAccessibleEvent focus(calendarInterface(cal)->cellInterface(cell), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        return;
    }
}

} // namespace rupa
