#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace rupa::platform {

SingleInstance::SingleInstance(const QString& name) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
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
