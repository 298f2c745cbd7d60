/*
 * Speaks CalDAV through http_. Each request body is literal XML, sent as PROPFIND, REPORT, PUT or
 * DELETE, and every multistatus answer goes through parseMultistatus, which gives one DavEntry per
 * response that has an href. findCalendar walks from a given address to a single calendar. listAll
 * and changesSince report the hrefs and etags on the server, with changesSince falling back to
 * listAll when the sync report or its token cannot be used. fetch gets event data in batches, and
 * put and remove write on the condition of the etags they are given.
 */
#include "exchange/caldav_client.h"

#include <QXmlStreamReader>

namespace rupa::exchange {

namespace {

// Elements are matched by namespace URI, so whatever prefixes the server chooses do not matter.
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

// A multiget names at most this many events, so that no answer nears the size cap.
constexpr size_t kFetchBatch = 200;

// Takes the second word of a status line; for example, "HTTP/1.1 404 Not Found" gives 404. A line
// with fewer than two words, or a non-numeric second word, gives 0.
int statusOf(const QString& line) {
    // "HTTP/1.1 404 Not Found"
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// Turns &, <, > and quotes into entities, so a token or path stays character data in the XML body.
QByteArray escaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

const QByteArray kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

} // namespace

// Reads the answer as a stream. Each propstat's properties are gathered apart and merged into the
// response's entry only when that propstat's status is 2xx. Hrefs inside current-user-principal or
// calendar-home-set go to those fields; the first other href becomes the entry's href.
Multistatus parseMultistatus(const QByteArray& xml) {
    Multistatus out;
    QXmlStreamReader x(xml);
    DavEntry entry;
    bool inResponse = false;
    bool inPropstat = false;
    bool inPrincipal = false, inHome = false;
    DavEntry propstatValues; // the properties of one propstat, kept when its status is 2xx
    int propstatStatus = 0;
    bool sawMultistatus = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto ns = x.namespaceUri();
            const auto name = x.name();
            if (ns == kDav && name == QLatin1String("multistatus")) {
                sawMultistatus = true;
            } else if (ns == kDav && name == QLatin1String("response")) {
                inResponse = true;
                entry = DavEntry{};
            } else if (!inResponse && ns == kDav && name == QLatin1String("sync-token")) {
                out.syncToken = x.readElementText().trimmed();
            } else if (inResponse && ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = true;
                propstatValues = DavEntry{};
                propstatStatus = 0;
            } else if (inResponse && ns == kDav && name == QLatin1String("href")) {
                const QString href = x.readElementText().trimmed();
                // inPrincipal and inHome are set only inside a propstat, so these hrefs are held
                // until that propstat's status is known.
                if (inPrincipal)
                    propstatValues.principal = QUrl::fromPercentEncoding(href.toUtf8());
                else if (inHome)
                    propstatValues.calendarHome = QUrl::fromPercentEncoding(href.toUtf8());
                else if (entry.href.isEmpty())
                    entry.href = QUrl::fromPercentEncoding(href.toUtf8());
            } else if (inResponse && ns == kDav && name == QLatin1String("status")) {
                // A status inside a propstat judges that propstat. A status directly in the
                // response, such as 404 for a deleted member, becomes the entry's own status.
                const int s = statusOf(x.readElementText());
                if (inPropstat)
                    propstatStatus = s;
                else
                    entry.status = s;
            } else if (inPropstat && ns == kDav && name == QLatin1String("getetag")) {
                propstatValues.etag = x.readElementText().trimmed().toUtf8();
            } else if (inPropstat && ns == kCalDav && name == QLatin1String("calendar-data")) {
                propstatValues.calendarData = x.readElementText().toUtf8();
            } else if (inPropstat && ns == kDav && name == QLatin1String("displayname")) {
                propstatValues.displayName = x.readElementText().trimmed();
            } else if (inPropstat && ns == kDav && name == QLatin1String("collection")) {
                propstatValues.isCollection = true;
            } else if (inPropstat && ns == kCalDav && name == QLatin1String("calendar")) {
                propstatValues.isCalendar = true;
            } else if (inPropstat && ns == kDav && name == QLatin1String("current-user-principal")) {
                inPrincipal = true;
            } else if (inPropstat && ns == kCalDav && name == QLatin1String("calendar-home-set")) {
                inHome = true;
            }
        } else if (x.isEndElement()) {
            const auto ns = x.namespaceUri();
            const auto name = x.name();
            if (ns == kDav && name == QLatin1String("current-user-principal")) {
                inPrincipal = false;
            } else if (ns == kCalDav && name == QLatin1String("calendar-home-set")) {
                inHome = false;
            } else if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = false;
                if (propstatStatus >= 200 && propstatStatus < 300) {
                    // A status already set is kept; otherwise the first 2xx propstat supplies it.
                    entry.status = entry.status ? entry.status : propstatStatus;
                    if (!propstatValues.etag.isEmpty())
                        entry.etag = propstatValues.etag;
                    if (!propstatValues.calendarData.isEmpty())
                        entry.calendarData = propstatValues.calendarData;
                    if (!propstatValues.displayName.isEmpty())
                        entry.displayName = propstatValues.displayName;
                    if (!propstatValues.principal.isEmpty())
                        entry.principal = propstatValues.principal;
                    if (!propstatValues.calendarHome.isEmpty())
                        entry.calendarHome = propstatValues.calendarHome;
                    // The resource-type flags are ORed, so either propstat may mark the entry a
                    // calendar or collection.
                    entry.isCalendar = entry.isCalendar || propstatValues.isCalendar;
                    entry.isCollection = entry.isCollection || propstatValues.isCollection;
                } else if (entry.status == 0) {
                    entry.status = propstatStatus;
                }
            } else if (ns == kDav && name == QLatin1String("response")) {
                inResponse = false;
                // A response without an href is dropped.
                if (!entry.href.isEmpty())
                    out.entries.push_back(std::move(entry));
            }
        }
    }
    // Entries read before a parse error are still returned with the error, and error is set only
    // when something is wrong.
    if (x.hasError())
        out.error = QStringLiteral("the server's answer is not readable XML (%1)").arg(x.errorString());
    else if (!sawMultistatus)
        out.error = QStringLiteral("the server's answer is not a WebDAV multistatus");
    return out;
}

