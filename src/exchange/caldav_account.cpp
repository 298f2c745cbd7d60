// The server of a data type in the settings store, and its password in the
// desktop's secret store or, where there is none, in a file only the user
// may read.
#include "app/settings_store.h"
#include "exchange/caldav_sync.h"
#include "platform/file_io.h"
#include "platform/settings_backend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>

namespace rupa::exchange {

namespace {

const QString kKeychainService = QStringLiteral("Rupa CalDAV");

QString sectionOf(const QString& typeName) {
    return QStringLiteral("CalDAV\\") + typeName;
}

QString secretKey(const QString& typeName, const QString& user) {
    return typeName + QLatin1Char('\x1f') + user;
}

// Beside the settings store, in a folder only the user may enter; the file
// name is a hash, so no name from outside becomes a path.
QString passwordFilePath(const QString& typeName, const QString& user) {
    const QString folder =
        QFileInfo(platform::settingsBackend().filePath()).path() + QStringLiteral("/caldav");
    const QByteArray name =
        QCryptographicHash::hash(secretKey(typeName, user).toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QLatin1Char('/') + QString::fromLatin1(name.left(32)) + QStringLiteral(".password");
}

// Runs a keychain job to its end on this thread. Empty, or the store's error.
// The keychain library queues every job through one object of its own that is
// not made for threads: a job started on a worker beside one on the event
// thread corrupts that queue and brings the program down. So the store is
// asked on the application's own thread only; callers on a worker read the
// password before they start it.
QString runJob(QKeychain::Job& job) {
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        return QStringLiteral(
            "the desktop's password store can only be asked from the program's main thread");
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

bool keychainWanted() {
    // No session bus: no secret service to ask (and nothing to wait for).
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           qEnvironmentVariable("RUPA_SECRET_STORE") != QLatin1String("file");
}

} // namespace

std::optional<CalDavAccount> loadCalDavAccount(const QString& typeName) {
    const QString section = sectionOf(typeName);
    const QString url = GetSetting(kAppKey, section, QStringLiteral("Url"));
    if (url.isEmpty())
        return std::nullopt;
    CalDavAccount a;
    a.url = url;
    a.user = GetSetting(kAppKey, section, QStringLiteral("User"));
    a.intervalMinutes =
        qMax(0, GetSetting(kAppKey, section, QStringLiteral("Interval"), QStringLiteral("0")).toInt());
    a.afterSave = GetSetting(kAppKey, section, QStringLiteral("AfterSave")) == QLatin1String("1");
    return a;
}

bool saveCalDavAccount(const QString& typeName, const CalDavAccount& account) {
    const QString section = sectionOf(typeName);
    return SaveSetting(kAppKey, section, QStringLiteral("Url"), account.url) &&
           SaveSetting(kAppKey, section, QStringLiteral("User"), account.user) &&
           SaveSetting(kAppKey, section, QStringLiteral("Interval"),
                       QString::number(account.intervalMinutes)) &&
           SaveSetting(kAppKey, section, QStringLiteral("AfterSave"),
                       account.afterSave ? QStringLiteral("1") : QStringLiteral("0"));
}

bool removeCalDavAccount(const QString& typeName) {
    return DeleteSection(kAppKey, sectionOf(typeName));
}

CalDavPasswordResult readPasswordFile(const QString& path) {
    CalDavPasswordResult r;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        r.error = QStringLiteral("%1: no such password file").arg(path);
        return r;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        r.error = QStringLiteral("%1: others may read this password file; allow only its owner (chmod 600)")
                      .arg(path);
        return r;
    }
    QByteArray bytes;
    const platform::FileIoResult read = platform::readFileBytes(path, &bytes, 64 * 1024);
    if (!read.ok()) {
        r.error = QStringLiteral("%1: %2").arg(path, read.description);
        return r;
    }
    // The first line; a line end after it is what an editor leaves.
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = end < 0 ? bytes : bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    r.password = QString::fromUtf8(line);
    r.found = true;
    return r;
}

QString storeCalDavPassword(const QString& typeName, const QString& user, const QString& password) {
    if (keychainWanted()) {
        QKeychain::WritePasswordJob job(kKeychainService);
        job.setKey(secretKey(typeName, user));
        job.setTextData(password);
        if (runJob(job).isEmpty()) {
            QFile::remove(passwordFilePath(typeName, user)); // one place only
            return {};
        }
    }
    const QString path = passwordFilePath(typeName, user);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        return QStringLiteral("%1: the folder for the password cannot be made").arg(folder);
    const platform::FileIoResult written = platform::replaceFileBytes(path, password.toUtf8() + '\n');
    if (!written.ok())
        return QStringLiteral("%1: %2").arg(path, written.description);
    if (::chmod(QFile::encodeName(path).constData(), 0600) != 0) {
        QFile::remove(path);
        return QStringLiteral("%1: the password file could not be made private").arg(path);
    }
    return {};
}

CalDavPasswordResult readCalDavPassword(const QString& typeName, const QString& user) {
    QString storeError;
    if (keychainWanted()) {
        QKeychain::ReadPasswordJob job(kKeychainService);
        job.setKey(secretKey(typeName, user));
        storeError = runJob(job);
        if (storeError.isEmpty())
            return CalDavPasswordResult{job.textData(), {}, true};
        if (job.error() == QKeychain::EntryNotFound)
            storeError.clear();
    }
    const QString path = passwordFilePath(typeName, user);
    if (QFileInfo::exists(path))
        return readPasswordFile(path);
    CalDavPasswordResult none;
    none.error = storeError; // none stored, or the secret store could not be asked
    return none;
}

QString removeCalDavPassword(const QString& typeName, const QString& user) {
    QString error;
    if (keychainWanted()) {
        QKeychain::DeletePasswordJob job(kKeychainService);
        job.setKey(secretKey(typeName, user));
        error = runJob(job);
        if (job.error() == QKeychain::EntryNotFound)
            error.clear();
    }
    const QString path = passwordFilePath(typeName, user);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        error = QStringLiteral("%1 could not be removed").arg(path);
    return error;
}

} // namespace rupa::exchange
