/*
 * Paints a notebook page of day cells itself, with no child widgets, and turns mouse input into
 * callbacks for drags, ranges, clicks and menus. ShowPeriod and TurnPage pick the days. BuildPage
 * then reloads both data sets, sizes the cells and fills each one. layoutCell fits each day's
 * labels, with LabelMetrics caching measurements per half-point size. paintEvent draws the cells,
 * with an opened day last and on top. Entries are addressed as cell*100 + entry, both 1-based, by
 * CurEntry, DragEntry, hit tests and callbacks. The state that carries across events is CurDay,
 * DragEntry, CopyDrag, dragReachedOther and RangeStart.
 */
#include "schedule/notebook_page.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "data/data_set.h"
#include "data/schedule_icons.h"
#include "platform/clock.h"
#include "platform/message_box.h"

#include <QDir>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace rupa {

// What the page's labels measure at each half-point size of the page's font.
// The fitting tries several sizes on a day and the pointer lays a day out
// again whenever it comes or goes, so each label is shaped once per size (and
// wrapped once per width), not once per try.
class LabelMetrics {
public:
    // The metrics of one font size, with its caches of measured labels.
    struct Face {
        explicit Face(const QFont& f) : fm(f), height(fm.height()) {}
        const QFontMetrics fm;
        const int height;

        // The label's advance on one line.
        int advance(const QString& text) {
            return remembered(advances_, text, [&] { return fm.horizontalAdvance(text); });
        }
        // The width of the label laid out without a width to wrap at.
        int naturalWidth(const QString& text) {
            // A very large rect with no wrap flags gives the width of the label broken only at its
            // own LFs.
            return remembered(naturals_, text,
                              [&] { return fm.boundingRect(QRect(0, 0, 100000, 100000), 0, text).width(); });
        }
        // The height of the label wrapped at a width, words first, anywhere when a word is wider.
        int wrappedHeight(int width, const QString& text) {
            // Each wrap width keeps its own cache.
            auto& sizes = wrapped_[width];
            return remembered(sizes, text, [&] {
                return fm
                    .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
                    .height();
            });
        }

    private:
        template <class Measure>
        static int remembered(QHash<QString, int>& known, const QString& text, Measure m) {
            const auto it = known.constFind(text);
            if (it != known.constEnd())
                return *it;
            // A cache that reaches 50000 entries is emptied entirely before the next entry is
            // stored.
            if (known.size() >= kMostRemembered)
                known.clear();
            const int v = m();
            known.insert(text, v);
            return v;
        }
        static constexpr qsizetype kMostRemembered = 50000;
        QHash<QString, int> advances_, naturals_;
        std::unordered_map<int, QHash<QString, int>> wrapped_;
    };

    // Everything measured in another font is forgotten.
    void useFont(const QFont& font) {
        // Any difference in the font, or in which of its properties are set, drops every cached
        // face.
        if (!(font == font_) || font.resolveMask() != font_.resolveMask()) {
            faces_.clear();
            font_ = font;
        }
    }
    void clear() { faces_.clear(); }
    Face& at(double pt) {
        // The key is the size doubled and rounded, so 8.5 and 9 points are stored under 17 and 18.
        std::unique_ptr<Face>& face = faces_[int(std::lround(pt * 2))];
        if (!face) {
            QFont f = font_;
            f.setPointSizeF(pt);
            face = std::make_unique<Face>(f);
        }
        return *face;
    }

private:
    QFont font_;
    std::unordered_map<int, std::unique_ptr<Face>> faces_;
};

