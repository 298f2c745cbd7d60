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
#include <QWindow>

namespace rupa {

namespace {

void drawLabel(QPainter& p, const CalLabel& l, const QFont& font) {
    if (!l.visible || l.caption.isEmpty())
        return;
    p.setFont(font);
    p.setPen(l.color);
    p.drawText(l.rect, static_cast<int>(l.alignment) | Qt::TextDontClip, l.caption);
}

// imgHand(0) open, imgHand(1) while dragging.
QCursor handCursor(int k) {
    const QPixmap hand(gProgramFolder + QStringLiteral("grp/tool/hand%1.png").arg(k));
    if (hand.isNull())
        return QCursor(k == 0 ? Qt::OpenHandCursor : Qt::ClosedHandCursor);
    return QCursor(hand, hand.width() / 2, hand.height() / 2);
}

QPixmap gripPicture() {
    static QPixmap grip(gProgramFolder + QStringLiteral("grp/tool/grip.png"));
    return grip;
}

} // namespace

void frmCal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (blackBackground_ || persistent_.isNull())
        p.fillRect(rect(), blackBackground_ ? QColor(Qt::black) : palette().color(QPalette::Button));
    else
        p.drawPixmap(0, 0, persistent_);
    if (CoverShown)
        return; // the plain picture, without the labels
    p.setRenderHint(QPainter::TextAntialiasing);
    // Back to front: back labels, marks, today's frame, day numbers, header, credit.
    for (int i = 0; i < kCellCount; ++i)
        drawLabel(p, lblDay[static_cast<size_t>(i + kBackOffset)], dayFont_);
    for (size_t k = 1; k < lblschBack.size(); ++k)
        drawLabel(p, lblschBack[k], dayFont_);
    for (size_t k = 1; k < lblsch.size(); ++k)
        drawLabel(p, lblsch[k], dayFont_);
    for (int k = 1; k >= 0; --k) {
        const CalLabel& frame = speToday[static_cast<size_t>(k)];
        if (!frame.visible)
            continue;
        p.setPen(QPen(frame.color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(frame.rect).adjusted(1, 1, -1, -1));
    }
    for (int i = 0; i < kCellCount; ++i)
        drawLabel(p, lblDay[static_cast<size_t>(i)], dayFont_);
    for (int i = 0; i < 3; ++i) {
        drawLabel(p, lblCal[i + 100], lblCal[i + 100].font);
        drawLabel(p, lblCal[i], lblCal[i].font);
    }
    drawLabel(p, lblCopyLight, lblCopyLight.font);
    const QPixmap grip = gripPicture();
    if (!grip.isNull())
        p.drawPixmap(imgResize.topLeft(), grip);
}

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
    RestartAutoHide();
    const QPoint pos = e->position().toPoint();
    if (CoverShown || videoShown_)
        return; // the release uncovers or closes the event picture
    if (e->button() == Qt::LeftButton && imgResize.contains(pos)) {
        persistent_ = QPixmap(); // cleared while the size changes
        Resizing = true;
        resizeStartY_ = pos.y();
        resizeStartHeight_ = height();
        return;
    }
    if (cellAt(pos) >= 0 || lblCal[0].rect.contains(pos))
        return;
    if (e->button() == Qt::LeftButton && imgMove.contains(pos) && windowHandle()) {
        dragging_ = true;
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
    if (Resizing && (e->buttons() & Qt::LeftButton)) {
        resizeBy(pos.y() - resizeStartY_);
        return;
    }
    if (!CoverShown) {
        const int cell = cellAt(pos);
        if (cell >= 0) {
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
    if (Resizing) {
        Resizing = false;
        MAKECALENDER(0);
        return;
    }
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
        lblDay_MouseUp(cell, e->button() == Qt::LeftButton ? 1 : 2);
        return;
    }
    if (lblCal[0].visible && lblCal[0].rect.contains(pos) && e->button() == Qt::LeftButton &&
        gCalendarHooks.openList)
        gCalendarHooks.openList();
}

void frmCal::leaveEvent(QEvent*) {
    // The hide check decides; nothing to do at once.
}

void frmCal::keyPressEvent(QKeyEvent* e) {
    if (gEnding)
        return;
    RestartAutoHide();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool alt = e->modifiers() & Qt::AltModifier;
    const int cursorCell = pointing.cursorDay + FirstColumn - 2;
    const bool week = WeekNo != 0;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lblDay_MouseUp(week ? std::clamp(cursorCell, 0, 6) : cursorCell, 1);
        return;
    case Qt::Key_Space:
        lblDay_MouseUp(week ? std::clamp(cursorCell, 0, 6) : cursorCell, 2);
        return;
    case Qt::Key_Escape:
        closeCalendar();
        return;
    case Qt::Key_F4:
        if (alt) {
            closeCalendar();
            return;
        }
        break;
    case Qt::Key_Q:
        if (ctrl && gCalendarHooks.endProgram)
            gCalendarHooks.endProgram();
        return;
    case Qt::Key_PageUp:
        ctrl ? stepYear(-1) : previousPage();
        break;
    case Qt::Key_PageDown:
        ctrl ? stepYear(1) : nextPage();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        if (Drawing)
            return;
        const bool horizontal = e->key() == Qt::Key_Left || e->key() == Qt::Key_Right;
        const int sign = (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) ? -1 : 1;
        // Week mode runs the days down a column.
        pointing.cursorDay += sign * ((horizontal != week) ? 1 : 7);
        break;
    }
    case Qt::Key_Y:
        if (ctrl && gCalendarHooks.openErrandEditor)
            gCalendarHooks.openErrandEditor();
        break;
    case Qt::Key_F1:
        if (gCalendarHooks.help)
            gCalendarHooks.help();
        break;
    case Qt::Key_F2:
        todayPage();
        break;
    case Qt::Key_F3:
        if (gCalendarHooks.mainMenu)
            gCalendarHooks.mainMenu(mapToGlobal(QPoint(width() / 2, height() / 2)), false);
        break;
    case Qt::Key_F5:
        if ((shift || ctrl || alt) && gCalendarHooks.reloadData)
            gCalendarHooks.reloadData();
        else if (gCalendarHooks.refreshWallpaper)
            gCalendarHooks.refreshWallpaper();
        break;
    default:
        break;
    }
    if (!gCalendarOpen)
        return;
    // Point at the cursor again, paging when it left the shown days.
    int code = shift ? 1 : 0;
    if (week) {
        const int c = pointing.cursorDay + FirstColumn - 2;
        if (c < 0) {
            previousPage();
            lblDay_MouseMove(6, code);
        } else if (c > 6) {
            pointing.cursorDay = 2 - FirstColumn;
            nextPage();
            lblDay_MouseMove(0, code);
        } else {
            lblDay_MouseMove(c, code);
        }
        return;
    }
    const int month = cmbMonthListIndex + 1;
    if (pointing.cursorDay < 1) {
        const int py = month == 1 ? lblYear - 1 : lblYear, pm = month == 1 ? 12 : month - 1;
        pointing.cursorDay += DaysInMonthOf(py, pm);
        const int keep = pointing.cursorDay;
        setMonth(py, pm);
        pointing.cursorDay = keep;
        code = shift ? 1 : -1;
    } else if (pointing.cursorDay > DaysInMonth) {
        pointing.cursorDay -= DaysInMonth;
        const int keep = pointing.cursorDay;
        setMonth(month == 12 ? lblYear + 1 : lblYear, month == 12 ? 1 : month + 1);
        pointing.cursorDay = keep;
        code = shift ? 1 : -1;
    }
    lblDay_MouseMove(CellOfDay(pointing.cursorDay, FirstColumn), code);
}

void frmCal::closeEvent(QCloseEvent* e) {
    if (gCalendarOpen && instance() == this) {
        e->ignore();
        closeCalendar();
        return;
    }
    QWidget::closeEvent(e);
}

} // namespace rupa
