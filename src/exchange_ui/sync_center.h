#pragma once
// Runs the syncs of the program's schedule data types with their servers:
// each on a worker thread of its own, one at a time per data type, never on
// the event thread. A request while that type's sync runs is remembered and
// runs once after it. The outcome comes back on the event thread, where the
// caller reads the data file again and tells the user.
#include "exchange/caldav_sync.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QThread;

namespace rupa {

// Why a sync runs: the user asked (everything is told), or the clock or a
// save started it (an error is told once, not at every try).
enum class SyncReason { User, Clock, AfterSave };

class SyncCenter : public QObject {
    Q_OBJECT
public:
    // The blocking work of one sync, run on the worker thread.
    using Work = std::function<exchange::SyncOutcome(const exchange::SyncRequest&)>;
    // work: nullptr for the real sync (the password read from its store, then syncDataType).
    explicit SyncCenter(Work work = nullptr, QObject* parent = nullptr);
    ~SyncCenter() override; // waits for the syncs still running

    // Starts a sync of the request's data type, or remembers it when one runs.
    void start(const exchange::SyncRequest& request, SyncReason reason);
    bool running(const QString& typeName) const;
    bool idle() const { return threads_.isEmpty(); }
    // Stops the syncs still running at their next wait on the server and waits
    // for them (the program's end).
    void waitForAll();

    // The work the program does: the password from the secret store, then one sync.
    static exchange::SyncOutcome syncWithStoredPassword(const exchange::SyncRequest& request);

signals:
    void finished(const QString& typeName, const exchange::SyncOutcome& outcome, rupa::SyncReason reason);

private:
    void launch(const exchange::SyncRequest& request, SyncReason reason);

    bool storedPasswords_ = false; // the real sync: passwords from the store, read before the worker starts
    Work work_;
    QHash<QString, QThread*> threads_;
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
    struct Waiting {
        exchange::SyncRequest request;
        SyncReason reason;
    };
    QHash<QString, Waiting> waiting_;
};

} // namespace rupa

Q_DECLARE_METATYPE(rupa::exchange::SyncOutcome)
Q_DECLARE_METATYPE(rupa::SyncReason)
