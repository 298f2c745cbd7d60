/*
 * Lets screen readers read the notebook page's painted day cells. A factory, registered once with
 * QAccessible, answers any object whose class is NotebookPage with a PaintedCellsAccessible table.
 * That table is backed by NotebookCells, which reads the page's cells afresh on each request. A
 * cell's name joins its formatted date and property with each entry's text.
 */
#include "schedule/notebook_accessible.h"

#include "app/date_format.h"
#include "app/painted_cells_accessible.h"
#include "schedule/notebook_page.h"

#include <QAccessible>
#include <QPointer>

namespace rupa {

namespace {

// The page's day cells, keyed 1-based as the page counts them.
class NotebookCells : public PaintedCells {
public:
    explicit NotebookCells(NotebookPage* page) : page_(page) {}

    // Only cells whose date is valid are listed, so cells not yet filled are left out. Keys are
    // the index plus one: 35 filled cells give keys 1..35.
    QList<int> cellKeys() const override {
        QList<int> keys;
        if (page_)
            for (size_t i = 0; i < page_->cells().size(); ++i)
                if (page_->cells()[i].content.date.isValid())
                    keys << int(i) + 1;
        return keys;
    }
    QString cellName(int n) const override { return notebookCellName(cell(n)); }
    QRect cellRect(int n) const override { return cell(n).drawnRect; }
    bool cellIsCurrent(int n) const override { return page_ && page_->CurDay == n; }
    int cellAt(const QPoint& point) const override {
        const int n = page_ ? page_->cellAt(point) : 0;
        // The page answers 0 for a point outside every cell, and that becomes -1 here.
        return n > 0 ? n : -1;
    }

private:
    // Only asked for keys that cellKeys() gave.
    const CellView& cell(int n) const { return page_->cells()[size_t(n - 1)]; }
    // A guarded pointer, so once the page is destroyed cellKeys() returns nothing and
    // cellIsCurrent() returns false.
    QPointer<NotebookPage> page_;
};

QAccessibleInterface* notebookFactory(const QString& className, QObject* object) {
    // The static_cast below relies on this exact class-name match.
    if (className == QLatin1String(NotebookPage::staticMetaObject.className()))
        return new PaintedCellsAccessible(
            static_cast<NotebookPage*>(object), QAccessible::Table,
            std::make_shared<NotebookCells>(static_cast<NotebookPage*>(object)));
    return nullptr;
}

} // namespace

void installNotebookAccessibility() {
    // A function-local static runs its initializer once, so only the first call installs the
    // factory.
    static const bool installed = [] {
        QAccessible::installFactory(notebookFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString notebookCellName(const CellView& cell) {
    QStringList parts{formatDate(cell.content.date, QStringLiteral("yyyy年m月d日")) + cell.content.property};
    for (const CellEntry& e : cell.content.entries)
        parts << QString(e.Naiyou).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return parts.join(QLatin1Char(' '));
}

} // namespace rupa