namespace {

QColor qc(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}
Rgb rgbOf(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

const QPixmap& iconPixmap(const CellEntry& e) {
    static QHash<int, QPixmap> cache;
    // Selectable pictures are keyed with 1000 added, apart from the built-in numbers. The cache is
    // static and lasts as long as the program.
    const int key = e.builtIn ? e.icon : 1000 + e.icon;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QPixmap(e.builtIn ? schIconPicture(e.icon) : schIconAddPicture(e.icon)));
    return *it;
}

constexpr int kIconSize = 16;
// The icon's side at a font size: 16 pixels at 9 points, scaled with the text.
int iconSide(double pt) {
    // Sizes are truncated: 8.5 points gives int(15.1) = 15 pixels.
    return int(kIconSize * pt / 9);
}
// Room between the icon and the text, so the first character never touches the picture.
constexpr int kIconGap = 2;

QPixmap pictureOr(const QString& name, const QSize& size, const std::function<void(QPainter&)>& paint) {
    // A picture file in the program folder is used when it loads; otherwise a picture of the given
    // size is painted.
    QPixmap pm(gProgramFolder + QStringLiteral("grp/itiran/") + name);
    if (!pm.isNull())
        return pm;
    pm = QPixmap(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p);
    return pm;
}

} // namespace

const NotebookPictures& NotebookPictures::get() {
    // Built once, on the first call, and shared from then on.
    static NotebookPictures pics = [] {
        NotebookPictures n;
        const QColor tops[3] = {QColor(236, 236, 228), QColor(235, 150, 40), QColor(60, 90, 170)};
        for (int i = 0; i < 3; ++i) {
            static const char* names[3] = {"strip-normal.png", "strip-pointed.png", "strip-selected.png"};
            // The three strips are indexed by the cell's header state when painted.
            n.strip[i] = pictureOr(QString::fromLatin1(names[i]), QSize(64, 16), [&](QPainter& p) {
                QLinearGradient g(0, 0, 0, 16);
                g.setColorAt(0, tops[i].lighter(115));
                g.setColorAt(1, tops[i].darker(110));
                p.fillRect(0, 0, 64, 16, g);
            });
        }
        n.trashClosed = pictureOr(QStringLiteral("trash-closed.png"), QSize(32, 32), [](QPainter& p) {
            p.fillRect(8, 10, 16, 20, Qt::gray);
            p.fillRect(6, 6, 20, 4, Qt::darkGray);
        });
        n.trashOpen = pictureOr(QStringLiteral("trash-open.png"), QSize(32, 32), [](QPainter& p) {
            p.fillRect(8, 10, 16, 20, Qt::gray);
            p.fillRect(2, 0, 4, 14, Qt::darkGray);
        });
        n.moveCursor = pictureOr(QStringLiteral("cursor-move.png"), QSize(32, 32),
                                 [](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::black); });
        n.copyCursor = pictureOr(QStringLiteral("cursor-copy.png"), QSize(32, 32), [](QPainter& p) {
            p.fillRect(0, 0, 10, 10, Qt::black);
            p.fillRect(14, 14, 10, 10, Qt::black);
        });
        return n;
    }();
    return pics;
}

