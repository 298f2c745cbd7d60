#include "support/passing_time.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <gtest/gtest.h>

namespace rupa::test {
namespace {
constexpr int kMostFiringsInAPass = 1000000;
}

PassingTime::PassingTime(platform::ManualClock& clock, std::initializer_list<QObject*> roots)
    : clock_(clock) {
    for (QObject* root : roots)
        roots_.emplace_back(root);
    scan();
}

PassingTime::~PassingTime() = default;

void PassingTime::watch(QTimer* timer) {
    auto w = std::make_unique<Watched>();
    w->timer = timer;
    // A timer already running when first seen counts as started now.
    w->due = timer->isActive() ? now_ + timer->interval() : -1;
    Watched* raw = w.get();
    // A start, a stop or a new interval (each restarts a running timer) begins its wait afresh.
    w->activeNote = timer->bindableActive().addNotifier([raw] { raw->restarted = true; });
    w->intervalNote = timer->bindableInterval().addNotifier([raw] { raw->restarted = true; });
    timers_.emplace(timer, std::move(w));
}

void PassingTime::scan() {
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!it->second->timer) {
            it = timers_.erase(it);
            continue;
        }
        Watched& w = *it->second;
        if (w.restarted) {
            w.restarted = false;
            w.due = w.timer->isActive() ? now_ + w.timer->interval() : -1;
        } else if (!w.timer->isActive()) {
            w.due = -1;
        }
        ++it;
    }
    for (const QPointer<QObject>& root : roots_) {
        if (!root)
            continue;
        QList<QTimer*> found = root->findChildren<QTimer*>();
        if (auto* self = qobject_cast<QTimer*>(root.data()))
            found.prepend(self);
        for (QTimer* t : found)
            if (!timers_.count(t))
                watch(t);
    }
}

PassingTime::Watched* PassingTime::nextDue() {
    Watched* next = nullptr;
    for (auto& [timer, w] : timers_)
        if (w->timer && w->due >= 0 && (!next || w->due < next->due))
            next = w.get();
    return next;
}

void PassingTime::pass(std::chrono::milliseconds span) {
    // The test may have set the clock itself since the last pass.
    const QDateTime from = clock_.now();
    const qint64 begin = now_;
    const qint64 end = now_ + span.count();
    fired_ = 0;
    scan();
    while (Watched* w = nextDue()) {
        if (w->due > end)
            break;
        if (fired_ >= kMostFiringsInAPass) {
            ADD_FAILURE() << "a timer keeps firing without time passing";
            break;
        }
        now_ = w->due;
        clock_.set(from.addMSecs(now_ - begin));
        // What the event loop delivers when the interval has run out.
        QTimerEvent event(w->timer->timerId());
        w->restarted = false;
        QCoreApplication::sendEvent(w->timer, &event);
        ++fired_;
        if (!w->restarted && w->timer && w->timer->isActive())
            w->due = now_ + w->timer->interval(); // a repeating timer waits again
        QCoreApplication::sendPostedEvents();
        scan();
    }
    now_ = end;
    clock_.set(from.addMSecs(end - begin));
}

} // namespace rupa::test
