// frmCal as time passes: the toolbox sliding in and out, the closing when
// left alone, and the event pictures and the birthday video.
#include "calendar/calendar_window.h"

#include "app/globals.h"
#include "app/paths.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_toolbox.h"
#include "memo/notice_window.h"
#include "platform/message_box.h"
#include "platform/qt_video.h"

#include <QCursor>

namespace rupa {

void frmCal::wireTimers() {
    // The timers are the window's children, so that whoever drives the window's time finds them.
    for (QTimer* t : {&Timer1, &Timer2, &timToolBox, &timToolBoxHide, &timEvent})
        t->setParent(this);
    // Timer1's interval is set only in RestartAutoHide.
    Timer2.setInterval(4000);
    timToolBox.setInterval(50);
    timToolBoxHide.setInterval(10000);
    timEvent.setInterval(2000);
    connect(&Timer1, &QTimer::timeout, this, [this] { autoCloseTick(); });
    // Timer2 stops itself after one timeout, so it clears the highlights once per start.
    connect(&Timer2, &QTimer::timeout, this, [this] {
        clearHighlights();
        Timer2.stop();
    });
    connect(&timToolBox, &QTimer::timeout, this, [this] { toolboxStep(); });
    connect(&timToolBoxHide, &QTimer::timeout, this, [this] { toolboxHideCheck(); });
    connect(&timEvent, &QTimer::timeout, this, [this] { eventTimerTick(); });
}

void frmCal::placeToolbox() {
    if (!picToolBox)
        return;
    const int h = picToolBox->height();
    // ToolboxDepth runs 0..11. With height 40, depth 5 gives top -20, and depth 0 gives -40, fully
    // hidden. Depths 10 and 11 both give 0.
    const int top = ToolboxDepth >= 11 ? 0 : -h * (10 - ToolboxDepth) / 10;
    // The toolbox keeps to the top right unless it would cover the month
    // heading there (a layout of the user's own); then it takes the top left.
    const auto coversHeader = [&](int x) {
        const QRect strip(x, 0, picToolBox->width(), h);
        for (int i = 0; i < 3; ++i)
            if (lblCal[i].visible && strip.intersects(lblCal[i].rect))
                return true;
        return false;
    };
    int x = width() - picToolBox->width();
    // Moves to the left only when the left side is free of the header; otherwise it stays at the
    // right.
    if (coversHeader(x) && !coversHeader(0))
        x = 0;
    picToolBox->move(x, top);
    picToolBox->raise();
}

void frmCal::hideDayTooltip() {
    // Calls ExpMES with an empty text and zeros, and only while the tooltip is visible.
    if (frmToolTip && frmToolTip->isVisible())
        frmToolTip->ExpMES(QString(), 0, 0, 0, 0);
}

void frmCal::toolboxStep() {
    if (PointerOver) {
        // The pointer being over the window restarts the 10-second hide check on every step.
        timToolBoxHide.start(10000);
        // One step of depth per 50 ms tick, so going from 0 to 11 takes 12 ticks, about 600 ms.
        // The timer stops at either end.
        if (++ToolboxDepth > 11) {
            ToolboxDepth = 11;
            timToolBox.stop();
        }
    } else if (--ToolboxDepth < 0) {
        ToolboxDepth = 0;
        timToolBox.stop();
    }
    placeToolbox();
}

void frmCal::toolboxHideCheck() {
    // A pointer still inside the frame keeps the toolbox shown.
    if (frameGeometry().contains(QCursor::pos()))
        return;
    PointerOver = false;
    timToolBox.start(50);
    timToolBoxHide.stop();
}

void frmCal::notePointerMovement(QPoint screenPos) {
    // A report of the same screen position is ignored, so only a real movement slides the toolbox
    // in.
    if (screenPos == lastPointer_)
        return;
    lastPointer_ = screenPos;
    PointerOver = true;
    if (!timToolBox.isActive())
        timToolBox.start(50);
}

void frmCal::RestartAutoHide() {
    // Does nothing unless auto-close is already counting.
    if (!Timer1.isActive())
        return;
    Timer1.stop();
    // The interval is a tenth of AutoCloseMs and at least 1 ms, so 30000 gives ticks every 3000
    // ms.
    Timer1.setInterval(std::max(1, AutoCloseMs / 10));
    Timer1.start();
    IdleTicks = 0;
    // Also restarts the 4-second timer that clears the highlights.
    Timer2.start(4000);
}

void frmCal::autoCloseTick() {
    // IdleTicks climbs from 0 to 4 over four ticks, and the fifth tick closes the window. With a
    // 3000 ms interval that is 15 seconds.
    if (IdleTicks >= 4) {
        closeCalendar();
        return;
    }
    ++IdleTicks;
}

void frmCal::r_Event(int event, const QString& text) {
    const EventFile file = EventFileOf(event);
    // Events whose file is missing are dropped silently.
    if (!fileExists(ProgramFile(file.path)))
        return;
    blackBackground_ = true;
    frmToolTip->ExpMES(QString(), 0, 0, 0, 0);
    if (calendarHooks().announceEvent)
        calendarHooks().announceEvent(event, text);
    update();
    // Stored as event+1 so that event 0 still counts as pending. timEventTag keeps the event
    // itself.
    PendingEvent = event + 1;
    timEventTag = event;
    timEvent.start(2000);
}

void frmCal::eventTimerTick() {
    timEvent.stop();
    if (PendingEvent == 0)
        return;
    const int e = timEventTag;
    // Event 0 plays the video when UseAvi is set; every other case loads that event's design.
    if (e == 0 && UseAvi()) {
        playBirthdayVideo();
        return;
    }
    LoadDesign(e, true);
}

void frmCal::playBirthdayVideo() {
    const QString v = ProgramFile(AviName());
    if (!fileExists(v)) {
        platform::MsgBox(QStringLiteral("ビデオファイル\r\n") + v + QStringLiteral("\r\nがありません。"));
        // With the file missing, picAvi is shown at zero size. The next mouse release then still
        // closes the event picture.
        picAvi->setGeometry(0, 0, 0, 0);
        picAvi->show();
        return;
    }
    const QSize frame = VideoFrameSize(v);
    if (!frame.isValid() || frame.isEmpty()) {
        platform::MsgBox(QStringLiteral("ビデオファイルがありません。"));
        return;
    }
    // Centres the frame: a window 400 wide and a frame 320 wide give x = 40.
    picAvi->setGeometry(QRect(QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2), frame));
    picAvi->show();
    picAvi->raise();
    videoShown_ = true;
    QString reply;
    // Closes any earlier bdvideo before opening a new one under the same alias.
    SendMciCommand(QStringLiteral("close bdvideo"), reply);
    SendMciCommand(QStringLiteral("open \"") + v + QStringLiteral("\" alias bdvideo"), reply);
    SetMciWindow(QStringLiteral("bdvideo"), platform::registerVideoHost(picAvi));
    for (QWidget* w : picAvi->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    SendMciCommand(QStringLiteral("play bdvideo"), reply);
}

void frmCal::closeEventPicture() {
    picAvi->hide();
    videoShown_ = false;
    QString reply;
    SendMciCommand(QStringLiteral("stop bdvideo"), reply);
    // Redraws the design and labels after the video is hidden and stopped.
    MAKECALENDER(Redraw::DesignAndLabels);
}

} // namespace rupa
