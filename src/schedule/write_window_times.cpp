// The time panel of frmWriteNew: the 24-hour bar with its two knobs, the
// hour and minute boxes, the two check boxes and the action buttons. The
// rules live in TimeSettings; this file moves the controls.
#include "platform/message_box.h"
#include "schedule/time_action_window.h"
#include "schedule/write_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace rupa {

namespace {

constexpr int kBarLeft = 6;
constexpr int kBarWidth = 244;
constexpr int kKnobWidth = 12;

// Maps minutes since midnight to a pixel on the bar. Integer division rounds down, so a knob moves
// in whole pixels and several neighbouring minutes share one pixel.
int barX(int minutes) {
    return kBarLeft + minutes * kBarWidth / kDayMinutes;
}

// A knob's lane: pressing or dragging in it moves the knob under the pointer.
class KnobLane final : public QLabel {
public:
    KnobLane(QWidget* parent, std::function<void(double)> moved, std::function<void()> released)
        : QLabel(parent), moved_(std::move(moved)), released_(std::move(released)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::SizeHorCursor);
    }

protected:
    // A press jumps the knob straight to the pointer, and a move with the left button held keeps
    // it under the pointer.
    void mousePressEvent(QMouseEvent* e) override { follow(e); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton)
            follow(e);
    }
    // The record is written only here, on release, and not on every drag step.
    void mouseReleaseEvent(QMouseEvent*) override { released_(); }

private:
    void follow(QMouseEvent* e) {
        // The lane's own x is shifted by the lane's left edge into the parent's coordinates, the
        // same ones the bar is placed in. The fraction is not clamped here, so a pointer past
        // either end of the bar gives a value below 0 or above 1.
        const double x = e->position().x() + geometry().left();
        moved_((x - kBarLeft) / kBarWidth);
    }
    std::function<void(double)> moved_;
    std::function<void()> released_;
};

} // namespace

bool frmWriteNew::hasSelection() const {
    // SelIndex counts from 1, so with three records only 1 to 3 select a record; 0 means none is
    // selected.
    return ed_.SelIndex >= 1 && size_t(ed_.SelIndex) <= ed_.WorkList.size();
}

void frmWriteNew::buildTimeBar() {
    linTimeExp = new QWidget(panelDetail);
    linTimeExp->setObjectName(QStringLiteral("linTimeExp"));
    linTimeExp->setGeometry(6, 170, 264, 34);
    const char* ticks[] = {"0", "6", "12", "18"};
    QFont small = font();
    small.setPixelSize(10);
    for (int i = 0; i < 4; ++i) {
        auto* tick = new QLabel(QString::fromLatin1(ticks[i]), linTimeExp);
        tick->setFont(small);
        // Each label sits at 0, 360, 720 and 1080 minutes, shifted 3 pixels left so its digit
        // roughly centres on the mark.
        tick->setGeometry(barX(i * 360) - 3, 23, 20, 11);
    }
    auto* bar = new QFrame(linTimeExp);
    bar->setFrameStyle(QFrame::HLine | QFrame::Plain);
    bar->setGeometry(kBarLeft, 10, kBarWidth, 3);
    bar->setAccessibleName(QStringLiteral("一日の線"));
    linTimeArea = new QWidget(linTimeExp);
    linTimeArea->setObjectName(QStringLiteral("linTimeArea"));
    linTimeArea->setAccessibleName(QStringLiteral("予定の時間帯"));
    linTimeArea->setAutoFillBackground(true);
    QPalette pale = linTimeArea->palette();
    pale.setColor(QPalette::Window, QColor(255, 160, 160)); // pale red
    linTimeArea->setPalette(pale);
    linTimeArea->hide();
    for (int k = 0; k < 2; ++k) {
        // Knob 0 is the start time and sits above the line (y 0); knob 1 is the end time and sits
        // below it (y 13).
        imgSisin[k] = new QLabel(k == 0 ? QStringLiteral("▼") : QStringLiteral("▲"), linTimeExp);
        imgSisin[k]->setObjectName(QStringLiteral("imgSisin%1").arg(k));
        imgSisin[k]->setAlignment(Qt::AlignCenter);
        imgSisin[k]->setFont(small);
        imgSisin[k]->setGeometry(kBarLeft - kKnobWidth / 2, k == 0 ? 0 : 13, kKnobWidth, 10);
        imgSisin[k]->setStyleSheet(k == 0 ? QStringLiteral("color: #c00000")
                                          : QStringLiteral("color: #0040c0"));
    }
    for (int k = 0; k < 2; ++k) {
        lblSenser[k] = new KnobLane(
            linTimeExp,
            [this, k](double fraction) {
                // Dragging does nothing while the record has no time; enableTimeControls also
                // disables the lanes then.
                if (!times_.useTime)
                    return;
                times_.dragKnob(k, fraction);
                placeKnobs();
                showTimeBoxes(0);
                showTimeBoxes(1);
            },
            [this] {
                if (times_.useTime && hasSelection())
                    times_.WriteTimes(ed_.selected());
            });
        lblSenser[k]->setObjectName(QStringLiteral("lblSenser%1").arg(k));
        lblSenser[k]->setGeometry(0, k == 0 ? 0 : 12, 264, k == 0 ? 11 : 11);
        // The lanes are raised above the ticks, bar and knobs so they get every press in the
        // strip.
        lblSenser[k]->raise();
    }
}