// When ok() holds, the text is describeStatus of the HTTP status; otherwise it is the request's
// own error.
QString requestError(const DavResponse& r) {
    return r.ok() ? describeStatus(r.status) : r.error;
}

CalDavClient::CalDavClient(const QString& user, const QString& password, int timeoutMs)
    : http_(user, password, timeoutMs) {}

// Relative and absolute hrefs both resolve against base, and TolerantMode accepts unencoded
// characters in them.
QUrl CalDavClient::resolve(const QUrl& base, const QString& href) const {
    return base.resolved(QUrl(href, QUrl::TolerantMode));
}

// Each step asks the address at Depth 0. A calendar is the answer. A calendar home is listed at
// Depth 1 and must hold exactly one calendar. Failing both, the principal becomes the next
// address, so a server root usually leads to its principal and then to its home within three
// steps.
std::optional<QUrl> CalDavClient::findCalendar(const QUrl& url, QString* error, QString* displayName) {
    const QByteArray props = kXmlHead +
                             "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\">"
                             "<d:prop><d:resourcetype/><d:displayname/><d:current-user-principal/>"
                             "<c:calendar-home-set/></d:prop></d:propfind>";
    QUrl at = url;
    // A calendar, else the user's principal, else its calendar home: a bounded walk.
    for (int step = 0; step < 3; ++step) {
        const DavResponse r = http_.send("PROPFIND", at, props, {{"Depth", "0"}});
        // A 2xx answer other than 207 means the address answered but not as WebDAV.
        if (!r.ok() || r.status != 207) {
            *error = r.ok() && r.status / 100 == 2 ? QStringLiteral("the server does not speak CalDAV")
                                                   : requestError(r);
            return std::nullopt;
        }
        const Multistatus m = parseMultistatus(r.body);
        if (!m.error.isEmpty() || m.entries.empty()) {
            *error = m.error.isEmpty() ? QStringLiteral("the server does not speak CalDAV") : m.error;
            return std::nullopt;
        }
        // At Depth 0 the first entry is the asked resource itself.
        const DavEntry& e = m.entries.front();
        if (e.isCalendar) {
            if (displayName)
                *displayName = e.displayName;
            return at;
        }
        if (!e.calendarHome.isEmpty()) {
            // The home's calendars: one is taken; several need the address of one.
            const QByteArray list = kXmlHead + "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/>"
                                               "<d:displayname/></d:prop></d:propfind>";
            const QUrl home = resolve(at, e.calendarHome);
            const DavResponse h = http_.send("PROPFIND", home, list, {{"Depth", "1"}});
            if (!h.ok() || h.status != 207) {
                *error = requestError(h);
                return std::nullopt;
            }
            const Multistatus hm = parseMultistatus(h.body);
            std::vector<const DavEntry*> calendars;
            for (const DavEntry& c : hm.entries) {
                if (c.isCalendar)
                    calendars.push_back(&c);
            }
            if (calendars.size() != 1) {
                *error =
                    calendars.empty()
                        ? QStringLiteral("the user has no calendar on the server")
                        : QStringLiteral("the user has %1 calendars on the server; give the address of one")
                              .arg(calendars.size());
                return std::nullopt;
            }
            if (displayName)
                *displayName = calendars.front()->displayName;
            // The calendar's href is resolved against the home, not the starting address.
            return resolve(home, calendars.front()->href);
        }
        // A missing principal, or one resolving to the same address, would repeat this step
        // without progress, so the walk stops.
        if (e.principal.isEmpty() || resolve(at, e.principal) == at) {
            *error = QStringLiteral("the address is not a calendar");
            return std::nullopt;
        }
        at = resolve(at, e.principal);
    }
    *error = QStringLiteral("the address is not a calendar");
    return std::nullopt;
}

