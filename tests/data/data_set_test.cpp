/*
 * Tests how a data set reads and writes its list file and builds, loads, saves, backs up and
 * restores its data files. ReadFileList turns the list's three-line groups (file name, symbol
 * name, folder) into a FileList, SETUP builds an ALLDATACLASS from that list, and WriteFileList
 * writes the list back. Backups go to BackUp under the user folder as numbered generations, with
 * ba0 the newest. Each fixture test runs in a fresh TestEnv whose user "u" already has a BackUp
 * folder, so backups never fail for lack of it.
 */
#include "data/data_set.h"

#include "app/globals.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

// A data file with one record whose text tells which start wrote it.
QByteArray startFile(int start) {
    // The record's text is the start number itself, so a backup generation can be matched to the
    // start that wrote it.
    return kHeader + "\r\nSch 1/ 1\r\n" + QByteArray::number(start) +
           "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
}

struct SetFixture : ::testing::Test {
    test::TestEnv env;
    SetFixture() {
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    }
};

// With no list file the defaults come back; the list written next is named "flocate.dat" in lower
// case, yet it is found when "FLocate.dat" is asked for.
TEST_F(SetFixture, ListFileReadsExepathAndFallsBackOnDefaults) {
    const FileList defaults =
        ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), defaultScheduleList());
    EXPECT_EQ(defaults.fileNames, (QStringList{"Schedule.his", "Schedul2.his", "NatKyu.his"}));
    EXPECT_EQ(defaults.symbolNames, (QStringList{"個人", "共用", "国民の休日データ"}));
    EXPECT_EQ(defaults.locates, (QStringList{userFolder(), gProgramFolder, gProgramFolder}));
    const FileList errands = ReadFileList(userFolder(), QStringLiteral("YFLocate.dat"), defaultErrandList());
    EXPECT_EQ(errands.fileNames, (QStringList{"Personal.you", "Official.you"}));

    env.writeFile(QStringLiteral("u/flocate.dat"),
                  test::cp932("A.his\r\n仕事\r\n{exepath}data\\\r\nB.his\r\n家\r\n/srv/x/\r\n"));
    const FileList read = ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), defaultScheduleList());
    EXPECT_EQ(read.fileNames, (QStringList{"A.his", "B.his"}));
    EXPECT_EQ(read.symbolNames, (QStringList{"仕事", "家"}));
    EXPECT_EQ(read.locates, (QStringList{gProgramFolder + "data/", "/srv/x/"}));
}

// A list file may be written by others: no entry may lead a data file (or its
// backups) out of its folder, and names the set keys by must stay unique.
TEST_F(SetFixture, ListFileRefusesEntriesThatEscapeOrRepeat) {
    struct Case {
        const char* list;         // UTF-8, lines joined with CR LF
        QStringList kept;         // file names read
        QStringList refusedLines; // lines of the message after its heading
    };
    const Case cases[] = {
        {"../../../escape/victim.txt\n仕事\n/srv/x/\nA.his\n家\n/srv/x/",
         {"A.his"},
         {"../../../escape/victim.txt（ファイル名として使えない名前です）"}},
        {"sub/B.his\na\n/srv/\nC:\\B.his\nb\n/srv/\n..\nc\n/srv/\n-rf.his\nd\n/srv/\nB\x01.his\ne\n/srv/"
         "\n\nf\n/srv/",
         {},
         {"sub/B.his（ファイル名として使えない名前です）", "C:\\B.his（ファイル名として使えない名前です）",
          "..（ファイル名として使えない名前です）", "-rf.his（ファイル名として使えない名前です）",
          "B\x01.his（ファイル名として使えない名前です）", "（ファイル名として使えない名前です）"}},
        // A refused entry takes no name away from a later good one.
        {"../x.his\n仕事\n/srv/\nA.his\n仕事\n/srv/\nB.his\n仕事\n/srv/other/",
         {"A.his"},
         {"../x.his（ファイル名として使えない名前です）", "B.his（形式名「仕事」がすでに使われています）"}},
        // Backups are kept by file name, so one name twice is refused in any folder.
        {"A.his\na\n/srv/\na.HIS\nb\n/srv/\nA.his\nc\n/elsewhere/",
         {"A.his"},
         {"a.HIS（同じ名前のファイルをすでに参照しています）",
          "A.his（同じ名前のファイルをすでに参照しています）"}},
        {"A.his\na\ndata\\\nB.his\nb\n\nC.his\nc\n{exepath}data\\",
         {"C.his"},
         {"A.his（フォルダの指定が正しくありません）", "B.his（フォルダの指定が正しくありません）"}},
        {"A.his\n仕事\n/srv/\nB.his\n家", {"A.his"}, {"B.his（3行そろっていません）"}},
        {"A.his\n仕事\n/srv/\n\n", {"A.his"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        env.box().shown.clear();
        // Cases are written in UTF-8 with LF for readability, then turned into the CP932 bytes
        // with CR LF that a real list holds.
        env.writeFile(QStringLiteral("u/FLocate.dat"),
                      test::cp932(QString::fromUtf8(c.list).replace("\n", "\r\n").toUtf8().constData()));
        const FileList read =
            ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), defaultScheduleList());
        EXPECT_EQ(read.fileNames, c.kept);
        EXPECT_EQ(read.symbolNames.size(), c.kept.size());
        EXPECT_EQ(read.locates.size(), c.kept.size());
        // Trailing blank lines after the last complete group (the final case) are accepted without
        // any message.
        if (c.refusedLines.isEmpty()) {
            EXPECT_TRUE(env.box().shown.isEmpty());
            continue;
        }
        // Every refused entry of one list goes into a single message, one line each after the
        // heading.
        ASSERT_EQ(env.box().shown.size(), 1);
        EXPECT_EQ(env.box().shown[0].request.icon, platform::MsgIcon::Exclamation);
        EXPECT_EQ(
            env.box().shown[0].request.text,
            QStringLiteral("データファイルの一覧 ") + userFolder() +
                QStringLiteral("FLocate.dat\r\nにある次の指定は使えないため、読み込みませんでした。\r\n") +
                c.refusedLines.join("\r\n"));
    }
}

