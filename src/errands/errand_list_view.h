#pragma once
// The errand editor's list: each errand's icon and text in its own colours,
// painted row by row. Only the rows in sight are drawn and no widget is made
// per errand, so a file of ten thousand errands opens as fast as one of ten.
#include "data/youken_attr.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace rupa {

class ErrandListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconPx = 16;

    explicit ErrandListView(QWidget* parent = nullptr);

    // Lays the rows out again for the errands of list (kept by the caller,
    // not copied), with row `selected` (0-based; -1 none) highlighted, over
    // the given width.
    void setErrands(const QList<YoukenAttr>* list, int selected, int width);
    int rowCount() const { return int(tops_.size()) - 1; }
    int selected() const { return selected_; }
    // The row under y (widget coordinates), or -1.
    int rowAt(int y) const;
    QRect rowRect(int row) const;
    // A row's text as shown: line breaks as LF, four blanks after the text.
    QString rowText(int row) const;
    // The height of a one-line row.
    int lineRowHeight() const;

signals:
    // A press on a row (−1: below the last row), with where it happened on the screen.
    void rowPressed(int row, Qt::MouseButton button, const QPoint& global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap iconPicture(int icon) const;
    void paintRow(QPainter& p, int row, const QRect& clip) const;

    const QList<YoukenAttr>* list_ = nullptr;
    std::vector<int> tops_{0}; // row i spans [tops_[i], tops_[i + 1])
    int selected_ = -1;
    mutable QHash<int, QPixmap> icons_; // by icon number, for as long as the list is shown
};

} // namespace rupa
