// frmWriteNew: the list of the kind's records, the fields of the selected
// one and the preview of the day cell.
#include "app/colors.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "data/kikan.h"
#include "data/record_times.h"
#include "data/schedule_icons.h"
#include "schedule/write_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace rupa {

namespace {

QColor qcolor(const Rgb& c) {
    return QColor(c.r, c.g, c.b);
}
// The index is clamped to the eight table entries, so a stored colour outside 0..7 shows as the
// nearest end entry: -1 gives entry 0 and 12 gives entry 7.
QColor tableColor(const ColorTable& table, int index) {
    return qcolor(table[size_t(std::clamp(index, 0, 7))]);
}

// Stored text breaks lines with CR LF while the edit box uses LF alone, so "a\r\nb" is shown as
// "a\nb".
QString shownText(const QString& stored) {
    QString t = stored;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

} // namespace

// Built-in icons and added icons come from two separate picture sets, and icon.index picks within
// the set that builtIn chooses.
QPixmap frmWriteNew::iconPicture(const IconRef& icon) const {
    return QPixmap(icon.builtIn ? schIconPicture(icon.index) : schIconAddPicture(icon.index));
}

// The order matters: the scroll bar's visibility is settled before layoutRows, which reads it for
// the offset and the row width, and colours and the scroll position come after the rows are
// placed.
void frmWriteNew::DrawList() {
    const std::vector<RowView> rows = ed_.rows();
    // Row label pairs are only ever added, never deleted; when the kind has fewer records, the
    // extra pairs are hidden instead. Names count from 1.
    while (lblSchList.size() < rows.size()) {
        auto* icon = new QLabel(picList);
        auto* label = new QLabel(picList);
        const int n = int(lblSchList.size());
        icon->setObjectName(QStringLiteral("imgSchList%1").arg(n + 1));
        label->setObjectName(QStringLiteral("lblSchList%1").arg(n + 1));
        label->setAutoFillBackground(true);
        label->setTextFormat(Qt::PlainText);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAccessibleName(QStringLiteral("アイコン"));
        // Presses on a row reach this window's eventFilter through these filters.
        label->installEventFilter(this);
        icon->installEventFilter(this);
        lblSchList.push_back(label);
        imgSchList.push_back(icon);
    }
    for (size_t n = 0; n < lblSchList.size(); ++n) {
        const bool used = n < rows.size();
        lblSchList[n]->setVisible(used);
        imgSchList[n]->setVisible(used);
        if (!used)
            continue;
        // One line per row: the first line of the text stands for all of it.
        lblSchList[n]->setText(rows[n].caption.section(QStringLiteral("\r\n"), 0, 0));
        imgSchList[n]->setPixmap(iconPicture(rows[n].icon));
    }
    // Worked example: 10 rows of 18 px make 180 px; in a 120 px list the bar's maximum is 60, it
    // steps 18 and pages max(6, 18) = 18.
    const int total = int(rows.size()) * rowHeight_;
    const bool scrolling = total > picList->height();
    vsbList->setVisible(scrolling);
    if (scrolling) {
        const int maximum = total - picList->height();
        vsbList->setMaximum(maximum);
        vsbList->setSingleStep(rowHeight_);
        vsbList->setPageStep(std::max(maximum / 10, rowHeight_));
    } else {
        // Resetting the value makes the list start at its top when it next needs scrolling.
        vsbList->setValue(0);
    }
    layoutRows();
    colourRows();
    scrollRowIntoView(ed_.SelIndex);
}

// Row n sits at n × rowHeight_ minus the scroll value. The square icon overlaps the caption's left
// end, and raising the icon and then the bar keeps each above what it covers.
void frmWriteNew::layoutRows() {
    const int offset = vsbList->isVisible() ? vsbList->value() : 0;
    const int width = picList->width() - (vsbList->isVisible() ? vsbList->width() : 0);
    for (size_t n = 0; n < lblSchList.size(); ++n) {
        const int y = int(n) * rowHeight_ - offset;
        imgSchList[n]->setGeometry(0, y, rowHeight_, rowHeight_);
        lblSchList[n]->setGeometry(0, y, width, rowHeight_);
        imgSchList[n]->raise();
    }
    vsbList->raise();
}

// A selected row takes the palette's highlight; an unselected row marked paleBackground takes its
// record colour from gColorPale; any other row uses the plain base colour.
void frmWriteNew::colourRows() {
    const std::vector<RowView> rows = ed_.rows();
    const QPalette base = palette();
    for (size_t n = 0; n < rows.size() && n < lblSchList.size(); ++n) {
        QColor back = base.color(QPalette::Base);
        QColor text = base.color(QPalette::Text);
        if (rows[n].selected) {
            back = base.color(QPalette::Highlight);
            text = base.color(QPalette::HighlightedText);
        } else if (rows[n].paleBackground) {
            back = tableColor(gColorPale, rows[n].color);
        }
        // The icon sits over the caption's leading blanks; the margin keeps the text clear of it.
        const int blanks = lblSchList[n]->fontMetrics().horizontalAdvance(QStringLiteral("    "));
        lblSchList[n]->setStyleSheet(
            QStringLiteral("QLabel { background-color: %1; color: %2; padding-left: %3px; }")
                .arg(back.name(), text.name())
                .arg(std::max(rowHeight_ + 2 - blanks, 0)));
    }
}

// n counts from 1. Row 8 spans 126..144; with the bar at 0 and a 120 px list, the bar moves to 24.
void frmWriteNew::scrollRowIntoView(int n) {
    if (!vsbList->isVisible())
        return;
    const int top = (n - 1) * rowHeight_;
    const int bottom = top + rowHeight_;
    if (top < vsbList->value())
        vsbList->setValue(top);
    else if (bottom > vsbList->value() + picList->height())
        vsbList->setValue(bottom - picList->height());
}

void frmWriteNew::ShowRecord() {
    // loading_ marks the boxes as being filled by the program rather than the user while this
    // runs.
    loading_ = true;
    ed_.SelectRow(ed_.SelIndex); // pads the flags of the record shown
    const OneData& r = ed_.selected();
    txtWrite->setPlainText(shownText(r.Naiyou));
    cmbColor->setCurrentIndex(std::clamp(r.Color, 0, 7));
    cmbWhen->setCurrentIndex(ed_.kikanItem());
    cmbChr->setCurrentText(r.Mark);
    txtMemo->setPlainText(shownText(r.Memo));
    // Kakutyou holds one-character flags: position 1 is the day-colour change and position 4 the
    // background colouring. The transfer choice is also derived from this string.
    chkChangeDayColor->setChecked(Mid(r.Kakutyou, 1, 1) == QLatin1String("1"));
    cmbFurikae->setCurrentIndex(furikaeItem(r.Kakutyou));
    chkHaikeiTyakusyoku->setChecked(Mid(r.Kakutyou, 4, 1) == QLatin1String("1"));
    imgIcon->setPixmap(iconPicture(iconOf(r, ed_.KindIndex)));
    ShowTimes();
    if (showDetail_)
        setDetail(true);
    loading_ = false;
}

void frmWriteNew::DrawPreview() {
    // The canvas is 4 px smaller than the label each way. The day picture is stretched over it,
    // and the marks and day number are drawn on top.
    const QSize size = picPreView->size() - QSize(4, 4);
    QPixmap canvas(size);
    canvas.fill(palette().color(QPalette::Base));
    QPainter p(&canvas);
    if (!dayPicture_.isNull())
        p.drawPixmap(canvas.rect(), dayPicture_);
    const PreviewPlan plan = ed_.preview(gWeekColor);
    QFont dayFont = font();
    dayFont.setPixelSize(22);
    dayFont.setBold(true);
    const QFontMetrics dm(dayFont);
    // The day number stands where the calendar puts it (左詰, 右詰 or 中よせ).
    const int advance = dm.horizontalAdvance(plan.dayNumber);
    const int alignment = ValInt(dataSetting(QStringLiteral("lblDayAlignment"), QStringLiteral("1")));
    // Worked example: for width 60 and a 24 px number, 0 gives 4, 2 gives 18, and any other value
    // (the default 1) gives 32.
    const int dayLeft = alignment == 0   ? 4
                        : alignment == 2 ? (size.width() - advance) / 2
                                         : size.width() - 4 - advance;
    const QRect dayRect(dayLeft, 2, advance + 2, dm.height());
    QFont markFont = font();
    markFont.setPixelSize(12);
    p.setFont(markFont);
    // Marks stand left of the day number by the width of "＿" plus 2 px, but never closer than 2 px
    // to the edge.
    const int markX =
        std::max(dayLeft - QFontMetrics(markFont).horizontalAdvance(QStringLiteral("＿")) - 2, 2);
    for (const PreviewMark& m : plan.marks) {
        const int y = dayRect.top() + m.drop;
        // Each mark is drawn twice: in the base colour 1 px lower, then in the half colour over
        // it, which leaves a shadow.
        p.setPen(tableColor(gColorBase, m.color));
        p.drawText(QRect(markX, y + 1, 40, 16), Qt::AlignLeft | Qt::AlignTop, m.mark);
        p.setPen(tableColor(gColorHalf, m.color));
        p.drawText(QRect(markX, y, 40, 16), Qt::AlignLeft | Qt::AlignTop, m.mark);
    }
    // ownColor swaps which table gives the front and which the shadow; the shadow is drawn first,
    // 1 px down and right.
    const QColor front = tableColor(plan.ownColor ? gColorBase : gColorHalf, plan.frontColor);
    const QColor shadow = tableColor(plan.ownColor ? gColorHalf : gColorBase, plan.frontColor);
    p.setFont(dayFont);
    p.setPen(shadow);
    p.drawText(dayRect.translated(1, 1), Qt::AlignLeft | Qt::AlignTop, plan.dayNumber);
    p.setPen(front);
    p.drawText(dayRect, Qt::AlignLeft | Qt::AlignTop, plan.dayNumber);
    p.end();
    picPreView->setPixmap(canvas);
}

} // namespace rupa
