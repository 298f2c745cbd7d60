#pragma once
// A blocking WebDAV/CalDAV conversation with one server: each request waits
// in a local event loop, so it runs on whatever thread calls it (a worker
// thread of the program, or rupa-cli's main thread). TLS certificates are
// always checked; plain http is allowed to the loopback address only. A
// response larger than the cap, one that takes longer than the timeout, and
// one whose connection closed before its body ended are errors.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>

class QNetworkAccessManager;

namespace rupa::exchange {

inline constexpr qint64 kMaxDavResponseBytes = 8 * 1024 * 1024;

struct DavResponse {
    int status = 0; // HTTP status; 0 when no answer came
    QString error;  // empty when an answer came whole (whatever its status)
    QByteArray body;
    QByteArray etag; // the ETag header, when given
    QByteArray contentType;
    bool ok() const { return error.isEmpty(); }
    bool success() const { return ok() && status >= 200 && status < 300; }
};

// Why an address cannot be used: not http(s), no host, or plain http to
// anything but the loopback address. Empty when it can.
QString refusedAddress(const QUrl& url);

class DavHttp {
public:
    DavHttp(const QString& user, const QString& password, int timeoutMs);
    ~DavHttp();
    DavHttp(const DavHttp&) = delete;
    DavHttp& operator=(const DavHttp&) = delete;

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    DavResponse send(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                     const Headers& headers = {});
    int requests() const { return requests_; }
    // A flag that, once set, ends the request under way and refuses the next ones.
    void setCancel(std::shared_ptr<const std::atomic<bool>> cancel) { cancel_ = std::move(cancel); }
    int lastStatus() const { return lastStatus_; } // of the last answer; 0 when none came

private:
    std::unique_ptr<QNetworkAccessManager> nam_;
    QByteArray authorization_;
    int timeoutMs_;
    int requests_ = 0;
    int lastStatus_ = 0;
    std::shared_ptr<const std::atomic<bool>> cancel_;
};

// The sentence for a status a server answered with.
QString describeStatus(int status);

} // namespace rupa::exchange
