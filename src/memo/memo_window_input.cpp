// The memo's input: dragging it and its resize grip, keys, double clicks,
// the errand icons (posting a note by releasing over one), closing.
#include "memo/memo_window.h"

#include "app/form_position.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "memo/memo_rules.h"
#include "memo/sticky_note_board.h"
#include "platform/message_box.h"
#include "platform/screen.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace rupa {

// Left press starts a drag and keeps the press's offset from the window's top-left in screen
// coordinates, so each later move keeps the grabbed point under the pointer. Any other button
// opens the tray form's menu, if that hook is installed.
void frmExp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - pos();
    } else if (memoHooks().trayMenu) {
        memoHooks().trayMenu(event->globalPosition().toPoint());
    }
}

void frmExp::mouseMoveEvent(QMouseEvent* event) {
    // Move events carry no single button, so this tests buttons(). The drag stops following once
    // the left button is no longer held, even if the release was missed.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
}

void frmExp::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        finishMove();
    }
}

void frmExp::mouseDoubleClickEvent(QMouseEvent*) {
    if (memoHooks().showListOrCalendar)
        memoHooks().showListOrCalendar();
}

// Converts the pixel position to twips and lets correctMemoPosition adjust it against the screen
// width in twips (1920 px at 15 twips per pixel gives 28800). It then moves the memo back to the
// pixel equivalent and saves the result, top before left. In see-through mode with a picture, the
// open calendar window is repainted before the screen behind is copied again from the memo's new
// place.
void frmExp::finishMove() {
    const platform::Screen& screen = platform::screen();
    const QPoint at = correctMemoPosition(QPoint(tw(x()), twY(y())), widthTw_,
                                          screen.geometry().width() * screen.twipsPerPixelX());
    move(px(at.x()), pxY(at.y()));
    saveFormPosition(QString(), at.y(), at.x());
    if (seeThrough_ && !backPicture_.isNull()) {
        if (gCalendarOpen && memoHooks().refreshCalendarWindow)
            memoHooks().refreshCalendarWindow();
        copyScreenBehind();
    }
}

void frmExp::keyPressEvent(QKeyEvent* event) {
    handleKey(event);
}

// Alt+F4 only hides the memo. While the calendar is open, every key goes to its handler instead of
// F1, F5, Enter or Space. Ctrl+V is tested after that chain, so a paste still makes an errand
// while the calendar has the key too; an empty clipboard only beeps.
void frmExp::handleKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (event->key() == Qt::Key_F4 && (mods & Qt::AltModifier)) {
        hide();
        return;
    }
    const MemoHooks& hooks = memoHooks();
    if (gCalendarOpen && hooks.calendarKey) {
        hooks.calendarKey(event);
    } else if (event->key() == Qt::Key_F1) {
        if (hooks.openHelp)
            hooks.openHelp();
    } else if (event->key() == Qt::Key_F5) {
        if (hooks.refreshEmbeddedCalendar)
            hooks.refreshEmbeddedCalendar();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
               event->key() == Qt::Key_Space) {
        if (hooks.showListOrCalendar)
            hooks.showListOrCalendar();
    }
    if (event->key() == Qt::Key_V && (mods & Qt::ControlModifier)) {
        const QString text = QGuiApplication::clipboard()->text();
        if (text.isEmpty())
            platform::messageBox().beep();
        else if (hooks.makeYoukenFromText)
            hooks.makeYoukenFromText(text);
    }
}

// Counts the minutes shown. A setting of 0 or a non-number never hides; with 5, the fifth tick
// hides the memo.
void frmExp::Timer1_Timer() {
    ++ViewMinutes;
    const int minutes = ValInt(dataSetting(QStringLiteral("frmExpViewLong"), QStringLiteral("0")));
    if (minutes > 0 && ViewMinutes >= minutes)
        hide();
}

void frmExp::closeEvent(QCloseEvent* event) {
    // The user never closes the memo; the window manager's close only puts it away.
    if (gEnding) {
        event->accept();
        return;
    }
    event->ignore();
    hide();
}

// Returns the index in lblYouken, so 0 and 1 (head and foot) are found too; -1 means the object is
// no errand label.
int frmExp::errandElementOf(QObject* watched) const {
    for (size_t i = 0; i < lblYouken.size(); ++i) {
        if (lblYouken[i] == watched)
            return int(i);
    }
    return -1;
}

