#pragma once
// The CalDAV requests a sync makes, over DavHttp: find the calendar, list
// what changed (sync-collection with a token, else every ETag), fetch
// events, write and delete them with their ETags as preconditions.
#include "exchange/caldav_http.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace rupa::exchange {

// One <response> of a multistatus answer.
struct DavEntry {
    QString href;   // the path as the server wrote it, decoded
    int status = 0; // of the response or of its found properties
    QByteArray etag;
    QByteArray calendarData;
    bool isCalendar = false;
    bool isCollection = false;
    QString displayName;
    QString principal;    // current-user-principal href
    QString calendarHome; // calendar-home-set href
};
struct Multistatus {
    std::vector<DavEntry> entries;
    QString syncToken;
    QString error; // the XML could not be read
};
Multistatus parseMultistatus(const QByteArray& xml);

// What changed on the server since a token (or everything, when complete).
struct ServerListing {
    bool complete = false;            // every item is listed (no token, or the token was refused)
    QHash<QString, QByteArray> items; // href → ETag: changed or new (all, when complete)
    std::vector<QString> deleted;     // hrefs gone since the token
    QString token;                    // the new token; empty when the server gives none
    QString error;
};

class CalDavClient {
public:
    CalDavClient(const QString& user, const QString& password, int timeoutMs);

    // Finds the calendar collection at or under url. Error text in *error.
    std::optional<QUrl> findCalendar(const QUrl& url, QString* error, QString* displayName = nullptr);
    ServerListing changesSince(const QUrl& calendar, const QString& token);
    // The events of hrefs (calendar-multiget in batches): href → (ETag, data).
    // Missing ones are left out. Error text on failure.
    struct Fetched {
        QByteArray etag;
        QByteArray data;
    };
    QString fetch(const QUrl& calendar, const std::vector<QString>& hrefs, QHash<QString, Fetched>& out);
    // PUT: etag empty → only when nothing is there (If-None-Match: *), else If-Match.
    DavResponse put(const QUrl& calendar, const QString& href, const QByteArray& ics, const QByteArray& etag);
    DavResponse remove(const QUrl& calendar, const QString& href, const QByteArray& etag);
    int requests() const { return http_.requests(); }
    void setCancel(std::shared_ptr<const std::atomic<bool>> cancel) { http_.setCancel(std::move(cancel)); }
    int lastStatus() const { return http_.lastStatus(); }

private:
    QUrl resolve(const QUrl& base, const QString& href) const;
    ServerListing listAll(const QUrl& calendar);
    DavHttp http_;
};

// The error sentence for a failed request.
QString requestError(const DavResponse& r);

} // namespace rupa::exchange
