#pragma once
// Windows whose cells are painted rather than made of widgets (the calendar's
// days, the notebook's day cells) answer for them to a screen reader as cells
// of their own accessible interface. The window says which cells it shows and
// how each reads; this class does the rest of the accessibility bookkeeping.
#include <QAccessibleWidget>
#include <QList>
#include <QRect>
#include <QString>
#include <map>
#include <memory>

namespace rupa {

// The window's side: its shown cells, each known by a key of its own choosing.
class PaintedCells {
public:
    virtual ~PaintedCells() = default;
    // The shown cells in reading order.
    virtual QList<int> cellKeys() const = 0;
    virtual QString cellName(int key) const = 0;
    virtual QString cellDescription(int) const { return {}; }
    // Where the cell is painted, in the window's coordinates.
    virtual QRect cellRect(int key) const = 0;
    // The cell the keyboard cursor stands on.
    virtual bool cellIsCurrent(int key) const = 0;
    // The cell under a point of the window, or -1.
    virtual int cellAt(const QPoint& point) const = 0;
};

// The window's interface: its widget children first, then its painted cells.
class PaintedCellsAccessible : public QAccessibleWidget {
public:
    PaintedCellsAccessible(QWidget* widget, QAccessible::Role role,
                           std::shared_ptr<const PaintedCells> cells);
    ~PaintedCellsAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The interface of one cell (made once, kept while the window lives).
    QAccessibleInterface* cellInterface(int key) const;

private:
    std::shared_ptr<const PaintedCells> cells_;
    mutable std::map<int, QAccessible::Id> ids_;
};

} // namespace rupa
