// frmCal's painting, mouse and keys.
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_toolbox.h"
#include "calendar/calendar_window.h"
#include "memo/notice_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <optional>

namespace rupa {

namespace {

// Draws one label in the given font and the label's colour, and draws nothing for a hidden label
// or an empty caption. TextDontClip lets a caption run past its rect.
void drawLabel(QPainter& p, const CalLabel& l, const QFont& font) {
    if (!l.visible || l.caption.isEmpty())
        return;
    p.setFont(font);
    p.setPen(l.color);
    p.drawText(l.rect, static_cast<int>(l.alignment) | Qt::TextDontClip, l.caption);
}

// A text on one line: drawText lays it out the way a static text of it is laid out.
bool oneLine(const QString& text) {
    // Any character below 0x20 (tab, line feed and the like) sends the caption down the drawText
    // path instead. An empty caption counts as one line.
    for (QChar c : text)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

// imgHand(0) open, imgHand(1) while dragging.
QCursor handCursor(int k) {
    // Loads grp/tool/hand<k>.png from the program folder and falls back to Qt's open or closed
    // hand if it is missing. The hot spot is the picture's centre, so a 32×32 picture gets hot
    // spot (16, 16).
    const QPixmap hand(gProgramFolder + QStringLiteral("grp/tool/hand%1.png").arg(k));
    if (hand.isNull())
        return QCursor(k == 0 ? Qt::OpenHandCursor : Qt::ClosedHandCursor);
    return QCursor(hand, hand.width() / 2, hand.height() / 2);
}

QPixmap gripPicture() {
    // The function-local static is loaded on the first call only. A missing file therefore gives a
    // null pixmap on every later call, with no retry.
    static QPixmap grip(gProgramFolder + QStringLiteral("grp/tool/grip.png"));
    return grip;
}

} // namespace

// Seeds the hash with the length, then folds in each UTF-16 unit as h*131 + unit, and unsigned
// overflow wraps. For "ab": 2, then 2*131+97 = 359, then 359*131+98 = 47127.
size_t frmCal::ShortTextHash::operator()(const QString& s) const noexcept {
    size_t h = size_t(s.size());
    for (QChar c : s)
        h = h * 131 + c.unicode();
    return h;
}

void frmCal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A black background (set while an event is announced) wins over everything. Without a stored
    // persistent_ picture, for instance while resizing, the button colour fills the window.
    if (blackBackground_ || persistent_.isNull())
        p.fillRect(rect(), blackBackground_ ? QColor(Qt::black) : palette().color(QPalette::Button));
    else
        p.drawPixmap(0, 0, persistent_);
    if (CoverShown)
        return; // the plain picture, without the labels
    p.setRenderHint(QPainter::TextAntialiasing);
    // The labels in the day font: the font is set once, the pen when the colour changes, and a
    // top-left text is drawn as its static text, pixel for pixel what drawText lays out anew.
    std::optional<QColor> pen;
    // Draws a day label with the font the caller has already set. It sets the pen only when the
    // label's colour differs from the last one set.
    auto drawDayLabel = [&](const CalLabel& l) {
        if (!l.visible || l.caption.isEmpty())
            return;
        // The optional starts empty, so the first visible label always sets its pen.
        if (pen != l.color) {
            p.setPen(l.color);
            pen = l.color;
        }
        // Other alignments, and captions with control characters, are laid out by drawText on
        // every paint.
        if (l.alignment != (Qt::AlignLeft | Qt::AlignTop) || !oneLine(l.caption)) {
            p.drawText(l.rect, static_cast<int>(l.alignment) | Qt::TextDontClip, l.caption);
            return;
        }
        auto text = dayTexts_.find(l.caption);
        if (text == dayTexts_.end()) {
            // Once the cache reaches 4096 captions it is emptied whole and refilled from the
            // labels drawn next.
            if (dayTexts_.size() >= 4096) // users' marks are few; never grow without end
                dayTexts_.clear();
            QStaticText t(l.caption);
            // Plain text format keeps a caption that looks like markup from being drawn as rich
            // text.
            t.setTextFormat(Qt::PlainText);
            text = dayTexts_.emplace(l.caption, t).first;
        }
        p.drawStaticText(l.rect.topLeft(), text->second);
    };
    // Back to front: marks, the day numbers' shadows, today's frame, day
    // numbers, header, credit. The marks go under the whole number, shadow
    // too: a filled ★ over a date would otherwise swallow its outline.
    p.setFont(dayFont_);
    // Both mark lists skip index 0 and start at 1.
    for (size_t k = 1; k < lblschBack.size(); ++k)
        drawDayLabel(lblschBack[k]);
    for (size_t k = 1; k < lblsch.size(); ++k)
        drawDayLabel(lblsch[k]);
    // The shadow of cell i sits at lblDay[i + kBackOffset]. The shadows are drawn before today's
    // frame and the numbers after it.
    for (int i = 0; i < kCellCount; ++i)
        drawDayLabel(lblDay[static_cast<size_t>(i + kBackOffset)]);
    // Index 1 is drawn first, so speToday[0] ends on top. The 2-pixel stroke is inset by 1 on each
    // side so it stays inside the frame's rect.
    for (int k = 1; k >= 0; --k) {
        const CalLabel& frame = speToday[static_cast<size_t>(k)];
        if (!frame.visible)
            continue;
        p.setPen(QPen(frame.color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(frame.rect).adjusted(1, 1, -1, -1));
    }
    pen.reset(); // the frame drew with a pen of its own
    for (int i = 0; i < kCellCount; ++i)
        drawDayLabel(lblDay[static_cast<size_t>(i)]);
    // Each header label lblCal[i] is drawn over its partner lblCal[i + 100], and each uses its own
    // font.
    for (int i = 0; i < 3; ++i) {
        drawLabel(p, lblCal[i + 100], lblCal[i + 100].font);
        drawLabel(p, lblCal[i], lblCal[i].font);
    }
    drawLabel(p, lblCopyLight, lblCopyLight.font);
    // The grip goes last, on top of everything, at imgResize's top-left corner.
    const QPixmap grip = gripPicture();
    if (!grip.isNull())
        p.drawPixmap(imgResize.topLeft(), grip);
}

// Returns the first visible cell among 0..kLastMonthCell whose rect holds pos, or -1. Hidden cells
// never match.
int frmCal::cellAt(QPoint pos) const {
    for (int i = 0; i <= kLastMonthCell; ++i) {
        const CalLabel& l = lblDay[static_cast<size_t>(i)];
        if (l.visible && l.rect.contains(pos))
            return i;
    }
    return -1;
}

void frmCal::mousePressEvent(QMouseEvent* e) {
    if (gEnding)
        return;
    // Runs on every press, even one that then does nothing because the cover or the video is
    // shown.
    RestartAutoHide();
    const QPoint pos = e->position().toPoint();
    if (CoverShown || videoShown_)
        return; // the release uncovers or closes the event picture
    if (e->button() == Qt::LeftButton && imgResize.contains(pos)) {
        // With the stored picture gone, paintEvent fills with the button colour until the release
        // redraws everything.
        persistent_ = QPixmap(); // cleared while the size changes
        Resizing = true;
        resizeStartY_ = pos.y();
        resizeStartHeight_ = height();
        return;
    }
    const int pressedCell = cellAt(pos);
    if (pressedCell >= 0) {
        // The pressed day starts the selection, however fast the pointer
        // leaves it.
        if (e->button() == Qt::LeftButton)
            lblDay_MouseMove(pressedCell, 1);
        return;
    }
    // A press on the first header label is swallowed here; its release opens the list.
    if (lblCal[0].rect.contains(pos))
        return;
    if (e->button() == Qt::LeftButton && imgMove.contains(pos) && windowHandle()) {
        dragging_ = true;
        // The closed hand is set just before the window system is asked to move the window, and
        // the open hand is set again right after that call.
        setCursor(handCursor(1));
        windowHandle()->startSystemMove();
        dragging_ = false;
        setCursor(handCursor(0));
    }
}

void frmCal::mouseMoveEvent(QMouseEvent* e) {
    if (gEnding)
        return;
    const QPoint pos = e->position().toPoint();
    // Passes the offset from the press, so a press at y 300 with the pointer now at y 340 passes
    // 40.
    if (Resizing && (e->buttons() & Qt::LeftButton)) {
        resizeBy(pos.y() - resizeStartY_);
        return;
    }
    if (!CoverShown) {
        const int cell = cellAt(pos);
        if (cell >= 0) {
            // Code 1 extends the selection while the left button is held, and 0 only points. This
            // path returns before notePointerMovement, so moving over the days does not slide the
            // toolbox in.
            lblDay_MouseMove(cell, (e->buttons() & Qt::LeftButton) ? 1 : 0);
            setCursor(Qt::ArrowCursor);
            return;
        }
    }
    if (imgResize.contains(pos))
        setCursor(Qt::SizeFDiagCursor);
    else if (imgMove.contains(pos))
        setCursor(handCursor(0));
    else
        setCursor(Qt::ArrowCursor);
    notePointerMovement(e->globalPosition().toPoint());
}

void frmCal::mouseReleaseEvent(QMouseEvent* e) {
    if (gEnding)
        return;
    const QPoint pos = e->position().toPoint();
    // Ends a resize with a full redraw, which also rebuilds the picture that was cleared at the
    // press.
    if (Resizing) {
        Resizing = false;
        MAKECALENDER(Redraw::All);
        return;
    }
    // An event picture counts while PendingEvent is set and picAvi is visible, even when picAvi
    // has zero size.
    if (videoShown_ || (PendingEvent != 0 && picAvi->isVisible())) {
        closeEventPicture();
        return;
    }
    if (CoverShown) {
        uncoverNumbers();
        return;
    }
    const int cell = cellAt(pos);
    if (cell >= 0) {
        // The left button passes 1; every other button passes 2.
        lblDay_MouseUp(cell, e->button() == Qt::LeftButton ? 1 : 2);
        return;
    }
    // Only a left release on the visible first header label opens the list, and only when that
    // hook is set.
    if (lblCal[0].visible && lblCal[0].rect.contains(pos) && e->button() == Qt::LeftButton &&
        calendarHooks().openList)
        calendarHooks().openList();
}

void frmCal::leaveEvent(QEvent*) {
    // The hide check decides; nothing to do at once.
}

void frmCal::keyPressEvent(QKeyEvent* e) {
    if (gEnding)
        return;
    RestartAutoHide();
    const CalendarKey action = ClassifyCalendarKey(e->key(), e->modifiers());
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool week = WeekNo != 0;
    // Maps the cursor day to its cell: cursorDay 1 with FirstColumn 4 gives cell 3. In week mode
    // the cell is clamped to the row's seven cells, 0..6.
    const int cursorCell = pointing.cursorDay + FirstColumn - 2;
    switch (action) {
    case CalendarKey::Ignore:
        return;
    case CalendarKey::ClickLeft:
    case CalendarKey::ClickRight:
        // Clicks, closing and ending return at once and never reach the re-pointing at the end.
        lblDay_MouseUp(week ? std::clamp(cursorCell, 0, 6) : cursorCell,
                       action == CalendarKey::ClickLeft ? 1 : 2);
        return;
    case CalendarKey::Close:
        closeCalendar();
        return;
    case CalendarKey::EndProgram:
        if (calendarHooks().endProgram)
            calendarHooks().endProgram();
        return;
    case CalendarKey::PreviousPage:
        previousPage();
        break;
    case CalendarKey::NextPage:
        nextPage();
        break;
    case CalendarKey::PreviousYear:
        stepYear(-1);
        break;
    case CalendarKey::NextYear:
        stepYear(1);
        break;
    case CalendarKey::CursorLeft:
    case CalendarKey::CursorUp:
    case CalendarKey::CursorRight:
    case CalendarKey::CursorDown:
        if (Drawing)
            return; // the cursor must not move over a half-drawn month
        pointing.cursorDay = MovedCursorDay(pointing.cursorDay, action, week);
        break;
    case CalendarKey::ErrandEditor:
        if (calendarHooks().openErrandEditor)
            calendarHooks().openErrandEditor();
        break;
    case CalendarKey::Help:
        if (calendarHooks().help)
            calendarHooks().help();
        break;
    case CalendarKey::Today:
        todayPage();
        break;
    case CalendarKey::MainMenu:
        if (calendarHooks().mainMenu)
            calendarHooks().mainMenu(mapToGlobal(QPoint(width() / 2, height() / 2)), false);
        break;
    case CalendarKey::RefreshWallpaper:
        if (calendarHooks().refreshWallpaper)
            calendarHooks().refreshWallpaper();
        break;
    case CalendarKey::ReloadData:
        if (calendarHooks().reloadData)
            calendarHooks().reloadData();
        break;
    case CalendarKey::None:
        break;
    }
    // The action just taken, such as a hook, may have closed the calendar, so the cursor is
    // re-pointed only while it is still open.
    if (!gCalendarOpen || !KeyRepointsCursor(e->key(), action))
        return;
    repointCursor(shift);
}

void frmCal::repointCursor(bool shift) {
    // Page turns redraw the month and point at cells, and that may destroy the window. self turns
    // null if that happens.
    QPointer<frmCal> self(this);
    const bool week = WeekNo != 0;
    const int month = cmbMonthListIndex + 1;
    // January's previous month is December of the year before.
    const int previousYear = month == 1 ? lblYear - 1 : lblYear;
    const int previousMonth = month == 1 ? 12 : month - 1;
    const int cell = pointing.cursorDay + FirstColumn - 2;
    const bool shown = cell >= 0 && cell <= kLastMonthCell && lblDay[static_cast<size_t>(cell)].visible;
    const CursorRepoint r = RepointCursor(pointing.cursorDay, FirstColumn, DaysInMonth,
                                          DaysInMonthOf(previousYear, previousMonth), week, shift, shown);
    // In week mode RepointCursor always fills cell. A step forward stores the cursor day before
    // nextPage, so the new week's first cell matches it.
    if (week) {
        if (r.pageStep < 0) {
            previousPage();
        } else if (r.pageStep > 0) {
            pointing.cursorDay = r.cursorDay;
            nextPage();
        }
        if (self)
            lblDay_MouseMove(*r.cell, r.code);
        return;
    }
    // Pointing happens after setMonth, so FirstColumn is already the new month's. For a cursor at
    // day 0 in March 2023 the cursor becomes day 28 of February.
    if (r.pageStep < 0)
        setMonth(previousYear, previousMonth);
    else if (r.pageStep > 0)
        setMonth(month == 12 ? lblYear + 1 : lblYear, month == 12 ? 1 : month + 1);
    if (!self)
        return;
    pointing.cursorDay = r.cursorDay;
    lblDay_MouseMove(r.cursorDay + FirstColumn - 2, r.code);
}

void frmCal::closeEvent(QCloseEvent* e) {
    // While the calendar is open, a close request on the live instance is ignored and goes through
    // closeCalendar instead.
    if (gCalendarOpen && instance() == this) {
        e->ignore();
        closeCalendar();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace rupa
