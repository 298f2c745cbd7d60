/*
 * Paints the errand list as a single widget rather than an item view. setErrands measures every
 * row once into the prefix array tops_, rowAt and rowRect answer from it by binary search, and
 * paintEvent draws only the rows and lines the clip rectangle touches. Icon pictures are cached
 * per number. The rows reach screen readers through a PaintedCells adapter installed once as an
 * accessibility factory, and each press is passed on as rowPressed with the row under the pointer.
 */
#include "errands/errand_list_view.h"

#include "app/colors_gui.h"
#include "app/painted_cells_accessible.h"
#include "errands/errand_window.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace rupa {

namespace {

const QString kBlanks = QStringLiteral("    ");
// A row shows at most this many of its lines: the text box below the list
// shows the whole errand, and one errand of thousands of lines would
// otherwise push all the others out of reach.
constexpr int kMaxRowLines = 50;

// Counts only '\n', so "a\r\nb" and "a\nb" both give 2 and an empty text gives 1.
qsizetype lineCount(const QString& text) {
    return 1 + text.count(QLatin1Char('\n'));
}

// The rows in sight, read by a screen reader as the list's cells.
class ErrandRows : public PaintedCells {
public:
    explicit ErrandRows(ErrandListView* view) : view_(view) {}
    QList<int> cellKeys() const override {
        QList<int> keys;
        if (!view_)
            return keys;
        // Reports only rows meeting the visible part of the view, from the row at its top down to
        // the last row starting above its bottom.
        const QRect seen = view_->visibleRegion().boundingRect();
        if (seen.isEmpty())
            return keys;
        const int first = std::max(0, view_->rowAt(seen.top()));
        for (int row = first; row < view_->rowCount() && view_->rowRect(row).top() <= seen.bottom(); ++row)
            keys << row;
        return keys;
    }
    QString cellName(int row) const override {
        // Lines are joined with spaces, and the padding that rowText adds is trimmed off for the
        // reader.
        return view_ ? view_->rowText(row).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
    }
    QRect cellRect(int row) const override { return view_ ? view_->rowRect(row) : QRect(); }
    bool cellIsCurrent(int row) const override { return view_ && view_->selected() == row; }
    int cellAt(const QPoint& point) const override { return view_ ? view_->rowAt(point.y()) : -1; }

private:
    // A QPointer, so a cell query after the view is destroyed returns nothing instead of reaching
    // a deleted widget.
    QPointer<ErrandListView> view_;
};

QAccessibleInterface* errandListFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ErrandListView::staticMetaObject.className())) {
        auto* view = static_cast<ErrandListView*>(object);
        return new PaintedCellsAccessible(view, QAccessible::List, std::make_shared<ErrandRows>(view));
    }
    // Other classes get nullptr, so Qt asks its other factories.
    return nullptr;
}

} // namespace

ErrandListView::ErrandListView(QWidget* parent) : QWidget(parent) {
    // The function-local static runs the installation only for the first view created.
    static const bool installed = [] {
        QAccessible::installFactory(errandListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("picSch"));
    setAccessibleName(QStringLiteral("用件の一覧"));
    // paintEvent fills its whole clip with the Base colour, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int ErrandListView::lineRowHeight() const {
    return std::max(kIconPx + 2, fontMetrics().height() + 4);
}

void ErrandListView::setErrands(const QList<YoukenAttr>* list, int selected, int width) {
    list_ = list;
    selected_ = selected;
    const int n = list ? int(list->size()) : 0;
    const int one = lineRowHeight();
    const int spacing = fontMetrics().lineSpacing();
    // tops_ has one more entry than there are rows: tops_[i] is row i's top and the last entry is
    // the total height. The list is kept by pointer, so heights follow edits only after another
    // call.
    tops_.resize(size_t(n) + 1);
    tops_[0] = 0;
    for (int i = 0; i < n; ++i) {
        // Example with a row height of 20 and line spacing 15: a one-line errand takes 20, a
        // three-line one takes max(20, 3*15+4) = 49, and one of 200 lines is measured as 50.
        const qsizetype lines = std::min<qsizetype>(lineCount((*list)[i].Naiyou), kMaxRowLines);
        const int h = lines == 1 ? one : std::max(one, int(lines) * spacing + 4);
        tops_[size_t(i) + 1] = tops_[size_t(i)] + h;
    }
    // The view is at least one pixel high, even with no errands.
    resize(width, std::max(tops_.back(), 1));
    update();
}

int ErrandListView::rowAt(int y) const {
    if (y < 0 || y >= tops_.back())
        return -1;
    // upper_bound finds the first top above y. With tops {0, 20, 69}, y = 20 gives index 2, so row
    // 1, and y = 19 gives row 0.
    return int(std::upper_bound(tops_.begin(), tops_.end(), y) - tops_.begin()) - 1;
}

QRect ErrandListView::rowRect(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, tops_[size_t(row)], width(), tops_[size_t(row) + 1] - tops_[size_t(row)]);
}