ServerListing CalDavClient::listAll(const QUrl& calendar) {
    ServerListing out;
    out.complete = true;
    const QByteArray body = kXmlHead + "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/>"
                                       "<d:sync-token/></d:prop></d:propfind>";
    const DavResponse r = http_.send("PROPFIND", calendar, body, {{"Depth", "1"}});
    if (!r.ok() || r.status != 207) {
        out.error = requestError(r);
        return out;
    }
    const Multistatus m = parseMultistatus(r.body);
    if (!m.error.isEmpty()) {
        out.error = m.error;
        return out;
    }
    // A Depth 1 listing includes the calendar itself, found here by path and skipped along with
    // subcollections and entries without an etag.
    const QString self = calendar.path();
    for (const DavEntry& e : m.entries) {
        if (e.isCollection || e.etag.isEmpty() || resolve(calendar, e.href).path() == self)
            continue;
        out.items.insert(e.href, e.etag);
    }
    return out;
}

ServerListing CalDavClient::changesSince(const QUrl& calendar, const QString& token) {
    const QByteArray body = kXmlHead + "<d:sync-collection xmlns:d=\"DAV:\"><d:sync-token>" + escaped(token) +
                            "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/></d:prop>"
                            "</d:sync-collection>";
    const DavResponse r = http_.send("REPORT", calendar, body, {{"Depth", "1"}});
    if (!r.ok())
        return ServerListing{false, {}, {}, {}, r.error};
    // Failed sign-in, a missing calendar and server errors are reported, not retried.
    if (r.status == 401 || r.status == 404 || r.status >= 500)
        return ServerListing{false, {}, {}, {}, describeStatus(r.status)};
    if (r.status != 207) {
        // A refused token (403/409 valid-sync-token) starts over with none;
        // a server without the report is listed whole.
        if (!token.isEmpty() && (r.status == 403 || r.status == 409))
            return changesSince(calendar, QString());
        return listAll(calendar);
    }
    const Multistatus m = parseMultistatus(r.body);
    if (!m.error.isEmpty())
        return ServerListing{false, {}, {}, {}, m.error};
    // An answer without a new token cannot seed the next sync, so the whole calendar is listed
    // instead.
    if (m.syncToken.isEmpty())
        return listAll(calendar);
    ServerListing out;
    // Only a sync from no token lists every event; with a token the answer holds just the changes.
    out.complete = token.isEmpty();
    out.token = m.syncToken;
    const QString self = calendar.path();
    for (const DavEntry& e : m.entries) {
        if (resolve(calendar, e.href).path() == self || e.isCollection)
            continue;
        // A member answered with 404 was deleted since the token.
        if (e.status == 404)
            out.deleted.push_back(e.href);
        else if (!e.etag.isEmpty())
            out.items.insert(e.href, e.etag);
    }
    return out;
}

QString CalDavClient::fetch(const QUrl& calendar, const std::vector<QString>& hrefs,
                            QHash<QString, Fetched>& out) {
    // For example, 450 hrefs go out as three requests of 200, 200 and 50.
    for (size_t from = 0; from < hrefs.size(); from += kFetchBatch) {
        QByteArray body = kXmlHead + "<c:calendar-multiget xmlns:d=\"DAV:\" "
                                     "xmlns:c=\"urn:ietf:params:xml:ns:caldav\"><d:prop><d:getetag/>"
                                     "<c:calendar-data/></d:prop>";
        for (size_t i = from; i < std::min(hrefs.size(), from + kFetchBatch); ++i)
            body += "<d:href>" + escaped(resolve(calendar, hrefs[i]).path(QUrl::FullyEncoded)) + "</d:href>";
        body += "</c:calendar-multiget>";
        const DavResponse r = http_.send("REPORT", calendar, body, {{"Depth", "1"}});
        // A failing batch ends the fetch; out keeps what earlier batches already added.
        if (!r.ok() || r.status != 207)
            return requestError(r);
        const Multistatus m = parseMultistatus(r.body);
        if (!m.error.isEmpty())
            return m.error;
        for (const DavEntry& e : m.entries) {
            // Entries are keyed by the href as the parser decoded it. Only 2xx entries with event
            // data are kept, so missing events are simply absent from out.
            if (e.status >= 200 && e.status < 300 && !e.calendarData.isEmpty())
                out.insert(e.href, Fetched{e.etag, e.calendarData});
        }
    }
    return {};
}

DavResponse CalDavClient::put(const QUrl& calendar, const QString& href, const QByteArray& ics,
                              const QByteArray& etag) {
    DavHttp::Headers headers{{"Content-Type", "text/calendar; charset=utf-8"}};
    // With no etag, If-None-Match: * lets the PUT create the event only if none exists. With an
    // etag, If-Match lets it replace only that version.
    if (etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        headers.append(qMakePair(QByteArray("If-Match"), etag));
    return http_.send("PUT", resolve(calendar, href), ics, headers);
}

DavResponse CalDavClient::remove(const QUrl& calendar, const QString& href, const QByteArray& etag) {
    DavHttp::Headers headers;
    // Without an etag the DELETE is unconditional.
    if (!etag.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), etag));
    return http_.send("DELETE", resolve(calendar, href), {}, headers);
}

} // namespace rupa::exchange
