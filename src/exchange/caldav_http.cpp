/*
 * Sends one HTTP request to a CalDAV server and blocks until it ends. send first checks the
 * address and the cancel flag, then builds the request with the stored Basic credentials and the
 * caller's headers. It runs a local event loop until the reply finishes or is aborted by the size
 * cap, the overall timer or the cancel poll. It then turns the reply's state into at most one
 * error sentence, in a fixed order of precedence. The request count and last status carry over
 * between calls on one DavHttp.
 */
#include "exchange/caldav_http.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

namespace rupa::exchange {

QString refusedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the server address is not a valid address");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme != QLatin1String("http"))
        return QStringLiteral("the server address must start with https://");
    const QString host = url.host();
    const QHostAddress address(host);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        (!address.isNull() && address.isLoopback()))
        return {};
    return QStringLiteral("a plain http:// address is only allowed for this computer (127.0.0.1, ::1, "
                          "localhost); use https:// so the password and the calendar travel encrypted");
}

QString describeStatus(int status) {
    switch (status) {
    case 401:
        return QStringLiteral("the server refused the user name or password (401)");
    case 403:
        return QStringLiteral("the server does not allow this user to do that (403)");
    case 404:
        return QStringLiteral("no calendar at that address (404)");
    case 405:
        return QStringLiteral("the address does not take calendar requests (405)");
    case 507:
        return QStringLiteral("the server has no room left (507)");
    default:
        break;
    }
    // Statuses without a sentence of their own fall back by range: 502 gives "the server failed
    // (502)", and 409 or 200 gives "the server answered …".
    if (status >= 500)
        return QStringLiteral("the server failed (%1)").arg(status);
    return QStringLiteral("the server answered %1").arg(status);
}

DavHttp::DavHttp(const QString& user, const QString& password, int timeoutMs)
    : nam_(std::make_unique<QNetworkAccessManager>()), timeoutMs_(timeoutMs) {
    // The password travels in a header of every request: never to another server.
    nam_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    nam_->setStrictTransportSecurityEnabled(true);
    // The credentials are encoded once and reused on every send; with an empty user no
    // Authorization header is sent, whatever the password.
    if (!user.isEmpty())
        authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

DavHttp::~DavHttp() = default;

DavResponse DavHttp::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                          const Headers& headers) {
    DavResponse r;
    // A refused address or an already set cancel flag returns before the counter rises, so
    // requests() counts only requests that were started.
    if (const QString refused = refusedAddress(url); !refused.isEmpty()) {
        r.error = refused;
        return r;
    }
    if (cancel_ && cancel_->load()) {
        r.error = QStringLiteral("the sync was stopped");
        return r;
    }
    ++requests_;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    if (!authorization_.isEmpty())
        request.setRawHeader("Authorization", authorization_);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // A Content-Type given by the caller wins; the XML default applies only when there is a body.
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    // The password goes with the first request; nothing may ask Qt to prompt.
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    // The buffer must outlive the reply, which holds it as its upload device; the reply is deleted
    // before this local goes out of scope.
    QBuffer upload;
    upload.setData(body);
    upload.open(QIODevice::ReadOnly);
    QNetworkReply* reply = nam_->sendCustomRequest(request, method, &upload);
    QEventLoop loop;
    QByteArray received;
    bool tooLarge = false;
    QList<QSslError> sslErrors;
    // Errors are only recorded and never ignored, so a bad certificate makes the handshake fail
    // and the reply end with an error.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&](const QList<QSslError>& errors) { sslErrors = errors; });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        received += reply->readAll();
        // The guard makes the abort happen once, when the body first passes the 8 MiB cap.
        if (received.size() > kMaxDavResponseBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout covers a stalled transfer; this one a server that
    // keeps trickling bytes for ever.
    QTimer overall;
    overall.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&overall, &QTimer::timeout, reply, [&] {
        timedOut = true;
        reply->abort();
    });
    // The overall limit is four transfer timeouts: 15000 ms gives 60 s.
    overall.start(timeoutMs_ * 4);
    QTimer stopWatch;
    bool stopped = false;
    if (cancel_) {
        QObject::connect(&stopWatch, &QTimer::timeout, reply, [&] {
            if (cancel_->load() && !stopped) {
                stopped = true;
                reply->abort();
            }
        });
        // An atomic flag emits no signal, so it is polled every 100 ms.
        stopWatch.start(100);
    }
    // A reply that is already finished has emitted finished before the connection existed, so exec
    // would never be quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!tooLarge && reply->isOpen())
        received += reply->readAll();

    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    // All three aborts leave OperationCanceledError, so the flags are checked first to give each
    // abort its own sentence. A cancel with status 0 and no flag set counts as a timeout.
    if (stopped) {
        r.error = QStringLiteral("the sync was stopped");
    } else if (tooLarge) {
        r.error = QStringLiteral("the server's answer is larger than %1 MB; it was not read")
                      .arg(kMaxDavResponseBytes / (1024 * 1024));
    } else if (timedOut || error == QNetworkReply::TimeoutError ||
               (error == QNetworkReply::OperationCanceledError && r.status == 0)) {
        r.error = QStringLiteral("the server did not answer in time");
    } else if (!sslErrors.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
        r.error = QStringLiteral("the server's certificate could not be trusted: ") +
                  (sslErrors.isEmpty() ? reply->errorString() : sslErrors.first().errorString());
    } else if (error == QNetworkReply::RemoteHostClosedError ||
               error == QNetworkReply::ProxyConnectionClosedError) {
        r.error = QStringLiteral("the server closed the connection before its answer was complete");
    } else if (error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::HostNotFoundError ||
               error == QNetworkReply::NetworkSessionFailedError ||
               error == QNetworkReply::UnknownNetworkError ||
               (r.status == 0 && error != QNetworkReply::NoError)) {
        r.error = QStringLiteral("no connection to the server: ") + reply->errorString();
    } else if (r.status == 0) {
        r.error = QStringLiteral("the server gave no HTTP answer");
    }
    // An answer whose body is shorter than its announced length was cut off.
    if (r.error.isEmpty()) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A HEAD answer announces a length without a body, so it is excluded. An announced 1000
        // bytes with 600 received is an error.
        if (length.isValid() && length.toLongLong() > received.size() && method != "HEAD")
            r.error = QStringLiteral("the server closed the connection before its answer was complete");
    }
    lastStatus_ = r.status;
    r.etag = reply->rawHeader("ETag");
    r.contentType = reply->rawHeader("Content-Type");
    // The ETag and Content-Type are kept even on error; the body is kept only for a whole answer.
    if (r.error.isEmpty())
        r.body = std::move(received);
    delete reply; // now, so that a worker thread leaves nothing behind for a loop it may never run
    return r;
}

} // namespace rupa::exchange
