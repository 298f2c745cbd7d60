// Where the folder pickers start on a Linux desktop, and how a typed network
// path is found among the mounted shares.
#include "settings/folder_places.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Builds a fake desktop inside a temporary folder: a home folder, a GVFS runtime folder with an
// SMB share and an SFTP host, a USB stick under media, a backup under mnt, and a CIFS share
// mounted at net/office. PlaceSources points every root at these folders instead of the real
// system ones.
struct Desktop {
    QTemporaryDir dir;
    PlaceSources s;
    Desktop() {
        const QString root = dir.path() + QLatin1Char('/');
        s.home = root + QStringLiteral("home/alice");
        s.runtimeFolder = root + QStringLiteral("run/user/1000");
        s.userName = QStringLiteral("alice");
        s.mediaRoot = root + QStringLiteral("media/");
        s.runMediaRoot = root + QStringLiteral("run/media/");
        s.mntRoot = root + QStringLiteral("mnt/");
        s.mountTable = root + QStringLiteral("mounts");
        for (const char* d : {"home/alice", "run/user/1000/gvfs/smb-share:server=nas,share=team/plans",
                              "run/user/1000/gvfs/sftp:host=box", "media/alice/USB STICK", "mnt/backup",
                              "net/office/shared/data"})
            QDir().mkpath(root + QString::fromUtf8(d));
        // The mount table uses the /proc/mounts line format. Its mount points carry the temporary
        // root, so they match the folders made above, and mnt/backup is both mounted and found
        // under the mnt root.
        QFile table(s.mountTable);
        table.open(QIODevice::WriteOnly);
        table.write("proc /proc proc rw 0 0\n"
                    "//fileserver/Office " +
                    QFile::encodeName(root) +
                    "net/office cifs rw,vers=3.0 0 0\n"
                    "nfshost:/export " +
                    QFile::encodeName(root) + "mnt/backup nfs4 rw 0 0\n");
    }
    QString root() const { return dir.path() + QLatin1Char('/'); }
};

TEST(FolderPlaces, HomeMediaAndNetworkShares) {
    Desktop d;
    QStringList paths;
    // Each place's path is cut to the part after the temporary root so it can be compared with
    // fixed names, and every expected name ends with a slash.
    for (const FolderPlace& p : folderPlaces(d.s))
        paths << p.path.mid(d.root().size());
    for (const char* expected : {"home/alice/", "media/alice/USB STICK/", "mnt/backup/",
                                 "run/user/1000/gvfs/smb-share:server=nas,share=team/",
                                 "run/user/1000/gvfs/sftp:host=box/", "net/office/"})
        EXPECT_TRUE(paths.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(paths.count(QStringLiteral("mnt/backup/")), 1) << "listed once though mounted and under /mnt";
}

TEST(FolderPlaces, NetworkPathsAreFoundAmongTheMountedShares) {
    Desktop d;
    const QString gvfs = d.root() + QStringLiteral("run/user/1000/gvfs/smb-share:server=nas,share=team/");
    // Each case gives the typed text, the folder it should resolve to (empty when refused), and a
    // fragment the problem message must contain. An empty fragment is contained in any message,
    // including an empty one.
    const struct {
        QString typed;
        QString folder; // empty: refused
        const char* problemHas;
    } cases[] = {
        {QStringLiteral("smb://NAS/team/plans"), gvfs + QStringLiteral("plans/"), ""},
        {QStringLiteral("\\\\nas\\team"), gvfs, ""},
        {QStringLiteral("smb://fileserver/office/shared/data"),
         d.root() + QStringLiteral("net/office/shared/data/"), ""},
        {QStringLiteral("smb://nas/other"), QString(), "マウントされていません"},
        {QStringLiteral("smb://nas/team/missing"), QString(), "がありません"},
        {QStringLiteral("smb://nas"), QString(), "フォルダ名を少なくとも一つ"},
        {QStringLiteral("smb://nas/team/../../.."), QString(), "フォルダ名を少なくとも一つ"},
        {d.root() + QStringLiteral("mnt/backup"), d.root() + QStringLiteral("mnt/backup/"), ""},
        {QStringLiteral("relative/path"), QString(), "見つかりません"},
    };
    for (const auto& c : cases) {
        const NetworkPath p = resolveNetworkPath(c.typed, d.s);
        EXPECT_EQ(p.folder, c.folder) << c.typed.toStdString();
        EXPECT_TRUE(p.problem.contains(QString::fromUtf8(c.problemHas))) << c.typed.toStdString();
    }
}

} // namespace
} // namespace rupa
