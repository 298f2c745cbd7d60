/*
 * Gives Clock and ShiftedClock their out-of-line code, and stores the process-wide clock in
 * ServiceSlot<Clock, SystemClock>: clock() reads it and setClock replaces it.
 */
#include "platform/clock.h"

#include "platform/service_slot.h"

namespace rupa::platform {

double Clock::secondsSinceMidnight() const {
    const QTime t = now().time();
    return t.msecsSinceStartOfDay() / 1000.0;
}

ShiftedClock::ShiftedClock(const QDateTime& startAt)
    : offsetMs_(QDateTime::currentDateTime().msecsTo(startAt)) {}

QDateTime ShiftedClock::now() const {
    return QDateTime::currentDateTime().addMSecs(offsetMs_);
}

using ClockSlot = ServiceSlot<Clock, SystemClock>;

const Clock& clock() {
    return ClockSlot::get();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock) {
    return ClockSlot::set(std::move(clock));
}

} // namespace rupa::platform
