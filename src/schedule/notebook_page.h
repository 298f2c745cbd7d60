#pragma once
// PicViewArea: the notebook page. Its day cells are painted, not built from
// controls, so that a month of full days is drawn quickly; what a cell shows
// comes from FillDay and is fitted here with the page's fonts.
#include "schedule/notebook_edit.h"
#include "schedule/notebook_layout.h"

#include <QDate>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace rupa {

class LabelMetrics;

enum HeaderState { HeaderNormal = 0, HeaderPointed = 1, HeaderSelected = 2 };

struct CellView {
    DayContent content;
    QRect rect;      // in the page
    QRect drawnRect; // rect, or the floating panel's rect when expanded
    HeaderState header = HeaderNormal;
    bool highlightText = false;
    bool expanded = false;
    bool filled = false;
    double fontSize = 9;
    int contentHeight = 0;
    int widestLabel = 0;
    int headerHeight = 15;
    int textIndent = 0; // from an entry's left edge to its text: the icon's width and a gap
    // Label rects in page coordinates. A fitted cell lays out its entries only
    // until one ends below the cell: the rest are hidden and have no rect.
    std::vector<QRect> entryRects;
    std::vector<QString> labels;
};

// The pictures the page uses: header strips, trash, cursors.
struct NotebookPictures {
    QPixmap strip[3];
    QPixmap trashClosed, trashOpen, moveCursor, copyCursor;
    static const NotebookPictures& get();
};

class NotebookPage : public QWidget {
    Q_OBJECT
public:
    explicit NotebookPage(QWidget* parent = nullptr);
    ~NotebookPage() override;

    // Page state.
    QDate RefDate;
    int PeriodIndex = 1;
    QDate PageStart;
    int PageDays = 0;
    int Rows = 0;
    int CurDay = 0;   // 1-based cell, 0 = none
    int CurEntry = 0; // cell × 100 + entry (entry from 1), 0 = none
    int DragEntry = 0;
    bool CopyDrag = false;
    bool dragReachedOther = false;
    QDate RangeStart, RangeEnd;
    bool building() const { return building_; }

    void ShowPeriod(int periodIndex);
    void TurnPage(int direction);
    void RebuildPage();
    void BuildPage(const QDate& start, int days, int columns, int rows);
    void FillDay(int n, const QDate& date);
    void DrawDay(int n);
    void PointDay(int n, Qt::MouseButtons buttons, bool fromKeyboard = false);
    void PointEntry(int e, Qt::MouseButtons buttons, bool fromKeyboard = false);

    const std::vector<CellView>& cells() const { return cells_; }
    CellView& cell(int n) { return cells_[size_t(n - 1)]; }
    const CellEntry* entry(int e) const;
    int cellOfDate(const QDate& d) const; // 1-based, 0 when not on the page
    QRect entryRect(int e) const;         // in page coordinates
    QRect entryIconRect(int e) const;     // the entry's icon, in page coordinates
    QRect entryTextRect(int e) const;     // where the entry's text is laid out, in page coordinates

    // Hooks the window gives.
    std::function<void()> pageShown;                                      // month labels and buttons follow
    std::function<void(int cell, const QPoint& global)> releasedOnDay;    // left, one day, no drag
    std::function<void(int cell, const QPoint& global)> dayMenuRequested; // right on a day
    std::function<void(int entry, const QPoint& global)> entryClicked;    // left on an entry
    std::function<void(int entry, const QPoint& global)> entryMenuRequested; // right on an entry
    std::function<void(const QDate& from, const QDate& till)> rangeChosen;   // left drag over days
    std::function<void(int entry, int targetCell)> entryDropped;             // drag onto another day
    std::function<bool(const QPoint& global)> overTrash;                     // pointer over the trash
    std::function<void(bool open)> showTrash;
    std::function<void(int entry)> entryDroppedOnTrash;

    // Hit tests in page coordinates: cell (1-based) and entry (cell × 100 + k).
    int cellAt(const QPoint& p) const;
    int entryAt(const QPoint& p) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void layoutCell(CellView& c, bool expanded);
    void paintCell(QPainter& p, const CellView& c, int n) const;
    void resetCell(int n);
    void cancelDrag();
    void showTip(const QString& text, const QPoint& global);

    std::vector<CellView> cells_;
    PageColors colors_;
    QSize cellSize_;
    bool building_ = false;
    bool restedOnce_ = false;
    QPixmap background_;
    int pressedCell_ = 0;
    // The labels' sizes measured since the page was built, in the page's font.
    std::unique_ptr<LabelMetrics> metrics_;
};

} // namespace rupa