void frmWriteNew::wireTimePanel() {
    for (int k = 0; k < 2; ++k) {
        // clicked, unlike toggled, is not emitted by setChecked, so the program's own setChecked
        // calls do not start useTimeClicked.
        connect(chkUseTimeYotei[k], &QCheckBox::clicked, this, [this, k] { useTimeClicked(k); });
        for (QComboBox* box : {cmbHour[k], cmbMinute[k]})
            connect(box, &QComboBox::currentTextChanged, this, [this, k] { timeBoxEdited(k); });
        connect(cmdSetTimerDo[k], &QPushButton::clicked, this, [this, k] { chooseTimeAction(k); });
    }
}

void frmWriteNew::ShowTimes() {
    if (!hasSelection())
        return;
    OneData& r = ed_.selected();
    // times_.ShowTimes may write r.Time, so the old text is kept for the check below.
    const QString before = r.Time;
    times_.ShowTimes(r, defaultTimeSetting());
    // A record without times keeps the text it had: showing it is no edit.
    if (!times_.useTime && (before.isEmpty() || before.startsWith(QLatin1Char('0'))))
        r.Time = before;
    chkUseTimeYotei[0]->setChecked(times_.useTime);
    chkUseTimeYotei[1]->setChecked(times_.useEnd);
    showTimeBoxes(0);
    showTimeBoxes(1);
    placeKnobs();
    showTimeDescriptions();
    enableTimeControls();
}

void frmWriteNew::enableTimeControls() {
    // While the detail panel is not shown, the enabled states are left as they are.
    if (!showDetail_)
        return;
    const bool on = times_.useTime;
    // The end controls are live only when both the time and the end time are on; the knobs and
    // lanes follow the time alone.
    const bool end = on && times_.useEnd;
    chkUseTimeYotei[1]->setEnabled(on);
    for (int k = 0; k < 2; ++k) {
        const bool live = k == 0 ? on : end;
        cmbHour[k]->setEnabled(live);
        cmbMinute[k]->setEnabled(live);
        cmdSetTimerDo[k]->setEnabled(live);
        txtExpTimeYotei[k]->setEnabled(live);
        imgSisin[k]->setEnabled(on);
        lblSenser[k]->setEnabled(on);
    }
}

void frmWriteNew::placeKnobs() {
    for (int k = 0; k < 2; ++k) {
        // Without a time, both knobs are parked at the left end of the bar.
        const int x = times_.useTime ? barX(times_.SetTimes[size_t(k)]) : kBarLeft;
        imgSisin[k]->move(x - kKnobWidth / 2, imgSisin[k]->y());
    }
    if (times_.useTime && times_.useEnd) {
        const int a = barX(times_.SetTimes[0]);
        const int b = barX(times_.SetTimes[1]);
        // Spans from the smaller to the larger knob position, so the end may lie left of the
        // start: a = 50 and b = 20 give x 20 and width 30. The width is at least 1, so equal times
        // still show a sliver.
        linTimeArea->setGeometry(std::min(a, b), 10, std::max(1, std::abs(b - a)), 3);
        linTimeArea->show();
        linTimeArea->raise();
        // The lanes are raised again after the area so the area never covers them and takes their
        // presses.
        lblSenser[0]->raise();
        lblSenser[1]->raise();
    } else {
        linTimeArea->hide();
    }
}

