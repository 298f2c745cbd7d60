/*
 * Gathers the starting places of the folder picker and resolves typed network paths. Every system
 * location is read from a PlaceSources, so tests can point them elsewhere. folderPlaces offers
 * home, the standard user folders under home, subfolders of the media and mnt roots, the network
 * mounts and "/". It does this through one helper that drops missing folders and repeated paths,
 * so the first label given for a folder is kept. Network mounts come from GVFS folder names and
 * from the CIFS and NFS lines of the mount table. resolveNetworkPath matches typed smb or
 * backslash addresses against these mounts only, or accepts an existing absolute folder.
 */
#include "settings/folder_places.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QtGlobal>

namespace rupa {

namespace {

// Every path this file hands out passes through here, so places and mounts can be compared with
// exactly one trailing '/'. "/" stays "/" and gets no second slash.
QString slashed(const QString& path) {
    QString p = QDir::cleanPath(path);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

// The mount table writes blanks, tabs, new lines and backslashes as octal escapes.
QString unescapeMountField(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash needs three more characters after it: "\040" becomes a blank. A backslash
        // near the end, or one followed by text that is not octal, is copied as it is.
        if (field[i] == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

struct NetworkMount {
    QString server, share, folder; // folder ends with "/"
    QString label;
};

// GVFS names its mounts "smb-share:server=host,share=name[,user=…]".
std::vector<NetworkMount> gvfsMounts(const PlaceSources& s) {
    std::vector<NetworkMount> found;
    if (s.runtimeFolder.isEmpty())
        return found;
    const QDir gvfs(slashed(s.runtimeFolder) + QStringLiteral("gvfs"));
    for (const QString& name : gvfs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        NetworkMount m;
        m.folder = slashed(gvfs.filePath(name));
        // Without a colon, indexOf gives -1. left(-1) then makes kind the whole name, and mid(0)
        // reads the whole name as pairs.
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        const QString kind = name.left(colon);
        for (const QString& pair : name.mid(colon + 1).split(QLatin1Char(','))) {
            const QString key = pair.section(QLatin1Char('='), 0, 0);
            // A pair without '=' gets an empty value, and values are percent-decoded.
            const QString value = QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 1).toUtf8());
            if (key == QLatin1String("server") || key == QLatin1String("host"))
                m.server = value;
            else if (key == QLatin1String("share"))
                m.share = value;
        }
        if (kind != QLatin1String("smb-share"))
            m.share.clear(); // sftp, WebDAV …: listed, but not an smb:// address
        // For example, "smb-share:server=nas,share=docs" becomes "docs (nas)", and an sftp mount
        // with host=h becomes "h (sftp)".
        m.label = m.share.isEmpty() ? m.server + QStringLiteral(" (") + kind + QLatin1Char(')')
                                    : m.share + QStringLiteral(" (") + m.server + QLatin1Char(')');
        found.push_back(m);
    }
    return found;
}

// CIFS and NFS mounts of the system's mount table.
std::vector<NetworkMount> tableMounts(const PlaceSources& s) {
    std::vector<NetworkMount> found;
    // The kernel's table: a file of size 0 that is read until its end.
    QFile table(s.mountTable);
    if (!table.open(QIODevice::ReadOnly))
        return found;
    // The size is reported as 0, so one read of up to 4 MiB takes in the table.
    const QByteArray bytes = table.read(4 * 1024 * 1024);
    for (const QByteArray& line : bytes.split('\n')) {
        // simplified folds tabs and runs of blanks into one blank. Fields 0, 1 and 2 are then the
        // source, the mount point and the type.
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 3)
            continue;
        const QByteArray type = f[2];
        const bool cifs = type == "cifs" || type == "smb3" || type == "smbfs";
        const bool nfs = type == "nfs" || type == "nfs4";
        if (!cifs && !nfs)
            continue;
        NetworkMount m;
        const QString source = unescapeMountField(QString::fromUtf8(f[0]));
        m.folder = slashed(unescapeMountField(QString::fromUtf8(f[1])));
        if (cifs) {
            // "//server/share[/sub]"
            const QStringList parts = source.mid(2).split(QLatin1Char('/'), Qt::SkipEmptyParts);
            m.server = parts.value(0);
            m.share = parts.value(1);
            if (parts.size() > 2)
                m.share.clear(); // a sub-folder of a share: found by its mount point only
        } else {
            // An NFS source reads "host:/export", and only the host is kept. The share stays
            // empty, so resolveNetworkPath never matches an NFS mount by address.
            m.server = source.section(QLatin1Char(':'), 0, 0);
        }
        m.label = source;
        found.push_back(m);
    }
    return found;
}

std::vector<NetworkMount> networkMounts(const PlaceSources& s) {
    // GVFS mounts come first. Both folderPlaces and resolveNetworkPath take the first match, so a
    // share mounted both ways is known by its GVFS entry.
    std::vector<NetworkMount> all = gvfsMounts(s);
    for (NetworkMount& m : tableMounts(s))
        all.push_back(std::move(m));
    return all;
}

void addSubfolders(std::vector<FolderPlace>& out, const QString& root) {
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        out.push_back({slashed(dir.filePath(name)), slashed(dir.filePath(name))});
}

const QString kMustNameAFolder = QStringLiteral(
    "コンピュータ名の下にフォルダ名を少なくとも一つ指定しなければいけないことに気をつけてください。");

} // namespace

PlaceSources PlaceSources::system() {
    PlaceSources s;
    s.home = QDir::homePath();
    s.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    s.userName = qEnvironmentVariable("USER");
    return s;
}

std::vector<FolderPlace> folderPlaces(const PlaceSources& s) {
    std::vector<FolderPlace> places;
    // Skips empty or missing paths, and any path already listed after slashing, so an earlier
    // label is never replaced.
    auto add = [&](const QString& label, const QString& path) {
        if (path.isEmpty() || !QFileInfo(path).isDir())
            return;
        const QString p = slashed(path);
        for (const FolderPlace& known : places) {
            if (known.path == p)
                return;
        }
        places.push_back({label, p});
    };
    add(QStringLiteral("ホーム"), s.home);
    for (auto type : {QStandardPaths::DocumentsLocation, QStandardPaths::DesktopLocation,
                      QStandardPaths::DownloadLocation}) {
        const QString path = QStandardPaths::writableLocation(type);
        // Only standard folders lying under home are offered. With an empty home, none of them are
        // added.
        if (!s.home.isEmpty() && path.startsWith(slashed(s.home)))
            add(QStandardPaths::displayName(type), path);
    }
    std::vector<FolderPlace> media;
    // The per-user media roots are joined with the user name, as in "/media/" plus the name, so
    // without a name only the mnt root is read.
    if (!s.userName.isEmpty()) {
        addSubfolders(media, s.mediaRoot + s.userName);
        addSubfolders(media, s.runMediaRoot + s.userName);
    }
    addSubfolders(media, s.mntRoot);
    for (const FolderPlace& m : media)
        add(m.label, m.path);
    for (const NetworkMount& m : networkMounts(s))
        add(m.label, m.folder);
    // "/" is added last, so it ends the list whenever it exists.
    add(QStringLiteral("/"), QStringLiteral("/"));
    return places;
}

NetworkPath resolveNetworkPath(const QString& typed, const PlaceSources& s) {
    QString text = typed.trimmed();
    if (text.startsWith(QLatin1String("\\\\"))) {
        text = QStringLiteral("smb://") + text.mid(2).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    if (text.startsWith(QLatin1String("smb://"), Qt::CaseInsensitive)) {
        const QStringList parts =
            QUrl::fromPercentEncoding(text.mid(6).toUtf8()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 2)
            return {QString(), kMustNameAFolder};
        const QString& server = parts[0];
        const QString& share = parts[1];
        // The remainder is cleaned before use. "x/../.." cleans to "..", which is refused so that
        // a typed path cannot climb above the share.
        const QString rest = QDir::cleanPath(parts.mid(2).join(QLatin1Char('/')));
        if (rest.startsWith(QLatin1String("..")))
            return {QString(), kMustNameAFolder};
        for (const NetworkMount& m : networkMounts(s)) {
            // Server and share are compared without case. The first mount that matches decides the
            // result.
            if (m.server.compare(server, Qt::CaseInsensitive) != 0 ||
                m.share.compare(share, Qt::CaseInsensitive) != 0)
                continue;
            const QString folder = rest == QLatin1String(".") ? m.folder : slashed(m.folder + rest);
            if (QFileInfo(folder).isDir())
                return {folder, QString()};
            // A matching mount that lacks the sub-folder ends the search, even if another mount of
            // the same share follows.
            return {QString(), QStringLiteral("共有フォルダ smb://") + server + QLatin1Char('/') + share +
                                   QStringLiteral(" の中に ") + rest + QStringLiteral(" がありません。")};
        }
        return {QString(),
                QStringLiteral("共有フォルダ smb://") + server + QLatin1Char('/') + share +
                    QStringLiteral(" はこのコンピュータにマウントされていません。\r\n"
                                   "ファイルマネージャでこの共有フォルダを一度開く（マウントする）と、"
                                   "ここで指定できるようになります。")};
    }
    // A local absolute folder is taken as typed. A relative path, or one that is not a folder, is
    // refused.
    if (QDir::isAbsolutePath(text) && QFileInfo(text).isDir())
        return {slashed(text), QString()};
    return {QString(), QStringLiteral("指定されたフォルダが見つかりません。")};
}

} // namespace rupa
