#pragma once
// The one source of "now". Logic asks clock(); the program may shift it
// (--at) and tests set it outright.
#include <QDateTime>
#include <memory>

namespace rupa::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;

    QDate today() const { return now().date(); }
    // Seconds since midnight, as the main timer and the calendar count them.
    double secondsSinceMidnight() const;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Runs from a chosen moment on at the speed of the real clock.
class ShiftedClock final : public Clock {
public:
    explicit ShiftedClock(const QDateTime& startAt);
    QDateTime now() const override;

private:
    qint64 offsetMs_;
};

// Stands still until told otherwise (tests).
class ManualClock final : public Clock {
public:
    explicit ManualClock(const QDateTime& at) : at_(at) {}
    QDateTime now() const override { return at_; }
    void set(const QDateTime& at) { at_ = at; }
    void advanceSeconds(qint64 s) { at_ = at_.addSecs(s); }

private:
    QDateTime at_;
};

const Clock& clock();
std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);

} // namespace rupa::platform