QString ErrandListView::rowText(int row) const {
    if (!list_ || row < 0 || row >= rowCount())
        return {};
    QString t = (*list_)[row].Naiyou;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t + kBlanks;
}

QPixmap ErrandListView::iconPicture(int icon) const {
    // Each picture is made once per icon number and kept; font and palette changes do not clear
    // the cache.
    auto it = icons_.find(icon);
    if (it == icons_.end())
        it = icons_.insert(icon, errandIconPicture(icon, kIconPx));
    return *it;
}

void ErrandListView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void ErrandListView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect clip = event->rect();
    p.fillRect(clip, palette().color(QPalette::Base));
    if (!list_)
        return;
    const int first = std::max(0, rowAt(clip.top()));
    // Stops at the first row whose top lies below the clip.
    for (int row = first; row < rowCount() && tops_[size_t(row)] <= clip.bottom(); ++row)
        paintRow(p, row, clip);
}

void ErrandListView::paintRow(QPainter& p, int row, const QRect& clip) const {
    const YoukenAttr& a = (*list_)[row];
    const QRect r = rowRect(row);
    const QRect text(kIconPx + 2, r.top(), width() - kIconPx - 2, r.height());
    const bool sel = row == selected_;
    const QColor fore = sel ? palette().color(QPalette::HighlightedText) : colorFromStored(a.ForeColor);
    const QColor back = sel ? palette().color(QPalette::Highlight) : colorFromStored(a.BackColor);
    p.fillRect(text, back);
    if (sel) {
        p.setPen(fore);
        // The border is pulled in one pixel so its right and bottom edges stay inside the row.
        p.drawRect(text.adjusted(0, 0, -1, -1));
    }
    p.drawPixmap(QRect(0, r.top(), kIconPx, kIconPx), iconPicture(a.Icon));

    // The lines in sight, each cut to what the row's width can show (a
    // character is at least a pixel wide), so a very long errand costs no
    // more to draw than a short one.
    const QFontMetrics fm = fontMetrics();
    const QString shown = rowText(row);
    const int lines = int(std::min<qsizetype>(lineCount(shown), kMaxRowLines));
    const int spacing = fm.lineSpacing();
    // The block of lines is centred vertically: a 49-pixel row with 3 lines, spacing 15 and font
    // height 14 starts (49 − 30 − 14) / 2 = 2 pixels down.
    int y = text.top() + (text.height() - (lines - 1) * spacing - fm.height()) / 2;
    const int inner = text.width() - 2;
    p.save();
    p.setClipRect(text.adjusted(1, 1, -1, -1));
    p.setPen(fore);
    qsizetype from = 0;
    for (int k = 0; k < lines && y <= clip.bottom(); ++k, y += spacing) {
        qsizetype to = shown.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = shown.size();
        // Lines above the clip are not drawn, but from still moves past their text.
        if (y + spacing >= clip.top()) {
            const QString line = shown.mid(from, std::min<qsizetype>(to - from, inner + 1));
            p.drawText(QPoint(text.left() + 1, y + fm.ascent()), line);
        }
        from = to + 1;
    }
    p.restore();
}

void ErrandListView::mousePressEvent(QMouseEvent* event) {
    emit rowPressed(rowAt(event->position().toPoint().y()), event->button(),
                    event->globalPosition().toPoint());
    // Accepted so the press does not go on to the parent.
    event->accept();
}

} // namespace rupa
