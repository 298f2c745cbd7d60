/*
 * Shows cells that a window paints itself as accessible children of that window's interface,
 * placed after its real widget children. PaintedCellsAccessible counts and indexes its children by
 * adding the keys from PaintedCells::cellKeys() after the widget children. On first request it
 * makes one PaintedCellAccessible per key, registers it with QAccessible and keeps its id in ids_
 * until the window's interface is destroyed. Each cell holds the same shared PaintedCells and a
 * QPointer to the widget and asks them on every call, so it follows the window's current layout.
 */
#include "app/painted_cells_accessible.h"

#include <QPointer>
#include <QWidget>

namespace rupa {

namespace {

// One painted cell: a leaf that reads, places and marks itself through the window.
class PaintedCellAccessible : public QAccessibleInterface {
public:
    PaintedCellAccessible(QWidget* widget, std::shared_ptr<const PaintedCells> cells, int key)
        : widget_(widget), cells_(std::move(cells)), key_(key) {}

    // A cell is valid only while the widget lives and its key is still among the shown keys. A
    // cell kept in ids_ after its key leaves the list reads as invalid, with empty text and rect.
    bool isValid() const override { return widget_ && cells_->cellKeys().contains(key_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return cells_->cellName(key_);
        if (t == QAccessible::Description)
            return cells_->cellDescription(key_);
        return {};
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = cells_->cellRect(key_);
        // cellRect is in window coordinates, but a screen reader needs screen coordinates. So the
        // top-left is mapped through the widget: a cell at (10,20) in a widget whose top-left is
        // at screen (100,200) reports (110,220).
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        // Only the current cell is selected, and it counts as focused only while the widget itself
        // holds keyboard focus.
        if (widget_ && cells_->cellIsCurrent(key_)) {
            s.selected = true;
            s.focused = widget_->hasFocus();
        }
        if (!widget_ || !widget_->isVisible())
            s.invisible = true;
        return s;
    }

private:
    QPointer<QWidget> widget_;
    std::shared_ptr<const PaintedCells> cells_;
    int key_;
};

} // namespace

PaintedCellsAccessible::PaintedCellsAccessible(QWidget* widget, QAccessible::Role role,
                                               std::shared_ptr<const PaintedCells> cells)
    : QAccessibleWidget(widget, role), cells_(std::move(cells)) {}

// Each cell interface was registered with QAccessible, so it is unregistered and deleted here
// together with the window's interface.
PaintedCellsAccessible::~PaintedCellsAccessible() {
    for (const auto& [key, id] : ids_)
        QAccessible::deleteAccessibleInterface(id);
}

int PaintedCellsAccessible::childCount() const {
    return QAccessibleWidget::childCount() + int(cells_->cellKeys().size());
}

// Indices below the widget count go to the real widget children, and the rest index into
// cellKeys(). With 2 widgets, index 5 is the fourth key. An index past the last key gives nullptr.
QAccessibleInterface* PaintedCellsAccessible::child(int index) const {
    const int widgets = QAccessibleWidget::childCount();
    if (index < widgets)
        return QAccessibleWidget::child(index);
    const QList<int> keys = cells_->cellKeys();
    return index - widgets < keys.size() ? cellInterface(keys.at(index - widgets)) : nullptr;
}

// Searches the registered cells first. A cell whose key is no longer shown gives -1 rather than a
// stale position.
int PaintedCellsAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [key, id] : ids_) {
        if (QAccessible::accessibleInterface(id) != child)
            continue;
        const qsizetype at = cells_->cellKeys().indexOf(key);
        return at < 0 ? -1 : QAccessibleWidget::childCount() + int(at);
    }
    return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* PaintedCellsAccessible::childAt(int x, int y) const {
    if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
        return w;
    // A widget child wins over a cell at the same point. Otherwise the screen point is mapped back
    // into window coordinates for cellAt, and a key outside the shown list is ignored.
    const int key = cells_->cellAt(widget()->mapFromGlobal(QPoint(x, y)));
    return key >= 0 && cells_->cellKeys().contains(key) ? cellInterface(key) : nullptr;
}

// ids_ is mutable so that the const lookups can create interfaces on demand. Repeated calls for
// one key return the same registered interface.
QAccessibleInterface* PaintedCellsAccessible::cellInterface(int key) const {
    auto it = ids_.find(key);
    if (it == ids_.end()) {
        auto* cell = new PaintedCellAccessible(widget(), cells_, key);
        it = ids_.emplace(key, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(it->second);
}

} // namespace rupa
