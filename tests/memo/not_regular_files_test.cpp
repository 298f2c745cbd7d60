// Every file the program reads, met as something that is not a file of its
// kind: a named pipe (whose open would block), a device (whose read never
// ends) or a file far larger than its format ever is. Each is refused before
// it is read, the user is told, nothing is written, and the program goes on
// with its defaults. The memo's tests link every one of these readers.
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "data/data_file.h"
#include "data/data_set.h"
#include "data/youken_attr.h"
#include "memo/fortunes.h"
#include "platform/file_io.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rupa {
namespace {

enum class Special { NamedPipe, Device, Oversized };

struct Reading {
    test::TestEnv env;
    DATACLASS dataFile;
    Reading() {
        env.useUser(QStringLiteral("u"));
        dataFile.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"),
                       env.programFolder() + QStringLiteral("u"), 0, kTypeSchedules);
    }
};

struct Kind {
    const char* name;
    std::function<QString(Reading&)> path;
    qint64 cap; // platform::kNoSizeLimit: any size is the user's
    // Reads the file as the program does; true when it went on with its defaults.
    std::function<bool(Reading&)> read;
    QString told;   // a part of what the user is told
    bool toldCause; // whether the message names the cause
};

const Kind kKinds[] = {
    {"SettingsStore", [](Reading& r) { return r.env.settingsFile(); }, platform::kSettingsStoreMaxBytes,
     [](Reading& r) {
         r.env.settings().reload();
         return !r.env.settings().canSave();
     },
     QStringLiteral("設定を保存できません"), true},
    {"IniFile", [](Reading&) { return gIniPath; }, platform::kIniFileMaxBytes,
     [](Reading&) {
         return ReadIniValue(QStringLiteral("Timer"), QStringLiteral("Minutes"), QStringLiteral("45")) ==
                QStringLiteral("45");
     },
     QStringLiteral("設定ファイルが読み込めません"), true},
    {"AttributeFile", [](Reading&) { return youkenAttrPath(QStringLiteral("Personal.you")); },
     platform::kAttributeFileMaxBytes,
     [](Reading&) {
         ReadYoukenAttr(QStringLiteral("Personal.you"), RecordCollection());
         return true;
     },
     QStringLiteral("用件の属性データが壊れています"), false},
    {"FortuneTable", [](Reading&) { return fortuneFilePath(1); }, platform::kFortuneTableMaxBytes,
     [](Reading&) { return !LoadFortunes() && gFortunes.empty(); }, QStringLiteral("占いデータファイル"),
     false},
    {"ListFile", [](Reading&) { return userFolder() + QStringLiteral("FLocate.dat"); },
     platform::kListFileMaxBytes,
     [](Reading&) {
         return ReadFileList(userFolder(), QStringLiteral("FLocate.dat"), defaultScheduleList()).fileNames ==
                defaultScheduleList().fileNames;
     },
     QStringLiteral("データファイルの一覧"), true},
    {"DataFile", [](Reading& r) { return r.dataFile.filePath(); }, platform::kNoSizeLimit,
     [](Reading& r) { return r.dataFile.LoadData() == 1 && r.dataFile.ColData.isEmpty(); },
     QStringLiteral("の読み込みができません"), true},
};

struct Row {
    const Kind* kind;
    Special special;
};

std::string nameOf(const Row& row) {
    static const char* const specials[] = {"NamedPipe", "Device", "Oversized"};
    return std::string(row.kind->name) + "_" + specials[int(row.special)];
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << nameOf(row);
}

std::string rowName(const testing::TestParamInfo<Row>& info) {
    return nameOf(info.param);
}

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Kind& k : kKinds) {
        out.push_back({&k, Special::NamedPipe});
        out.push_back({&k, Special::Device});
        if (k.cap != platform::kNoSizeLimit)
            out.push_back({&k, Special::Oversized});
    }
    return out;
}

// Every entry below root as lstat sees it (links not followed).
QStringList snapshot(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(path)
                   .arg(st.st_mode)
                   .arg(st.st_size)
                   .arg(st.st_mtim.tv_nsec + st.st_mtime * 1000000000LL);
    }
    out.sort();
    return out;
}

class SpecialFiles : public testing::TestWithParam<Row> {};

TEST_P(SpecialFiles, AreRefusedToldAndLeftAsTheyAre) {
    const Kind& kind = *GetParam().kind;
    const Special special = GetParam().special;
    Reading r;
    const QString path = kind.path(r);
    // A first read with the file missing lets every default be written as usual.
    kind.read(r);
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    r.env.box().shown.clear();

    const QByteArray native = QFile::encodeName(path);
    int cause = 0;
    switch (special) {
    case Special::NamedPipe:
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        cause = platform::kErrorNamedPipe;
        break;
    case Special::Device:
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        cause = platform::kErrorDevice;
        break;
    case Special::Oversized: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kind.cap + 1)); // sparse: takes no room on the disk
        cause = EFBIG;
        break;
    }
    }
    const QString root = QFileInfo(r.env.programFolder() + QStringLiteral("..")).canonicalFilePath();
    const QStringList before = snapshot(root);

    // A read that blocks (a named pipe's open) or never ends (a device) would
    // hang here: the test program ends rather than wait for ever.
    auto done = std::async(std::launch::async, [&] { return kind.read(r); });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read hung";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    EXPECT_TRUE(done.get()) << "went on with the defaults";

    const QString all = r.env.box().texts().join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(kind.told)) << all.toStdString();
    if (kind.toldCause)
        EXPECT_TRUE(all.contains(platform::describeFileError(cause))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("見つかりません"))) << all.toStdString();
    EXPECT_EQ(snapshot(root), before) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(EveryReader, SpecialFiles, testing::ValuesIn(rows()), rowName);

} // namespace
} // namespace rupa
