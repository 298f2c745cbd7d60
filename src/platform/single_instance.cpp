#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

namespace rupa::platform {

QString canonicalPathOf(const QString& path) {
    QString existing = QDir::fromNativeSeparators(
        QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QStringList missing;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        const QString parent = info.path();
        if (parent == existing)
            break; // nothing above exists (a path that names no disk)
        missing.prepend(info.fileName());
        existing = parent;
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    const QString base = resolved.isEmpty() ? existing : resolved;
    return QDir::cleanPath(missing.isEmpty() ? base
                                             : base + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

SingleInstance::SingleInstance(const QString& name, const QString& lockFolder) {
    QString dir = lockFolder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // "cfg/", "cfg/./" and a linked "cfg" are one user's settings: they must
    // share one lock, or a second copy would run on the same data.
    const QByteArray hash =
        QCryptographicHash::hash(canonicalPathOf(name).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    path_ = dir + QStringLiteral("/rupa-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::socketPath() const {
    QString socket = path_;
    socket.chop(int(qstrlen(".lock")));
    return socket + QStringLiteral(".sock");
}

bool SingleInstance::acquire() {
    if (lock_ && lock_->isLocked())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // a crashed copy's lock is noticed through its dead pid
    return lock_->tryLock(0);
}

void SingleInstance::release() {
    onShow_ = nullptr;
    if (server_)
        server_->close(); // also removes the socket file
    server_.reset();
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

namespace {
// A request is one short word: anything longer is cut off, and a peer that
// keeps the connection open without finishing is dropped.
constexpr qsizetype kMaxRequestBytes = 16;
constexpr int kRequestTimeoutMs = 2000;
} // namespace

bool SingleInstance::listen(std::function<void()> onShow) {
    if (!lock_ || !lock_->isLocked())
        return false;
    onShow_ = std::move(onShow);
    if (server_ && server_->isListening())
        return true;
    // Holding the lock, nobody else can be listening: what is there is stale.
    QLocalServer::removeServer(socketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(4);
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(server_.get());
            socket->setReadBufferSize(kMaxRequestBytes + 1);
            const auto request = std::make_shared<QByteArray>();
            const auto take = [socket, request] {
                if (!socket->isOpen() || request->size() > kMaxRequestBytes)
                    return; // already refused
                request->append(socket->read(kMaxRequestBytes + 1 - request->size()));
                if (request->size() > kMaxRequestBytes)
                    socket->abort();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, take);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket, request, take] {
                take();
                const bool show = *request == kShowRequest;
                socket->deleteLater();
                if (show && onShow_)
                    onShow_();
            });
            QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
            take();
        }
    });
    if (!server_->listen(socketPath())) {
        server_.reset();
        return false;
    }
    return true;
}

bool SingleInstance::askRunningCopyToShow(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

} // namespace rupa::platform
