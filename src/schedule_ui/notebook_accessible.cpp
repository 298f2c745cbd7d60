/*
 * Exposes the notebook page to assistive tools as a table. Its children are the widget's own
 * accessible children followed by one Cell for each day cell with a valid date. Cell interfaces
 * are made only when first asked for and registered with QAccessible. They are cached in ids_ by
 * their 1-based cell number and deleted with the page's interface. installNotebookAccessibility
 * hooks the factory in once, and notebookCellName gives a cell its spoken name.
 */
#include "schedule_ui/notebook_accessible.h"

#include "app/date_format.h"
#include "schedule_ui/notebook_page.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <map>

namespace rupa {

namespace {

// One painted day cell of the page, 1-based as the page counts them.
class NotebookCellAccessible : public QAccessibleInterface {
public:
    NotebookCellAccessible(NotebookPage* page, int n) : page_(page), n_(n) {}

    // Takes n_ as 1-based, which is why it reads index n_ − 1. It returns null once the page is
    // gone, when the page now has fewer cells, or when the cell has no valid date, so a cached
    // interface can become invalid as pages change.
    const CellView* view() const {
        if (!page_ || n_ > int(page_->cells().size()) ||
            !page_->cells()[size_t(n_ - 1)].content.date.isValid())
            return nullptr;
        return &page_->cells()[size_t(n_ - 1)];
    }
    bool isValid() const override { return view() != nullptr; }
    // Cells are painted areas, not QObjects, so there is no object to return.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return page_ ? page_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(page_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override {
        const CellView* c = view();
        return c && t == QAccessible::Name ? notebookCellName(*c) : QString();
    }
    QRect rect() const override {
        const CellView* c = view();
        if (!c)
            return {};
        // drawnRect is in page coordinates; assistive tools expect screen coordinates, hence
        // mapToGlobal.
        return QRect(page_->mapToGlobal(c->drawnRect.topLeft()), c->drawnRect.size());
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        // Only the page's current day is selected, and it is reported focused only while the page
        // itself holds keyboard focus.
        if (page_ && page_->CurDay == n_) {
            s.selected = true;
            s.focused = page_->hasFocus();
        }
        return s;
    }

private:
    QPointer<NotebookPage> page_;
    int n_;
};

class NotebookPageAccessible : public QAccessibleWidget {
public:
    explicit NotebookPageAccessible(NotebookPage* page) : QAccessibleWidget(page, QAccessible::Table) {}
    ~NotebookPageAccessible() override {
        for (const auto& [n, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    NotebookPage* page() const { return static_cast<NotebookPage*>(widget()); }

    int cellCount() const {
        int n = 0;
        for (const CellView& c : page()->cells())
            n += c.content.date.isValid() ? 1 : 0;
        return n;
    }
    int childCount() const override { return QAccessibleWidget::childCount() + cellCount(); }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        // Counts k down over the valid cells only, so child index widgets + 2 is the third cell
        // with a valid date and not necessarily cell 3.
        int k = index - widgets;
        for (size_t i = 0; i < page()->cells().size(); ++i)
            if (page()->cells()[i].content.date.isValid() && k-- == 0)
                return cell(int(i) + 1);
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [n, id] : ids_) {
            if (QAccessible::accessibleInterface(id) != child)
                continue;
            int k = QAccessibleWidget::childCount();
            // Rebuilds the index that child() uses: the widget children, plus the valid cells
            // numbered below n.
            for (int i = 1; i < n; ++i)
                k += page()->cells()[size_t(i - 1)].content.date.isValid() ? 1 : 0;
            // A cached cell that is no longer valid has no position, so it reports -1.
            return child->isValid() ? k : -1;
        }
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y))
            return w;
        // Real child widgets win over the painted cell under them. A cellAt result of 0 or less
        // means no cell at that point.
        const int n = page()->cellAt(page()->mapFromGlobal(QPoint(x, y)));
        return n > 0 ? cell(n) : nullptr;
    }
    QAccessibleInterface* cell(int n) const {
        auto it = ids_.find(n);
        // Creates and registers each cell's interface on first use so that repeated queries return
        // the same object. That is also why ids_ is mutable inside these const methods.
        if (it == ids_.end())
            it = ids_.emplace(n,
                              QAccessible::registerAccessibleInterface(new NotebookCellAccessible(page(), n)))
                     .first;
        return QAccessible::accessibleInterface(it->second);
    }

private:
    mutable std::map<int, QAccessible::Id> ids_;
};

QAccessibleInterface* notebookFactory(const QString& className, QObject* object) {
    // Only NotebookPage gets the table interface; returning null for other classes leaves them to
    // Qt's other factories.
    if (className == QLatin1String(NotebookPage::staticMetaObject.className()))
        return new NotebookPageAccessible(static_cast<NotebookPage*>(object));
    return nullptr;
}

} // namespace

void installNotebookAccessibility() {
    // A function-local static is initialised once, so repeated calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(notebookFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString notebookCellName(const CellView& cell) {
    // The formatted date and the day's property are joined with no space. Each entry's Naiyou then
    // follows after a space, with its CR LF line breaks turned into spaces so the name reads as
    // one line.
    QStringList parts{formatDate(cell.content.date, QStringLiteral("yyyy年m月d日")) + cell.content.property};
    for (const CellEntry& e : cell.content.entries)
        parts << QString(e.Naiyou).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return parts.join(QLatin1Char(' '));
}

} // namespace rupa
