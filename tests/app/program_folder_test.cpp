// A program folder the computer shares gives each user one of their own,
// brought up to the shared one at every start without touching the user's files.
#include "app/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rupa;

namespace {

void put(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(ProgramFolder, SharedFolderIsLaidOutPerUserAndRefreshedWithoutTouchingTheUsersFiles) {
    QTemporaryDir dir;
    const QString shared = dir.path() + QStringLiteral("/usr/lib/rupa/");
    const QString mine = dir.path() + QStringLiteral("/home/.local/share/Rupa/");
    put(shared + kSharedFolderMark, "shared\n");
    put(shared + QStringLiteral("Rupa"), "program", true);
    put(shared + QStringLiteral("grp/face/a.png"), "picture");
    put(shared + QStringLiteral("Official.you"), "shipped 1");
    put(shared + QStringLiteral("grp/alldata.ini"), "ini 1");
    put(shared + QStringLiteral("grp/old.bmp"), "old");

    // Without the mark, the program's own folder is the program folder.
    EXPECT_EQ(programFolderFor(dir.path() + QStringLiteral("/home")), dir.path() + QStringLiteral("/home/"));
    ASSERT_TRUE(layOutPerUserFolder(shared, mine));
    EXPECT_TRUE(QFileInfo(mine + QStringLiteral("Rupa")).isSymLink());
    EXPECT_TRUE(QFileInfo(mine + QStringLiteral("grp/face/a.png")).isSymLink());
    EXPECT_FALSE(QFileInfo(mine + QStringLiteral("Official.you")).isSymLink());
    EXPECT_EQ(bytesOf(mine + QStringLiteral("Official.you")), QByteArray("shipped 1"));
    EXPECT_FALSE(QFileInfo::exists(mine + kSharedFolderMark));

    // The user works: a folder of their own, and a change to one copied file.
    put(mine + QStringLiteral("alice/Schedule.his"), "alice");
    put(mine + QStringLiteral("grp/alldata.ini"), "ini changed by the user");

    // A newer package.
    put(shared + QStringLiteral("Official.you"), "shipped 2");
    put(shared + QStringLiteral("grp/alldata.ini"), "ini 2");
    put(shared + QStringLiteral("grp/new.bmp"), "new");
    QFile::remove(shared + QStringLiteral("grp/old.bmp"));
    ASSERT_TRUE(layOutPerUserFolder(shared, mine));
    EXPECT_EQ(bytesOf(mine + QStringLiteral("Official.you")), QByteArray("shipped 2"));
    EXPECT_EQ(bytesOf(mine + QStringLiteral("grp/alldata.ini")), QByteArray("ini changed by the user"));
    EXPECT_EQ(bytesOf(mine + QStringLiteral("grp/new.bmp")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo(mine + QStringLiteral("grp/old.bmp")).isSymLink());
    EXPECT_EQ(bytesOf(mine + QStringLiteral("alice/Schedule.his")), QByteArray("alice"));

    // A folder Rupa was installed into by other means is used as it is.
    const QString installed = dir.path() + QStringLiteral("/installed/");
    put(installed + QStringLiteral("Official.you"), "from the setup program");
    ASSERT_TRUE(layOutPerUserFolder(shared, installed));
    EXPECT_EQ(QDir(installed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Official.you")});
}
