#include "platform/clock.h"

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

namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
} // namespace

const Clock& clock() {
    return *current();
}

std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock) {
    auto previous = current();
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    return previous;
}

} // namespace rupa::platform
