#include "calendar/calendar_accessible.h"

#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "calendar/calendar_window.h"
#include "calendar/japanese_texts.h"
#include "data/data_set.h"
#include "platform/clock.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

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
        auto* b = static_cast<ToolButton*>(widget());
        const auto* cal = qobject_cast<const frmCal*>(b->window());
        return CalToolBox::accessibleNameOf(b->index(), cal && cal->weekNo() != 0);
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& name) override {
        auto* b = static_cast<ToolButton*>(widget());
        if (name == QAccessibleActionInterface::pressAction() && b->isEnabled() && b->onAction)
            b->onAction();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class CalendarAccessible;

// One shown day, painted on the calendar.
class DayCellAccessible : public QAccessibleInterface {
public:
    DayCellAccessible(frmCal* cal, int cell) : cal_(cal), cell_(cell) {}

    QDate date() const {
        if (!cal_)
            return {};
        for (const auto& [day, cell] : accessibleDayCells(*cal_))
            if (cell == cell_)
                return day;
        return {};
    }
    bool isValid() const override { return cal_ && date().isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return cal_ ? cal_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(cal_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        const QDate day = date();
        if (!day.isValid())
            return {};
        if (t == QAccessible::Name)
            return accessibleDayName(day);
        if (t == QAccessible::Description)
            return DescribeDay(day, dayRecordTexts(gSchedules.GetAllYotei(day)));
        return {};
    }
    QRect rect() const override {
        if (!cal_)
            return {};
        const QRect r = cal_->dayLabel(cell_).rect;
        return QRect(cal_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        const QDate day = date();
        if (cal_ && day == gCalDate) {
            s.selected = true;
            s.focused = cal_->hasFocus();
        }
        if (!cal_ || !cal_->isVisible())
            s.invisible = true;
        return s;
    }

private:
    QPointer<frmCal> cal_;
    int cell_;
};

// The calendar window: its widget children (the toolbox), then its day cells.
class CalendarAccessible : public QAccessibleWidget {
public:
    explicit CalendarAccessible(frmCal* cal) : QAccessibleWidget(cal, QAccessible::Window) {}
    ~CalendarAccessible() override {
        for (const auto& [cell, id] : cellIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    frmCal* cal() const { return static_cast<frmCal*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        return QStringLiteral("カレンダー %1年%2月").arg(cal()->shownYear()).arg(cal()->shownMonth());
    }
    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(accessibleDayCells(*cal()).size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto cells = accessibleDayCells(*cal());
        if (index - widgets >= cells.size())
            return nullptr;
        return cellInterface(cells.at(index - widgets).second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [cell, id] : cellIds_) {
            if (QAccessible::accessibleInterface(id) != child)
                continue;
            const auto cells = accessibleDayCells(*cal());
            for (int i = 0; i < cells.size(); ++i)
                if (cells.at(i).second == cell)
                    return QAccessibleWidget::childCount() + i;
            return -1;
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
            return w;
        const QPoint at = cal()->mapFromGlobal(QPoint(x, y));
        for (const auto& [day, cell] : accessibleDayCells(*cal()))
            if (cal()->dayLabel(cell).rect.contains(at))
                return cellInterface(cell);
        return nullptr;
    }

    QAccessibleInterface* cellInterface(int cell) const {
        auto it = cellIds_.find(cell);
        if (it == cellIds_.end()) {
            auto* iface = new DayCellAccessible(cal(), cell);
            it = cellIds_.emplace(cell, QAccessible::registerAccessibleInterface(iface)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }

private:
    mutable std::map<int, QAccessible::Id> cellIds_;
};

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
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QList<std::pair<QDate, int>> accessibleDayCells(const frmCal& cal) {
    QList<std::pair<QDate, int>> cells;
    const ShownPeriod period = cal.shownPeriod();
    const int last = cal.weekNo() != 0 ? 6 : kLastMonthCell;
    for (int c = 0; c <= last; ++c) {
        const QDate day = CellDate(period, c);
        if (cal.weekNo() != 0 || (day.year() == cal.shownYear() && day.month() == cal.shownMonth()))
            cells.append({day, c});
    }
    return cells;
}

QString accessibleDayName(const QDate& day) {
    QString text = DescribeDay(day, dayRecordTexts(gSchedules.GetAllYotei(day))).trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    if (day == platform::clock().today())
        text.prepend(QStringLiteral("今日 "));
    return text;
}

void notifyDaysChanged(frmCal* cal) {
    if (!QAccessible::isActive() || !cal)
        return;
    QAccessibleEvent names(cal, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&names);
    QAccessibleEvent reorder(cal, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void notifyDayFocused(frmCal* cal, const QDate& day) {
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