// The set built from a hostile list writes its file and backups only where they belong.
TEST_F(SetFixture, HostileListNeverWritesOutsideItsFolders) {
    const QString victim = env.programFolder() + QStringLiteral("victim.txt");
    env.writeFile(QStringLiteral("victim.txt"), "keep me");
    // The first group names a file outside its folder and is refused; only Schedule.his, under
    // symbol 共用, stays in the set.
    env.writeFile(
        QStringLiteral("u/FLocate.dat"),
        test::cp932("../victim.txt\r\n個人\r\n{exepath}u/\r\nSchedule.his\r\n共用\r\n{exepath}u/\r\n"));
    env.writeFile(QStringLiteral("u/Schedule.his"), kHeader);
    const FileList l = ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), {});
    ALLDATACLASS set;
    set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    // A "No" is queued for any question LoadData might ask, so the test cannot block on one.
    env.box().answerNext(platform::MsgResult::No);
    set.LoadData();
    set.SaveData();
    // The backup goes under u/BackUp, named after the kept file, and never beside the refused
    // file's target.
    EXPECT_EQ(set.BackUp(), 1);
    EXPECT_EQ(env.readFile(QStringLiteral("victim.txt")), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("victim.txt.ba0")));
    EXPECT_TRUE(QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba0")));
}

// A program folder whose name holds a "\\" (allowed in a Linux folder name):
// the list's "{exepath}u\\" and the user's own folder lead into it, and the
// data file, its backup and the list file are read and written there.
TEST(SetInFolderWithBackslash, FilesStayInTheProgramFolder) {
    // The program folder's name contains a literal backslash, which the list's "{exepath}u\\" must
    // not split into extra folders.
    test::TestEnv env(QStringLiteral("my\\app/pf"));
    env.useUser(QStringLiteral("u"));
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    env.writeFile(QStringLiteral("u/FLocate.dat"), test::cp932("Schedule.his\r\n個人\r\n{exepath}u\\\r\n"));
    env.writeFile(QStringLiteral("u/Schedule.his"), startFile(1));
    const FileList l = ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), {});
    ASSERT_EQ(l.locates, QStringList{env.programFolder() + QStringLiteral("u/")});
    ALLDATACLASS set;
    set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    EXPECT_EQ(set.LoadData(), 0);
    ASSERT_EQ(set.OneClass(1)->ColData.count(), 1);
    set.OneClass(1)->ColData.at(0)->Naiyou = QStringLiteral("2");
    EXPECT_EQ(set.SaveData(), 0);
    EXPECT_EQ(set.BackUp(), 1);
    ASSERT_TRUE(WriteFileList(set));
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), startFile(2));
    EXPECT_TRUE(QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba0")));
    // When written back, the location is given with "/" even though it was read with a backslash.
    EXPECT_EQ(env.readFile(QStringLiteral("u/FLocate.dat")),
              test::cp932("Schedule.his\r\n個人\r\n{exepath}u/\r\n"));
    // The section from 0 to -4 drops "my\\app", "pf" and the empty piece after the trailing "/",
    // leaving the folder that holds "my\\app". A "my/app" folder there would mean a backslash had
    // been taken as a separator.
    const QString parent = env.programFolder().section(QLatin1Char('/'), 0, -4);
    EXPECT_FALSE(QFile::exists(parent + QStringLiteral("/my/app"))) << parent.toStdString();
    EXPECT_TRUE(env.box().texts().isEmpty()) << env.box().texts().join(QLatin1Char('|')).toStdString();
}

