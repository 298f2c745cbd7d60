/*
 * Chooses the folder a start works in and, for a shared program folder, builds or refreshes a
 * per-user folder from it. programFolderFor looks for the shared-folder mark and only then calls
 * layOutPerUserFolder. That function walks the shared tree, links the files the program only reads
 * and copies the rest, and keeps a record of each copied file's SHA-256 as shipped. A later start
 * compares the user's copy with that record, so a copy follows a newer shipped file only while it
 * still has the recorded hash. Dangling links into the shared folder are removed, and the record
 * is rewritten, sorted by name, when it changed or is missing.
 */
#include "app/program_folder.h"

#include "platform/file_io.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace rupa {

namespace {

QString withSlash(QString folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Files the program reads only are linked: a newer package's version is
// then the one in use at once. Data and settings files, which the program
// may write, are copies of the user's own.
bool isLinked(const QString& relative, const QFileInfo& info) {
    static const QStringList kReadOnly = {
        QStringLiteral("png"),  QStringLiteral("bmp"),  QStringLiteral("gif"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("ico"),  QStringLiteral("wav"), QStringLiteral("avi"),
        QStringLiteral("mp4"),  QStringLiteral("html"), QStringLiteral("css")};
    // Executables, anything under help/ and the listed media and page suffixes (in any case) are
    // linked. Every other file is copied.
    return info.isExecutable() || relative.startsWith(QLatin1String("help/")) ||
           kReadOnly.contains(info.suffix().toLower());
}

QByteArray hashOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened yields an empty hash rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

QHash<QString, QByteArray> readRecord(const QString& path) {
    QHash<QString, QByteArray> record;
    QByteArray bytes;
    // The record is read up to 4 MiB. A missing or unreadable record gives an empty map, so every
    // existing copy counts as changed by the user and is left alone.
    if (!platform::readFileBytes(path, &bytes, 4 << 20).ok())
        return record;
    for (const QByteArray& line : bytes.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        // Each line is "hash name", split at its first blank so names may contain blanks. A line
        // with no blank, or one starting with a blank, is skipped.
        if (blank > 0)
            record.insert(QString::fromUtf8(line.mid(blank + 1)), line.left(blank));
    }
    return record;
}

} // namespace

QString perUserProgramFolder() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative XDG_DATA_HOME is ignored in favour of ~/.local/share, as the XDG
    // base-directory rules require.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base) + QStringLiteral("Rupa/");
}

bool isSharedProgramFolder(const QString& folder) {
    return QFileInfo::exists(withSlash(folder) + kSharedFolderMark);
}

bool layOutPerUserFolder(const QString& sharedFolder, const QString& perUserFolder) {
    const QString shared = withSlash(QFileInfo(sharedFolder).canonicalFilePath());
    const QString perUser = withSlash(perUserFolder);
    const QString recordPath = perUser + kLayoutRecord;
    const QDir existing(perUser);
    // A folder is left alone only when it exists, has no record and is not empty. An empty folder
    // is laid out.
    if (existing.exists() && !QFileInfo::exists(recordPath) &&
        !existing.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        return true; // a folder of its own making: used, never rearranged
    if (!QDir().mkpath(perUser))
        return false;
    QHash<QString, QByteArray> record = readRecord(recordPath);
    // The record as it was read decides at the end whether it needs writing again.
    const QHash<QString, QByteArray> before = record;
    // Symlinks in the shared tree are skipped. Relative names are cut after the canonical shared
    // prefix, so the iterator must start from that same canonical path.
    QDirIterator it(shared, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = source.mid(shared.size());
        if (relative == kSharedFolderMark)
            continue;
        const QString target = perUser + relative;
        const QFileInfo current(target);
        QDir().mkpath(current.absolutePath());
        if (isLinked(relative, info)) {
            // A link is made only where nothing is present, not even a dangling link. A file the
            // user put in its place is kept.
            if (!current.exists() && !current.isSymLink())
                QFile::link(source, target);
            continue;
        }
        const QByteArray shippedHash = hashOf(source);
        if (current.exists() || current.isSymLink()) {
            // A copy goes with a newer shipped file only while the user has not changed it.
            const QByteArray copied = record.value(relative);
            // An existing copy is skipped when it is a link, has no record entry, already has the
            // shipped hash, or no longer has its recorded hash. For example: recorded A, shipped
            // B, the user's file still A, so it is replaced by B and the record becomes B.
            if (current.isSymLink() || copied.isEmpty() || copied == shippedHash || hashOf(target) != copied)
                continue;
        }
        const bool copied = info.size() == 0 ? platform::replaceFileBytes(target, QByteArray()).ok()
                                             : platform::copyFileSafely(source, target).ok();
        // Only a file that was actually written updates the record, so after a failed copy the old
        // entry stays.
        if (copied)
            record.insert(relative, shippedHash);
    }
    // Links to files that a newer package no longer ships.
    QDirIterator links(perUser, QDir::System | QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (links.hasNext()) {
        const QString path = links.next();
        const QFileInfo info(path);
        // Only dangling links that point into the shared folder are removed. Links aimed elsewhere
        // stay.
        if (info.isSymLink() && !info.exists() && info.symLinkTarget().startsWith(shared))
            QFile::remove(path);
    }
    if (record != before || !QFileInfo::exists(recordPath)) {
        QByteArray text;
        QStringList names = record.keys();
        names.sort();
        for (const QString& name : names)
            text += record.value(name) + ' ' + name.toUtf8() + '\n';
        // A record that cannot be written makes the per-user folder unusable, and programFolderFor
        // then falls back to the shared folder.
        if (!platform::replaceFileBytes(recordPath, text).ok())
            return false;
    }
    return true;
}

QString programFolderFor(const QString& executableFolder) {
    const QString folder = withSlash(executableFolder);
    if (!isSharedProgramFolder(folder))
        return folder;
    const QString perUser = perUserProgramFolder();
    return layOutPerUserFolder(folder, perUser) ? perUser : folder;
}

} // namespace rupa
