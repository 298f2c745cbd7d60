#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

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

bool SingleInstance::acquire() {
    if (lock_ && lock_->isLocked())
        return true;
    lock_ = std::make_unique<QLockFile>(path_);
    lock_->setStaleLockTime(0); // a crashed copy's lock is noticed through its dead pid
    return lock_->tryLock(0);
}

void SingleInstance::release() {
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

} // namespace rupa::platform