// Only locations inside the program folder are written with "{exepath}": the folder itself becomes
// "{exepath}", its data/ subfolder becomes "{exepath}data/", and "/other/place/" is written
// unchanged.
TEST_F(SetFixture, WriteFileListUsesExepathOnlyForTheProgramFolder) {
    ALLDATACLASS set;
    set.SETUP({"a", "b", "c"}, {"A.his", "B.his", "C.his"},
              {gProgramFolder, gProgramFolder + "data/", "/other/place/"}, kTypeSchedules);
    ASSERT_TRUE(WriteFileList(set));
    EXPECT_EQ(
        env.readFile(QStringLiteral("u/FLocate.dat")),
        QByteArray(
            "A.his\r\na\r\n{exepath}\r\nB.his\r\nb\r\n{exepath}data/\r\nC.his\r\nc\r\n/other/place/\r\n"));
    // Changing DataType alone makes WriteFileList write YFLocate.dat instead of FLocate.dat.
    set.DataType = kTypeErrands;
    ASSERT_TRUE(WriteFileList(set));
    EXPECT_TRUE(QFile::exists(env.programFolder() + QStringLiteral("u/YFLocate.dat")));
    // Read back, "{exepath}" resolves to where it came from.
    const FileList back = ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), {});
    EXPECT_EQ(back.locates, set.ContainFileLocate);
}

TEST_F(SetFixture, OneClassByNameOrPositionAndChangeName) {
    ALLDATACLASS set;
    const FileList l = defaultScheduleList();
    set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    // OneClass looks an entry up by symbol name, by a 1-based position, or by a name made only of
    // digits, which it takes as a position; position 4 of a three-entry list and an unknown name
    // both give nullptr.
    EXPECT_EQ(set.OneClass(QStringLiteral("国民の休日データ"))->Filename, QStringLiteral("NatKyu.his"));
    EXPECT_EQ(set.OneClass(1)->SymbolName, QStringLiteral("個人"));
    EXPECT_EQ(set.OneClass(QStringLiteral("2"))->SymbolName, QStringLiteral("共用"));
    EXPECT_EQ(set.OneClass(4), nullptr);
    EXPECT_EQ(set.OneClass(QStringLiteral("なし")), nullptr);
    EXPECT_EQ(set.colAllData[1]->TypeName, kTypeSchedules);
    EXPECT_EQ(set.substituteHoliday().Naiyou, QStringLiteral("振替休日"));
    EXPECT_EQ(set.substituteHoliday().Kakutyou, QStringLiteral("110"));
    EXPECT_EQ(set.substituteHoliday().Icon, 23);

    set.ChangeName(QStringLiteral("共用"), QStringLiteral("クラブ"));
    EXPECT_EQ(set.colAllData.back()->SymbolName, QStringLiteral("共用"))
        << "the caller renames the object itself";
    EXPECT_EQ(set.colAllData.back()->Filename, QStringLiteral("Schedul2.his"));
    EXPECT_TRUE(env.box().texts().isEmpty());
    set.ChangeName(QStringLiteral("なし"), QStringLiteral("x"));
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("失敗しました。")});
}

TEST_F(SetFixture, BackupRotationKeepsTenGenerations) {
    ALLDATACLASS set;
    set.SETUP({"個人", "空"}, {"Schedule.his", "Empty.his"}, {userFolder(), userFolder()}, kTypeSchedules);
    env.writeFile(QStringLiteral("u/Empty.his"), QByteArray());
    // Eleven starts each write a different Schedule.his and back it up, one more than the ten
    // generations kept.
    for (int start = 1; start <= 11; ++start) {
        env.writeFile(QStringLiteral("u/Schedule.his"), startFile(start));
        set.OneClass(1)->LoadData();
        EXPECT_EQ(set.BackUp(), 1);
    }
    // Generation g holds start 11 - g: ba0 holds 11 and ba9 holds 2. Start 1 has been dropped and
    // no ba10 exists.
    for (int g = 0; g <= 9; ++g)
        EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba%1").arg(g)), startFile(11 - g));
    EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Schedule.his.ba10")));
    // Empty.his is zero bytes and never gets a backup, even though BackUp runs for the whole set
    // each time.
    EXPECT_FALSE(QFile::exists(env.programFolder() + QStringLiteral("u/BackUp/Empty.his.ba0")));

    env.writeFile(QStringLiteral("u/Schedule.his"), "current");
    // ReBuild(3) puts generation ba3 in place of the current file; ba3 holds start 11 - 3 = 8, so
    // the file now equals startFile(8).
    EXPECT_EQ(set.ReBuild(3), 1);
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), startFile(8));
}

TEST_F(SetFixture, LoadReportsAFileThatWasNotRead) {
    ALLDATACLASS set;
    set.SETUP({"個人", "共用"}, {"Schedule.his", "Shared.his"}, {userFolder(), userFolder()}, kTypeSchedules);
    env.writeFile(QStringLiteral("u/Schedule.his"), kHeader);
    // Shared.his does not exist, yet LoadData still returns 0, so a missing data file does not
    // count as a failure.
    EXPECT_EQ(set.LoadData(), 0);
    // A folder in place of Gone.his is a file that exists but cannot be read, and that makes the
    // set's LoadData return 1.
    QDir().mkpath(env.programFolder() + QStringLiteral("u/Gone.his")); // a folder in place of the file
    ALLDATACLASS broken;
    broken.SETUP({"個人", "消"}, {"Schedule.his", "Gone.his"}, {userFolder(), userFolder()}, kTypeSchedules);
    env.box().answerNext(platform::MsgResult::No);
    EXPECT_EQ(broken.LoadData(), 1);
}

} // namespace
} // namespace rupa
