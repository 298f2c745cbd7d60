/*
 * Decides at start-up which folder holds the data-file list files. Without a control file in the
 * user folder, or with an empty first item in it, the user folder is used. Otherwise the folder it
 * names is used when reachable, else the copies in BackUp/; when neither is available the user is
 * told and ok is cleared. After a reachable remote folder is chosen, its list files are copied
 * into BackUp/ for the next start.
 */
#include "data/list_folder.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

#include <QFile>
#include <QFileInfo>

namespace rupa {

QString firstItemOf(const QString& text) {
    qsizetype end = text.size();
    // The item ends at whichever stop comes first, or at the text's end; `"D:/share",x` gives
    // D:/share once the quotes go.
    for (const QChar stop : {QLatin1Char(','), QLatin1Char('\r'), QLatin1Char('\n')}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    QString item = text.left(end).trimmed();
    // Each end loses at most one quote, checked separately, so an unbalanced quote is dropped too.
    if (item.startsWith(QLatin1Char('"')))
        item.remove(0, 1);
    if (item.endsWith(QLatin1Char('"')))
        item.chop(1);
    return item;
}

bool readFirstItem(const QString& path, QString* item) {
    const TextReadResult r = readTextFile(resolvePath(path));
    if (!r.ok())
        return false;
    *item = firstItemOf(r.text);
    return true;
}

namespace {

bool listFolderReachable(const QString& folder) {
    const QFileInfo info(resolvePath(folder));
    return info.isDir() && info.isReadable();
}

} // namespace

ListFolderResult ResolveListFolder() {
    const QString user = userFolder();
    const QString control = user + kRemoteControlFile;
    ListFolderResult result{true, user, false};
    if (!fileExists(control))
        return result;

    QString item;
    const bool readable = readFirstItem(control, &item);
    // An empty item turns the remote layout off: the control file is deleted unless files are
    // read-only.
    if (readable && item.isEmpty()) {
        if (!gReadOnlyFiles)
            QFile::remove(resolvePath(control));
        return result;
    }
    // The layout counts as remote even when the control file could not be read; that case goes
    // straight to the backup.
    result.remote = true;
    const QString remote = withTrailingSlash(fromStoredPath(item));
    if (readable && listFolderReachable(remote)) {
        result.folder = remote;
    } else {
        const QString backup = user + QStringLiteral("BackUp/");
        // The backup serves only when both list files are there, and is then returned without
        // refreshing it.
        if (fileExists(backup + QStringLiteral("Flocate.dat")) &&
            fileExists(backup + QStringLiteral("YFlocate.dat"))) {
            result.folder = backup;
            return result;
        }
        platform::MsgBox(
            QStringLiteral(
                "データファイルの位置を指定するファイルが置かれているはずのフォルダにアクセスできません。\r\n"
                "そのファイルのバックアップも用意できていません。\r\n"
                "一度ネットワークにつながった状態でソフトをを起動してからご使用ください。"),
            platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        result.ok = false;
        return result;
    }
    // Keep copies so that the next start can run while the share is away.
    for (const QString& name : {kScheduleListFile, kErrandListFile}) {
        const QString from = resolvePath(result.folder + name);
        const QString to = user + QStringLiteral("BackUp/") + name;
        // Replaced only by a whole copy: the last good one stays when the share is flaky.
        if (!gReadOnlyFiles && QFileInfo(from).isFile())
            platform::copyFileSafely(from, resolvePath(to));
    }
    return result;
}

} // namespace rupa
