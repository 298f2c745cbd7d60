#include "exchange_ui/sync_center.h"

#include <QThread>
#include <memory>

namespace rupa {

SyncCenter::SyncCenter(Work work, QObject* parent)
    : QObject(parent), storedPasswords_(!work),
      work_(work ? std::move(work) : Work(&SyncCenter::syncWithStoredPassword)) {}

SyncCenter::~SyncCenter() {
    waitForAll();
}

exchange::SyncOutcome SyncCenter::syncWithStoredPassword(const exchange::SyncRequest& request) {
    exchange::SyncRequest withPassword = request;
    if (withPassword.password.isEmpty()) {
        const exchange::CalDavPasswordResult stored =
            exchange::readCalDavPassword(request.typeName, request.account.user);
        if (!stored.found) {
            exchange::SyncOutcome none;
            none.error = stored.error.isEmpty() ? QStringLiteral("no password is stored for this server")
                                                : stored.error;
            return none;
        }
        withPassword.password = stored.password;
    }
    return exchange::syncDataType(withPassword);
}

bool SyncCenter::running(const QString& typeName) const {
    return threads_.contains(typeName);
}

void SyncCenter::start(const exchange::SyncRequest& request, SyncReason reason) {
    if (running(request.typeName)) {
        // The user's request outweighs a timed one: its outcome is told.
        const auto old = waiting_.constFind(request.typeName);
        const SyncReason keep =
            old != waiting_.constEnd() && old->reason == SyncReason::User ? SyncReason::User : reason;
        waiting_.insert(request.typeName, Waiting{request, keep});
        return;
    }
    launch(request, reason);
}

void SyncCenter::launch(const exchange::SyncRequest& request, SyncReason reason) {
    auto outcome = std::make_shared<exchange::SyncOutcome>();
    exchange::SyncRequest stoppable = request;
    stoppable.cancel = closing_;
    // The desktop's password store is asked here, on the event thread (it may
    // not be asked from the worker); the worker then finds the password given.
    if (storedPasswords_ && stoppable.password.isEmpty()) {
        const exchange::CalDavPasswordResult stored =
            exchange::readCalDavPassword(request.typeName, request.account.user);
        if (stored.found)
            stoppable.password = stored.password;
    }
    QThread* thread = QThread::create([work = work_, stoppable, outcome] { *outcome = work(stoppable); });
    thread->setObjectName(QStringLiteral("sync"));
    threads_.insert(request.typeName, thread);
    const QString typeName = request.typeName;
    // finished is emitted on the worker; this object lives on the event thread,
    // so the lambda runs there.
    connect(thread, &QThread::finished, this, [this, thread, typeName, outcome, reason] {
        if (threads_.value(typeName) != thread)
            return; // waitForAll has taken it already
        threads_.remove(typeName);
        thread->deleteLater();
        emit finished(typeName, *outcome, reason);
        const auto next = waiting_.constFind(typeName);
        if (next != waiting_.constEnd() && !running(typeName)) {
            const Waiting w = *next;
            waiting_.erase(next);
            launch(w.request, w.reason);
        }
    });
    thread->start(QThread::LowPriority);
}

void SyncCenter::waitForAll() {
    waiting_.clear();
    // A sync waiting on a silent server would hold the program's end for minutes.
    closing_->store(true);
    for (QThread* t : std::as_const(threads_))
        t->wait();
    // The queued ends are dropped: nobody is left to be told.
    const auto threads = threads_;
    threads_.clear();
    for (QThread* t : threads)
        delete t;
}

} // namespace rupa