// Element k + 1 is the k-th errand: element 3 gives k = 2 and opens the second errand's file and
// index. colYoukenIndex is read at the same k as colYoukenFile. The head and foot open entry 1 of
// the first file in gErrands.colAllData, and do nothing when there is none.
void frmExp::errandDoubleClicked(int element) {
    if (!memoHooks().errandEditor)
        return;
    if (element >= 2) {
        const auto k = size_t(element - 1);
        if (k < colYoukenFile.size())
            memoHooks().errandEditor(colYoukenIndex[k], colYoukenFile[k]);
    } else if (!gErrands.colAllData.empty()) {
        memoHooks().errandEditor(1, gErrands.colAllData.front().get());
    }
}

// Element i maps to errand k = i - 1. The stored index is 1-based, hence the range check against
// ColData.count() and at(index - 1). The note's place in twips adds the release point within the
// icon, the memo's screen position and the icon's position in its parent. EXPDENGON then rebuilds
// the memo after the posting.
void frmExp::iconReleased(int element, const QPoint& posInIcon) {
    const auto k = size_t(element - 1);
    if (k >= colYoukenFile.size() || !colYoukenFile[k])
        return;
    const int index = colYoukenIndex[k];
    DATACLASS* file = colYoukenFile[k];
    if (index < 1 || index > file->ColData.count())
        return;
    const QLabel* icon = imgYouken[size_t(element)];
    const int left = tw(posInIcon.x()) + tw(x()) + tw(icon->x());
    const int top = twY(posInIcon.y()) + twY(y()) + twY(icon->y());
    postErrand(*file->ColData.at(index - 1), left, top);
    EXPDENGON();
}

// The cast is sound because eventFilter sends only mouse events here. newWidth is the grip's right
// edge in twips plus the pointer's travel since the press: an edge at 3255 with a press at 60 and
// a pointer at 360 gives 3555. During the drag the width only follows while it stays above
// kMemoResizeFloor. On release, resizedMemoWidth settles the width, which is saved as DengonWidth,
// and the memo is laid out again.
bool frmExp::gripEvent(QEvent* event) {
    auto* m = static_cast<QMouseEvent*>(event);
    const int x = tw(int(m->position().x()));
    const int newWidth = tw(lblResize->x()) + tw(lblResize->width()) + x - ResizeStartX;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton)
            return false;
        Resizing = true;
        ResizeStartX = x;
        return true;
    case QEvent::MouseMove:
        if (Resizing && newWidth > kMemoResizeFloor) {
            widthTw_ = newWidth;
            resize(std::max(1, px(newWidth)), height());
        }
        // Moves are consumed only while a resize is running.
        return Resizing;
    case QEvent::MouseButtonRelease:
        if (!Resizing)
            return false;
        Resizing = false;
        widthTw_ = resizedMemoWidth(newWidth);
        saveDataSetting(QStringLiteral("DengonWidth"), QString::number(widthTw_));
        EXPDENGON();
        return true;
    default:
        return false;
    }
}

// Tests run in order: the grip, the close label, the errand icons, then the errand lines. Every
// mouse event on the close label or an icon is consumed, so none of them starts a drag. The close
// label hides the memo only when the release is still inside it, so sliding off it cancels.
bool frmExp::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
    if (!mouse)
        return QWidget::eventFilter(watched, event);
    auto* m = static_cast<QMouseEvent*>(event);
    if (watched == lblResize)
        return gripEvent(event);
    if (watched == lblEnd) {
        if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton &&
            lblEnd->rect().contains(m->position().toPoint()))
            hide();
        return true;
    }
    // The loop starts at 2, the first element that errandDoubleClicked and iconReleased treat as
    // an errand.
    for (size_t i = 2; i < imgYouken.size(); ++i) {
        if (imgYouken[i] != watched)
            continue;
        if (type == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton)
            iconReleased(int(i), m->position().toPoint());
        return true;
    }
    const int element = errandElementOf(watched);
    if (element < 0)
        return QWidget::eventFilter(watched, event);
    if (type == QEvent::MouseButtonDblClick) {
        errandDoubleClicked(element);
        return true;
    }
    // Everywhere else an errand line behaves like the memo itself: it moves it or opens the menu.
    const QPoint local = mapFromGlobal(m->globalPosition().toPoint());
    QMouseEvent forwarded(type, local, m->globalPosition(), m->button(), m->buttons(), m->modifiers());
    switch (type) {
    case QEvent::MouseButtonPress:
        mousePressEvent(&forwarded);
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(&forwarded);
        break;
    // After press, move and double click have been handled, only a release reaches here.
    default:
        mouseReleaseEvent(&forwarded);
        break;
    }
    return true;
}

} // namespace rupa