void frmWriteNew::showTimeBoxes(int k) {
    const int t = times_.SetTimes[size_t(k)];
    // Clearing the guard makes the currentTextChanged handlers that setCurrentText triggers return
    // at once, so timeBoxEdited does not run again or write the record. For example, t = 615 shows
    // "10" and "15".
    timeGuard_ = false;
    cmbHour[k]->setCurrentText(QString::number(t / 60));
    cmbMinute[k]->setCurrentText(QString::number(t % 60));
    timeGuard_ = true;
}

void frmWriteNew::showTimeDescriptions() {
    for (int k = 0; k < 2; ++k) {
        txtExpTimeYotei[k]->setText(DescribeTimeAction(times_.TimeActions[size_t(k)]));
        txtExpTimeYotei[k]->setCursorPosition(0); // the lead time first
    }
}

void frmWriteNew::timeBoxEdited(int k) {
    if (!timeGuard_)
        return;
    // Out-of-range values are corrected in the box itself.
    const QString hour = TimeSettings::clampHour(cmbHour[k]->currentText());
    const QString minute = TimeSettings::clampMinute(cmbMinute[k]->currentText());
    timeGuard_ = false;
    // An empty box is left empty so the user can clear it while typing. The guard is off so that
    // correcting a box does not start this method again.
    if (cmbHour[k]->currentText() != hour && !cmbHour[k]->currentText().isEmpty())
        cmbHour[k]->setCurrentText(hour);
    if (cmbMinute[k]->currentText() != minute && !cmbMinute[k]->currentText().isEmpty())
        cmbMinute[k]->setCurrentText(minute);
    timeGuard_ = true;
    // The boxes are corrected even while the time is off or the panel is loading, but the times
    // and the record change only after that.
    if (!times_.useTime || loading_)
        return;
    times_.setTimeFromBoxes(k, hour.toInt(), minute.toInt());
    // Only the other box is redrawn from SetTimes, so it shows whatever setTimeFromBoxes left
    // there; the edited box keeps the text just typed.
    showTimeBoxes(1 - k);
    placeKnobs();
    if (hasSelection())
        times_.WriteTimes(ed_.selected());
}

void frmWriteNew::useTimeClicked(int k) {
    if (!hasSelection())
        return;
    OneData& r = ed_.selected();
    const bool on = chkUseTimeYotei[k]->isChecked();
    if (k == 0) {
        times_.setUseTime(on, r, defaultTimeSetting());
        if (on)
            times_.WriteTimes(r);
        // Turning the start time on or off always clears the end check box. Because setChecked
        // does not emit clicked, useTimeClicked(1) does not run for it.
        chkUseTimeYotei[1]->setChecked(false);
    } else {
        times_.setUseEnd(on, r, defaultTimeSetting(), loading_);
    }
    r.Command = times_.command();
    showTimeBoxes(0);
    showTimeBoxes(1);
    placeKnobs();
    showTimeDescriptions();
    enableTimeControls();
}

void frmWriteNew::chooseTimeAction(int k) {
    // The editor stays disabled while the action dialog is open and is shown again afterwards.
    setEnabled(false);
    const QString answer = frmWriteTimeYotei::TimeYotei(times_.TimeActions[size_t(k)]);
    // When setAction refuses the answer, the user gets the midnight message and the descriptions
    // are still redrawn from times_.
    if (!times_.setAction(k, answer))
        platform::MsgBox(timeActionTexts().midnightRefused);
    showTimeDescriptions();
    if (hasSelection())
        ed_.selected().Command = times_.command();
    setEnabled(true);
    show();
}

void frmWriteNew::changeDefaultTimeAction() {
    setEnabled(false);
    saveDefaultTimeSetting(frmWriteTimeYotei::TimeYotei(defaultTimeSetting()));
    setEnabled(true);
}

void frmWriteNew::applyTimesToSelected() {
    if (!hasSelection())
        return;
    OneData& r = ed_.selected();
    // A record that never had a time and still has none is left as it was.
    if (!times_.useTime && (r.Time.isEmpty() || r.Time.startsWith(QLatin1Char('0'))) && r.Command.isEmpty())
        return;
    times_.WriteTimes(r);
    // Stores savedCommand(), not the command() used elsewhere in this file.
    r.Command = times_.savedCommand();
}

} // namespace rupa
