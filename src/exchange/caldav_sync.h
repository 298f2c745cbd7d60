#pragma once
// Two-way sync of one schedule data type with a calendar on a CalDAV server
// (RFC 4791, changes by sync token, RFC 6578, else by ETags). Everything here
// is Qt Core and Qt Network only: the calls block, make their own network
// access and event loop, and may run on a worker thread; none touches a window.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace rupa::exchange {

// The server of one data type, kept in the settings store (a section of its
// own per data type name), shared by the program and rupa-cli. The password
// is never kept here.
struct CalDavAccount {
    QString url;             // the calendar collection, or a server address to discover it from
    QString user;            // the user name the server knows
    int intervalMinutes = 0; // sync every N minutes; 0: not by time
    bool afterSave = false;  // sync after each save of the data file
    bool operator==(const CalDavAccount&) const = default;
};

std::optional<CalDavAccount> loadCalDavAccount(const QString& typeName);
bool saveCalDavAccount(const QString& typeName, const CalDavAccount& account);
bool removeCalDavAccount(const QString& typeName);

// The password: the desktop's secret store when there is one, else a file
// readable by the user alone. Never on a command line, in the settings store
// or in a log.
struct CalDavPasswordResult {
    QString password;
    QString error; // why none could be read (empty when found, or when simply none is stored)
    bool found = false;
};
// Stores the password; returns empty, or the text saying why it could not be kept.
QString storeCalDavPassword(const QString& typeName, const QString& user, const QString& password);
CalDavPasswordResult readCalDavPassword(const QString& typeName, const QString& user);
// Forgets the stored password (both stores); returns empty or why not.
QString removeCalDavPassword(const QString& typeName, const QString& user);
// Reads a password file: refused (error set) when its group or others may read it.
CalDavPasswordResult readPasswordFile(const QString& path);

// What a connection test found.
struct CalDavProbe {
    bool ok = false;
    QString message;      // the outcome in one line, for the user (also when ok)
    QString calendarUrl;  // the calendar collection found
    QString calendarName; // its display name, when the server gives one
    int httpStatus = 0;   // the last HTTP status seen; 0: none (no connection, TLS, timeout)
};
// Blocking; safe to call on a worker thread.
CalDavProbe testCalDavConnection(const CalDavAccount& account, const QString& password);

struct SyncRequest {
    QString typeName;     // the data type name (DATACLASS::SymbolName)
    QString dataFilePath; // the data file as the data layer resolves it (FileLocate + Filename)
    // The folder a relative dataFilePath is under (ends with "/"); may be empty.
    // The sync state is kept beside the data file.
    QString listFolder;
    CalDavAccount account;
    QString password;
    // Silence allowed per request: a large calendar on a small server can take
    // a minute to list the first time (10,000 events on radicale: over 30 s).
    int timeoutMs = 90000;
    // Set by the program when it closes: the sync stops at its next wait on the
    // server, as if the server had gone away (nothing half-written here).
    std::shared_ptr<const std::atomic<bool>> cancel;
};

struct SyncConflict {
    QString summary; // the event's first line
    QString detail;  // what was done: both versions kept, the server's as a marked copy
};

struct SyncOutcome {
    bool converged = false; // both sides hold the same items now
    QString error;          // empty on success; else why the sync stopped (nothing half done is left)
    int received = 0;       // items added or changed here from the server
    int sent = 0;           // items added or changed on the server
    int deletedHere = 0;    // items deleted here because the server deleted them
    int deletedThere = 0;   // items deleted on the server because they were deleted here
    std::vector<SyncConflict> conflicts;
    bool localRewritten = false; // the data file was written: read it again (change detection)
    int requests = 0;            // HTTP requests made
    QStringList notes;           // other things worth telling (items kept one-sided and why)
    bool ok() const { return error.isEmpty(); }
};

// Blocking: one sync of one data type. Takes the data file's lock for a local
// write, refuses while the program is saving, makes a backup generation first.
SyncOutcome syncDataType(const SyncRequest& request);

} // namespace rupa::exchange
