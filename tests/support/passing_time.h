#pragma once
// Lets time pass for a window without waiting for it: the clock moves on and
// every running timer of the window fires whenever its interval runs out, in
// the order the event loop would fire them. Tests then check what the user
// would see (the window hidden, the balloon gone, the toolbox slid out)
// instead of how the window keeps its timers.
#include "platform/clock.h"

#include <QObject>
#include <QPointer>
#include <QPropertyNotifier>
#include <QTimer>
#include <chrono>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace rupa::test {

class PassingTime {
public:
    // roots: the objects whose timers (their own and their children's, also
    // those that appear later) take part. clock: moved along with the time.
    PassingTime(platform::ManualClock& clock, std::initializer_list<QObject*> roots);
    ~PassingTime();
    PassingTime(const PassingTime&) = delete;
    PassingTime& operator=(const PassingTime&) = delete;

    // Lets `span` pass: fires each timer that falls due within it, moving the
    // clock to the moment it fires; ends with the clock at the end of the span.
    void pass(std::chrono::milliseconds span);
    // How many timers fired during the last pass.
    int firedInLastPass() const { return fired_; }

private:
    struct Watched {
        QPointer<QTimer> timer;
        qint64 due = -1; // on the virtual time line; -1 while stopped
        bool restarted = false;
        QPropertyNotifier activeNote;
        QPropertyNotifier intervalNote;
    };
    void scan();
    void watch(QTimer* timer);
    Watched* nextDue();

    platform::ManualClock& clock_;
    std::vector<QPointer<QObject>> roots_;
    std::map<QTimer*, std::unique_ptr<Watched>> timers_;
    qint64 now_ = 0; // milliseconds of passed time since this object began
    int fired_ = 0;
};

} // namespace rupa::test
