/*
 * Works out where the setup program writes outside the installation folder.
 * Places::fromEnvironment takes the XDG data and config folders from the environment, with
 * home-relative defaults. It takes the desktop folder from user-dirs.dirs, and the runtime folder
 * or, failing that, the temporary one. productLockPath names the single-instance lock after a hash
 * of the settings store's canonical path, so every spelling of one store gives one lock.
 * productRunning probes that lock without keeping it.
 */
#include "setup/places.h"

#include "setup/settings_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace setup {

namespace {

// A relative value is ignored, as the XDG rules require, and trailing slashes are dropped so that
// later appends of "/..." give one separator.
QString envFolder(const char* name, const QString& fallback) {
    QString v = qEnvironmentVariable(name);
    if (v.isEmpty() || !QDir::isAbsolutePath(v))
        v = fallback;
    while (v.size() > 1 && v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

// The path with links, "." and ".." resolved; a missing tail kept as given.
QString canonical(const QString& path) {
    // Walks up to the nearest existing ancestor, resolves it with canonicalFilePath and appends
    // the missing names. With /home/u/link existing, "/home/u/link/new/f" gives the link's target
    // plus "/new/f"; when resolving fails, the cleaned path is kept.
    QString existing =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    QStringList missing;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists())
            break;
        const QString parent = info.path();
        if (parent == existing)
            break;
        missing.prepend(info.fileName());
        existing = parent;
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    const QString base = resolved.isEmpty() ? existing : resolved;
    return QDir::cleanPath(missing.isEmpty() ? base
                                             : base + QLatin1Char('/') + missing.join(QLatin1Char('/')));
}

} // namespace

QString desktopFolderFrom(const QString& userDirsText, const QString& home) {
    // Only the first XDG_DESKTOP_DIR line counts. "$HOME/Desk" becomes home + "/Desk", and a value
    // that is still not absolute falls back to $HOME/Desktop.
    static const QRegularExpression line(QStringLiteral("^\\s*XDG_DESKTOP_DIR\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(userDirsText);
    if (m.hasMatch()) {
        QString dir = m.captured(1);
        if (dir.startsWith(QLatin1String("$HOME")))
            dir = home + dir.mid(5);
        if (QDir::isAbsolutePath(dir))
            return QDir::cleanPath(dir);
    }
    return home + QStringLiteral("/Desktop");
}

Places Places::fromEnvironment() {
    Places p;
    const QString home = QDir::homePath();
    p.dataHome = envFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    p.configHome = envFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    // xdg-user-dir answers from the same file; reading it directly also works
    // where the tool is not installed.
    QFile dirs(p.configHome + QStringLiteral("/user-dirs.dirs"));
    QString text;
    if (dirs.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(dirs.read(64 * 1024));
    p.desktop = desktopFolderFrom(text, home);
    p.settingsFile = SettingsFile::defaultPath();
    p.runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (p.runtimeDir.isEmpty())
        p.runtimeDir = QDir::tempPath();
    return p;
}

QString Places::hicolorApps(int size) const {
    return dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps").arg(size);
}

QString productLockPath(const Places& places) {
    // Uses the first 16 hex digits of the SHA-1 of the canonical path.
    const QByteArray hash =
        QCryptographicHash::hash(canonical(places.settingsFile).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return places.runtimeDir + QStringLiteral("/rupa-") + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

bool productRunning(const Places& places) {
    const QString path = productLockPath(places);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile lock(path);
    lock.setStaleLockTime(0); // a lock whose process has died is no running copy
    // Only a lock held by another process gives true; any other failure counts as not running. A
    // lock taken here is released at once, and QLockFile::unlock also deletes the file.
    if (!lock.tryLock(0))
        return lock.error() == QLockFile::LockFailedError;
    lock.unlock();
    return false;
}

} // namespace setup