NotebookPage::NotebookPage(QWidget* parent) : QWidget(parent), metrics_(std::make_unique<LabelMetrics>()) {
    // Mouse tracking delivers moves without a button pressed, which pointing at days and entries
    // needs. The opaque-paint attribute fits paintEvent, which fills the whole widget itself.
    setObjectName(QStringLiteral("PicViewArea"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

NotebookPage::~NotebookPage() = default;

void NotebookPage::resizeEvent(QResizeEvent*) {
    // Only a page that has been built and is visible is rebuilt.
    if (PageDays > 0 && isVisible())
        RebuildPage();
}

void NotebookPage::ShowPeriod(int periodIndex) {
    PeriodIndex = periodIndex;
    // The first page shown is the one holding today.
    if (!RefDate.isValid())
        RefDate = platform::clock().today();
    // The week start comes from the settings; the default 0 is Sunday.
    const int w = dataSettingInt(QStringLiteral("WeekFirstWeekDay"), 0);
    const PagePlan plan = rupa::ShowPeriod(RefDate, periodIndex, w);
    BuildPage(plan.start, plan.days, 7, plan.rows);
}

void NotebookPage::TurnPage(int direction) {
    // An unset reference date counts as today before the page is turned.
    RefDate = rupa::TurnPage(RefDate.isValid() ? RefDate : platform::clock().today(), PeriodIndex, direction,
                             platform::clock().today());
    ShowPeriod(PeriodIndex);
}

void NotebookPage::RebuildPage() {
    ShowPeriod(PeriodIndex);
}

void NotebookPage::BuildPage(const QDate& start, int days, int columns, int rows) {
    building_ = true;
    const QPalette pal = palette();
    // The palette's Base and Button colours become the basis of the today and other-month tints.
    colors_.window = rgbOf(pal.color(QPalette::Base));
    colors_.buttonFace = rgbOf(pal.color(QPalette::Button));
    // Both sets are read whatever became of the other: a schedule file that
    // failed must not keep the errands from being read again.
    const int schedulesFailed = gSchedules.LoadData();
    const int errandsFailed = gErrands.LoadData();
    if (schedulesFailed != 0 || errandsFailed != 0)
        platform::MsgBox(kReadPartlyText, platform::MsgButtons::Ok);
    CurDay = 0;
    CurEntry = 0;
    PageStart = start;
    PageDays = days;
    Rows = rows;
    // Cells share the widget less 4 pixels, and each is at least 1 pixel: 704 pixels over 7
    // columns gives 100-pixel cells.
    cellSize_ = QSize(std::max(1, (width() - 4) / columns), std::max(1, (height() - 4) / std::max(1, rows)));
    // The user's own page background, when there is one.
    background_ = QPixmap();
    const QString userFolder = gProgramFolder + gUserName + QLatin1Char('/');
    // The first file matching Itiranbk.* by name in the user's folder becomes the background.
    const QStringList bk =
        QDir(userFolder).entryList({QStringLiteral("Itiranbk.*")}, QDir::Files, QDir::Name);
    if (!bk.isEmpty())
        background_.load(userFolder + bk.first());
    // The cells of the page shown stay on screen until each is filled anew.
    cells_.resize(size_t(days));
    // pageShown is called after the new dates are known and before any day is filled.
    if (pageShown)
        pageShown();
    // What the page's labels measured is kept while it shows, for the days the pointer opens.
    metrics_->clear();
    for (int i = 0; i < days; ++i) {
        CellView& c = cells_[size_t(i)];
        // Each cell is cleared and placed at column i % columns and row i / columns.
        c = CellView{};
        c.rect = QRect(cellSize_.width() * (i % columns), cellSize_.height() * (i / columns),
                       cellSize_.width(), cellSize_.height());
        // Each label is measured once per size and only what a day shows is laid out, so a
        // page of a hundred thousand records is built in well under a frame's budget of
        // interaction: no event runs in the middle of it.
        FillDay(i + 1, start.addDays(i));
    }
    building_ = false;
    update();
}

void NotebookPage::FillDay(int n, const QDate& date) {
    CellView& c = cell(n);
    c.content = rupa::FillDay(date, RefDate, platform::clock().today(), colors_);
    // Only filled cells are painted by paintEvent.
    c.filled = true;
    DrawDay(n);
}

namespace {

// The label as it is measured and drawn: its lines end in LF.
QString shownLabel(const QString& label) {
    // A copy is made only when the label holds a CR.
    return label.contains(QLatin1Char('\r'))
               ? QString(label).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
               : label;
}

} // namespace

void NotebookPage::layoutCell(CellView& c, bool expanded) {
    c.expanded = expanded;
    LabelMetrics& metrics = *metrics_;
    metrics.useFont(font());
    c.headerHeight = metrics.at(9).height;
    // An opened day does not wrap at the cell width; each label gets its own width below.
    const int width = expanded ? 0 : c.rect.width() - 1;
    c.labels.clear();
    c.labels.reserve(c.content.entries.size());
    for (const CellEntry& e : c.content.entries)
        c.labels.push_back(entryLabelText(e, PageDays));

    // Stacks the labels from the top at a size; stops once they reach below `stopBelow`.
    auto measure = [&](double pt, int stopBelow, std::vector<QRect>* rects, int* widest) {
        LabelMetrics::Face& face = metrics.at(pt);
        // Label rects are relative to the cell's top-left, and the first one starts iconSide + 2
        // pixels down.
        int y = iconSide(pt) + 2;
        // The text starts right of the icon whatever the font: measured, not padded with blanks.
        const int indent = iconSide(pt) + kIconGap;
        int wide = 0;
        // Labels that would start past stopBelow are neither measured nor given a rect.
        for (size_t k = 0; k < c.labels.size() && y <= stopBelow; ++k) {
            const QString text = shownLabel(c.labels[k]);
            int w = std::max(1, width - indent);
            if (expanded) {
                const int natural = face.naturalWidth(text) + 2;
                // An opened label is as wide as its text plus 2 pixels, capped at four times the
                // cell width less 16. For a 100-pixel cell the cap is 336.
                w = std::min(natural, 4 * std::max(1, c.rect.width() - kIconSize));
            }
            // A one-line label that fits needs no wrapping layout: most labels of a full page are such.
            const int advance = text.contains(QLatin1Char('\n')) ? -1 : face.advance(text);
            const int h = advance >= 0 && advance <= w ? face.height : face.wrappedHeight(w, text);
            if (rects)
                rects->push_back(QRect(0, y, indent + w, h));
            // The widest label counts the width it gets when opened, its one-line advance, or the
            // advance of its first line.
            wide = std::max(wide,
                            indent + (expanded       ? w
                                      : advance >= 0 ? advance
                                                     : face.advance(text.section(QLatin1Char('\n'), 0, 0))));
            y += h;
        }
        if (widest)
            *widest = wide;
        return y;
    };
    // A fitted day is laid out until its labels pass its bottom: what starts below is hidden,
    // and a day that runs over opens in full when pointed at.
    const int stopBelow = expanded ? std::numeric_limits<int>::max() : c.rect.height();
    // Opened days are drawn at 9 points. Fitted days search down to the minimum in the setting, 4
    // by default.
    c.fontSize = expanded ? 9.0
                          : fitFontSize([&](double pt) { return measure(pt, stopBelow, nullptr, nullptr); },
                                        c.rect.height(),
                                        dataSettingInt(QStringLiteral("frmItiran_MinimumFontSize"), 4));
    std::vector<QRect> rects;
    // One more pass at the chosen size records the rects and the content height, which is the
    // bottom of the last label measured.
    c.contentHeight = measure(c.fontSize, stopBelow, &rects, &c.widestLabel);
    c.textIndent = iconSide(c.fontSize) + kIconGap;
    c.drawnRect = c.rect;
    if (expanded) {
        // An opened day grows to fit its widest label and its content and is at least 1 pixel
        // taller than the cell. It is then pushed back inside the widget, right and bottom first,
        // and then left and top are clamped at 0.
        const int w = std::max(c.rect.width(), c.widestLabel + 2);
        const int h = std::max(c.rect.height() + 1, c.contentHeight + 2);
        QRect r(c.rect.topLeft(), QSize(w, h));
        if (r.right() > this->width() - 1)
            r.moveRight(this->width() - 1);
        if (r.bottom() > height() - 1)
            r.moveBottom(height() - 1);
        r.moveLeft(std::max(0, r.left()));
        r.moveTop(std::max(0, r.top()));
        c.drawnRect = r;
    }
    c.entryRects.clear();
    c.entryRects.reserve(rects.size());
    for (QRect r : rects)
        c.entryRects.push_back(r.translated(c.drawnRect.topLeft()));
}

void NotebookPage::DrawDay(int n) {
    CellView& c = cell(n);
    layoutCell(c, c.expanded);
    // Both the old cell rect and the new drawn rect, plus a pixel, are repainted, so an opened day
    // leaves no trace.
    update(c.drawnRect.united(c.rect).adjusted(-1, -1, 1, 1));
}

void NotebookPage::paintCell(QPainter& p, const CellView& c, int n) const {
    const QRect r = c.drawnRect;
    const QColor windowColor = palette().color(QPalette::Base);
    const QColor textColor = palette().color(QPalette::Text);
    p.save();
    p.setClipRect(r);
    // Plain cells are not filled, so the page background or the user's picture shows through them.
    if (c.expanded || !c.content.windowBackground)
        p.fillRect(r, c.content.windowBackground ? windowColor : qc(c.content.background));
    const NotebookPictures& pics = NotebookPictures::get();
    p.drawPixmap(QRect(r.left(), r.top(), r.width(), c.headerHeight), pics.strip[c.header]);
    QFont hf = font();
    hf.setPointSizeF(9);
    hf.setBold(true);
    p.setFont(hf);
    const QColor head =
        c.highlightText ? palette().color(QPalette::HighlightedText) : qc(c.content.headerColor);
    p.setPen(head);
    const QRect numberRect(r.left() + 1, r.top(), r.width() - 1, c.headerHeight);
    p.drawText(numberRect, Qt::AlignLeft | Qt::AlignBottom, c.content.dayNumber);
    // The property text starts 4 pixels right of the day number.
    const int numberWidth = QFontMetrics(hf).horizontalAdvance(c.content.dayNumber) + 4;
    hf.setBold(false);
    hf.setPointSizeF(8);
    p.setFont(hf);
    p.drawText(numberRect.adjusted(numberWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
               c.content.property);

    QFont ef = font();
    ef.setPointSizeF(c.fontSize);
    p.setFont(ef);
    for (size_t k = 0; k < c.entryRects.size(); ++k) {
        QRect er = c.entryRects[k];
        // Painting stops at the first label that starts at or below the cell bottom or the widget
        // bottom.
        if (er.top() >= r.bottom() || er.top() >= height())
            break; // the rest starts below the cell, or below the page where an open day runs on
        er.setBottom(std::min(er.bottom(), r.bottom() - 1));
        const CellEntry& e = c.content.entries[k];
        // An entry is lit when it is the pointed entry or the one being dragged.
        const bool lit = CurEntry == n * 100 + int(k) + 1 || DragEntry == n * 100 + int(k) + 1;
        if (lit)
            p.fillRect(er, palette().color(QPalette::Dark));
        else if (e.paleBackground)
            p.fillRect(er, qc(e.background));
        p.setPen(lit ? palette().color(QPalette::HighlightedText) : textColor);
        p.drawText(er.adjusted(c.textIndent, 0, 0, 0), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                   shownLabel(c.labels[k]));
        const int s = iconSide(c.fontSize);
        // The icon goes in the indent left of the text, at the label's top.
        p.drawPixmap(QRect(er.left(), er.top(), s, s), iconPixmap(e));
    }
    p.setPen(textColor);
    // Each cell draws only its right and bottom edges, so adjacent cells share a single line.
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.restore();
}

void NotebookPage::paintEvent(QPaintEvent* ev) {
    QPainter p(this);
    // The base colour is drawn first, so transparent parts of the background picture and unfilled
    // areas are covered.
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!background_.isNull())
        p.drawPixmap(rect(), background_);
    // Opened cells are held back so they paint over their neighbours. If several are open, only
    // the last one is painted.
    int expanded = 0;
    for (int n = 1; n <= int(cells_.size()); ++n) {
        const CellView& c = cells_[size_t(n - 1)];
        if (!c.filled)
            continue;
        if (c.expanded) {
            expanded = n;
            continue;
        }
        // Plain cells are skipped outside the dirty rect, while the opened cell is always painted.
        if (ev->rect().intersects(c.rect))
            paintCell(p, c, n);
    }
    if (expanded)
        paintCell(p, cells_[size_t(expanded - 1)], expanded);
}

const CellEntry* NotebookPage::entry(int e) const {
    // For example, 1203 is cell 12, entry 3.
    const int n = e / 100, k = e % 100;
    if (n < 1 || n > int(cells_.size()) || k < 1 || k > int(cells_[size_t(n - 1)].content.entries.size()))
        return nullptr;
    return &cells_[size_t(n - 1)].content.entries[size_t(k - 1)];
}

QRect NotebookPage::entryRect(int e) const {
    const int n = e / 100, k = e % 100;
    // An entry that exists but was never measured, because it starts below its day, has no rect.
    if (!entry(e) || k > int(cells_[size_t(n - 1)].entryRects.size()))
        return {}; // hidden below its day
    return cells_[size_t(n - 1)].entryRects[size_t(k - 1)];
}

QRect NotebookPage::entryIconRect(int e) const {
    const QRect r = entryRect(e);
    if (r.isNull())
        return {};
    const int s = iconSide(cells_[size_t(e / 100 - 1)].fontSize);
    return QRect(r.left(), r.top(), s, s);
}

QRect NotebookPage::entryTextRect(int e) const {
    const QRect r = entryRect(e);
    if (r.isNull())
        return {};
    return r.adjusted(cells_[size_t(e / 100 - 1)].textIndent, 0, 0, 0);
}

int NotebookPage::cellOfDate(const QDate& d) const {
    // Returns the 1-based cell of the date, or 0 when the date is off the page.
    const qint64 i = PageStart.daysTo(d);
    return i >= 0 && i < PageDays ? int(i) + 1 : 0;
}

int NotebookPage::cellAt(const QPoint& pt) const {
    // The current day's opened rect wins over the cells it covers.
    if (CurDay >= 1 && CurDay <= int(cells_.size()) && cells_[size_t(CurDay - 1)].expanded &&
        cells_[size_t(CurDay - 1)].drawnRect.contains(pt))
        return CurDay;
    for (int n = 1; n <= int(cells_.size()); ++n)
        if (cells_[size_t(n - 1)].rect.contains(pt))
            return n;
    return 0;
}

int NotebookPage::entryAt(const QPoint& pt) const {
    const int n = cellAt(pt);
    if (!n)
        return 0;
    const CellView& c = cells_[size_t(n - 1)];
    for (size_t k = 0; k < c.entryRects.size(); ++k) {
        QRect er = c.entryRects[k];
        // The whole width of the drawn rect counts, icon included. Labels that start at or below
        // its bottom are not hit.
        er.setLeft(c.drawnRect.left());
        er.setRight(c.drawnRect.right());
        if (er.contains(pt) && er.top() < c.drawnRect.bottom())
            return n * 100 + int(k) + 1;
    }
    return 0;
}

void NotebookPage::showTip(const QString& text, const QPoint& global) {
    // Tips show only when gToolTipInItiran is 1; an empty text hides the current tip.
    if (gToolTipInItiran == 1 && !text.isEmpty())
        QToolTip::showText(global, text, this);
    else
        QToolTip::hideText();
}

void NotebookPage::resetCell(int n) {
    if (n < 1 || n > int(cells_.size()))
        return;
    CellView& c = cells_[size_t(n - 1)];
    // The old drawn rect is repainted too, so an opened day that collapses leaves nothing behind.
    const QRect old = c.drawnRect;
    c.header = HeaderNormal;
    c.highlightText = false;
    c.expanded = false;
    DrawDay(n);
    update(old.adjusted(-1, -1, 1, 1));
}

void NotebookPage::cancelDrag() {
    if (DragEntry) {
        DragEntry = 0;
        CopyDrag = false;
        dragReachedOther = false;
        unsetCursor();
        update();
    }
    if (RangeStart.isValid()) {
        RangeStart = QDate();
        // The range highlight is cleared from every cell except the current day.
        for (int n = 1; n <= int(cells_.size()); ++n)
            if (n != CurDay && cells_[size_t(n - 1)].header != HeaderNormal) {
                cells_[size_t(n - 1)].header = HeaderNormal;
                cells_[size_t(n - 1)].highlightText = false;
                update(cells_[size_t(n - 1)].rect);
            }
    }
}

void NotebookPage::PointDay(int n, Qt::MouseButtons buttons, bool fromKeyboard) {
    if (n < 1 || n > int(cells_.size()))
        return;
    CellView& c = cell(n);
    // From the keyboard the tip sits below the day's content; from the mouse it sits 20 pixels
    // right of and below the pointer.
    const QPoint tipAt = fromKeyboard
                             ? mapToGlobal(QPoint(c.drawnRect.left(), c.drawnRect.top() + c.contentHeight))
                             : QCursor::pos() + QPoint(20, 20);
    showTip(DayTipText(c.content.date), tipAt);
    if (showTrash)
        showTrash(false);
    // A pointer moving with no button held means any drag or range has ended elsewhere.
    if (buttons == Qt::NoButton && !fromKeyboard)
        cancelDrag();
    if (n != CurDay) {
        resetCell(CurDay);
        if (RangeStart.isValid()) {
            for (int m = 1; m <= int(cells_.size()); ++m) {
                CellView& o = cells_[size_t(m - 1)];
                // Cells from RangeStart to the pointed date are lit. Pointing before RangeStart
                // lights none.
                const bool in = o.content.date >= RangeStart && o.content.date <= c.content.date;
                o.header = in ? HeaderSelected : HeaderNormal;
                o.highlightText = in;
                update(o.rect);
            }
        }
        // Set once the drag reaches another day; the release uses it to tell a drop from a click.
        if (DragEntry && n != DragEntry / 100)
            dragReachedOther = true;
        CurDay = n;
        // Reset so that the new day's header and opening are set once, not on every move within
        // it.
        restedOnce_ = false;
    }
    if (!restedOnce_) {
        restedOnce_ = true;
        c.header = DragEntry || RangeStart.isValid() ? HeaderSelected : HeaderPointed;
        c.highlightText = true;
        // A day overflows when its content is taller than the cell, a label is more than 4 pixels
        // wider than the cell, or the font was fitted below 9 points.
        const bool overflows =
            c.contentHeight > c.rect.height() || c.widestLabel > c.rect.width() + 4 || c.fontSize < 9;
        // A day is never opened during a drag or a range selection.
        if (!DragEntry && !RangeStart.isValid() && overflows)
            c.expanded = true;
        DrawDay(n);
    }
}

void NotebookPage::PointEntry(int e, Qt::MouseButtons buttons, bool fromKeyboard) {
    const CellEntry* en = entry(e);
    if (!en)
        return;
    if (DragEntry) {
        setCursor(QCursor(CopyDrag ? NotebookPictures::get().copyCursor : NotebookPictures::get().moveCursor,
                          0, 0));
        if (buttons == Qt::NoButton && !fromKeyboard)
            cancelDrag();
    } else if (e != CurEntry) {
        // Changing the pointed entry repaints the whole widget, so the old highlight goes too.
        CurEntry = e;
        update();
    }
    PointDay(e / 100, buttons, fromKeyboard);
    const QRect er = entryRect(e);
    // The memo tip replaces the day tip that PointDay just showed; an empty memo hides the tip. It
    // sits below the entry from the keyboard and 40 pixels off the pointer from the mouse.
    showTip(en->Memo, fromKeyboard ? mapToGlobal(er.bottomLeft()) : QCursor::pos() + QPoint(40, 40));
}

void NotebookPage::mousePressEvent(QMouseEvent* ev) {
    const QPoint pt = ev->position().toPoint();
    const int e = entryAt(pt);
    const int n = cellAt(pt);
    pressedCell_ = n;
    if (e) {
        // PressEntry: the entry is picked up for a drag.
        const CellEntry* en = entry(e);
        // A press is ignored during a drag, and for an entry with an empty SetDate, which cannot
        // be moved.
        if (DragEntry || !en || en->SetDate.isEmpty())
            return;
        CurEntry = e;
        DragEntry = e;
        dragReachedOther = false;
        // Only Control with no other modifier makes the drag a copy.
        CopyDrag = ev->modifiers() == Qt::ControlModifier;
        setCursor(QCursor(CopyDrag ? NotebookPictures::get().copyCursor : NotebookPictures::get().moveCursor,
                          0, 0));
        update();
        return;
    }
    if (n) {
        // PressDay.
        CellView& c = cell(n);
        // A press on a day starts a range at that day.
        c.header = HeaderSelected;
        c.highlightText = true;
        RangeStart = c.content.date;
        update(c.drawnRect);
    }
}

void NotebookPage::mouseMoveEvent(QMouseEvent* ev) {
    const QPoint pt = ev->position().toPoint();
    // While the drag is over the trash, no day or entry is pointed.
    if (DragEntry && overTrash && showTrash) {
        const bool over = overTrash(ev->globalPosition().toPoint());
        showTrash(over);
        if (over)
            return;
    }
    const int e = entryAt(pt);
    if (e)
        PointEntry(e, ev->buttons());
    else if (const int n = cellAt(pt)) {
        if (!DragEntry && CurEntry) {
            CurEntry = 0;
            update();
        }
        PointDay(n, ev->buttons());
    } else if (ev->buttons() == Qt::NoButton) {
        cancelDrag();
    }
}

void NotebookPage::mouseReleaseEvent(QMouseEvent* ev) {
    const QPoint pt = ev->position().toPoint();
    const QPoint global = ev->globalPosition().toPoint();
    const bool right = ev->button() == Qt::RightButton;
    if (DragEntry) {
        const int dragged = DragEntry;
        // A drop on the trash is checked before any cell under the pointer.
        if (overTrash && overTrash(global)) {
            DragEntry = 0;
            unsetCursor();
            if (showTrash)
                showTrash(false);
            if (entryDroppedOnTrash)
                entryDroppedOnTrash(dragged);
            update();
            return;
        }
        const int target = cellAt(pt);
        const int onEntry = entryAt(pt);
        // A release on the pressed entry that never left its day is a click: the right button asks
        // for the entry menu, any other button edits.
        if (onEntry == dragged && !dragReachedOther) {
            // ReleaseOnEntry on the pressed entry: edit or the entry menu.
            DragEntry = 0;
            unsetCursor();
            if (right) {
                if (entryMenuRequested)
                    entryMenuRequested(dragged, global);
            } else if (entryClicked) {
                entryClicked(dragged, global);
            }
            update();
            return;
        }
        // ReleaseOnDay while an entry is dragged.
        const bool reached = dragReachedOther;
        DragEntry = 0;
        dragReachedOther = false;
        unsetCursor();
        update();
        // It is a drop only on another cell that the drag reached. Anything else just ends the
        // drag.
        if (target && reached && target != dragged / 100) {
            RangeStart = RangeEnd = QDate();
            CurEntry = 0;
            if (entryDropped)
                entryDropped(dragged, target);
        }
        CopyDrag = false;
        return;
    }
    const int n = cellAt(pt);
    // A release outside every cell, or with no range started, clears the range.
    if (!n || !RangeStart.isValid()) {
        RangeStart = QDate();
        return;
    }
    // ReleaseOnDay.
    RangeEnd = cell(n).content.date;
    const QDate from = RangeStart;
    RangeStart = RangeEnd = QDate();
    // Every cell loses the range highlight, and the released cell is marked as pointed.
    for (int m = 1; m <= int(cells_.size()); ++m) {
        CellView& o = cells_[size_t(m - 1)];
        o.header = m == n ? HeaderPointed : HeaderNormal;
        o.highlightText = m == n;
        update(o.rect);
    }
    if (right) {
        if (dayMenuRequested)
            dayMenuRequested(cellOfDate(from) ? cellOfDate(from) : n, global);
    } else if (cell(n).content.date > from) {
        if (rangeChosen)
            rangeChosen(from, cell(n).content.date);
    } else if (releasedOnDay) {
        releasedOnDay(n, global);
    }
}

} // namespace rupa
