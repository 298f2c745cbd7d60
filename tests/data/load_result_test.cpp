// A load shows nothing of what it has to tell: the words come back in its
// result, and LoadData shows exactly those, box by box.
#include "data/data_file.h"

#include "app/program_end.h"
#include "data/data_file_messages.h"
#include "data/data_set_loading.h"
#include "platform/file_io.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using Status = LoadResult::Status;

const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

QByteArray record(const QByteArray& setDate, const QByteArray& naiyou) {
    return "\r\n" + setDate + "\r\n" + naiyou +
           "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
}

// A user's schedule file holding bytes, its first read failing when asked.
struct LoadEnv {
    test::TestEnv env;
    platform::ScopedFileFaults faults;
    DATACLASS file;

    LoadEnv(const QByteArray& bytes, bool readFails) {
        env.useUser(QStringLiteral("u"));
        QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
        env.writeFile(QStringLiteral("u/Schedule.his"), bytes);
        file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"),
                   env.programFolder() + QStringLiteral("u"), 0, kTypeSchedules);
        if (readFails)
            platform::FileFaults::failAt(platform::FileOp::Read, 1, EIO);
    }
    QString path() const { return env.programFolder() + QStringLiteral("u/Schedule.his"); }
};

TEST(LoadResult, ALoadShowsNothingAndItsResultHoldsWhatLoadDataShows) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool readFails;
        Status status;
        bool endsProgram;
        QString (*told)(const QString& path); // the one notice, or its start where the rest names a copy
    } cases[] = {
        {"a character that does not decode", kHeader + record("Sch 1/ 1", "\xFF"), false, Status::Loaded,
         false, [](const QString& path) { return messages::badCharacters(path, 6, QString()); }},
        {"a newer version", "\"Ver3.00\"\r\n\r\n\r\n", false, Status::NotRead, true,
         [](const QString&) { return messages::newerVersion(); }},
        {"a file that cannot be read", kHeader + record("Sch 1/ 1", "a"), true, Status::NotRead, false,
         [](const QString& path) { return messages::cannotRead(path); }},
    };
    for (const auto& c : cases) {
        clearProgramEndRequest();
        LoadEnv quiet(c.bytes, c.readFails);
        const LoadResult result = quiet.file.Load();
        EXPECT_TRUE(quiet.env.box().shown.isEmpty())
            << c.name << ": " << quiet.env.box().texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(result.status, c.status) << c.name;
        ASSERT_EQ(result.notices.size(), 1) << c.name;
        EXPECT_TRUE(result.notices[0].text.startsWith(c.told(quiet.path())))
            << c.name << ": " << result.notices[0].text.toStdString();
        EXPECT_EQ(result.endsProgram, c.endsProgram) << c.name;
        EXPECT_FALSE(programEndRequested()) << c.name << ": the caller ends it, once the notices are told";

        clearProgramEndRequest();
        LoadEnv shown(c.bytes, c.readFails);
        EXPECT_EQ(shown.file.LoadData(), result.ok() ? 0 : 1) << c.name;
        EXPECT_EQ(programEndRequested(), c.endsProgram) << c.name;
        const auto& boxes = shown.env.box().shown;
        ASSERT_EQ(boxes.size(), result.notices.size()) << c.name;
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            const LoadNotice& notice = result.notices[i];
            // The two runs lie in different temporary folders: only those differ.
            EXPECT_EQ(boxes[i].request.text,
                      QString(notice.text).replace(quiet.env.programFolder(), shown.env.programFolder()))
                << c.name;
            EXPECT_EQ(boxes[i].request.buttons, notice.buttons) << c.name;
            EXPECT_EQ(boxes[i].request.icon, notice.icon) << c.name;
        }
    }
    clearProgramEndRequest();
}

// Start-up gathers what the list file, the loads and the filing have to tell
// in one result, in the order it happened, and leaves the showing (and the
// end the data calls for) to its caller; data it cannot use is not backed up.
TEST(LoadResult, StartUpLoadingGathersEveryNoticeAndShowsNone) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    QDir().mkpath(env.programFolder() + QStringLiteral("u/BackUp"));
    const QByteArray folder = QFile::encodeName(env.programFolder() + QStringLiteral("u/"));
    env.writeFile(QStringLiteral("u/FLocate.dat"), "Schedule.his\r\n" + test::cp932("個人") + "\r\n" +
                                                       folder + "\r\n../out.his\r\nout\r\n" + folder +
                                                       "\r\n");
    env.writeFile(QStringLiteral("u/Schedule.his"), "\"Ver3.00\"\r\n\r\n\r\n");
    clearProgramEndRequest();
    RecordCollection none;
    const LoadResult result = loadDataSets(env.programFolder() + QStringLiteral("u"), none);
    EXPECT_TRUE(env.box().shown.isEmpty()) << env.box().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(result.notices.size(), 2);
    EXPECT_TRUE(result.notices[0].text.startsWith(QStringLiteral("データファイルの一覧 ")));
    EXPECT_TRUE(
        result.notices[0].text.endsWith(QStringLiteral("../out.his（ファイル名として使えない名前です）")));
    EXPECT_EQ(result.notices[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_EQ(result.notices[1].text, messages::newerVersion());
    EXPECT_EQ(result.status, Status::NotRead);
    EXPECT_TRUE(result.endsProgram);
    EXPECT_FALSE(programEndRequested());
    EXPECT_TRUE(QDir(env.programFolder() + QStringLiteral("u/BackUp")).isEmpty()) << "nothing backed up";

    reportLoad(result);
    EXPECT_EQ(env.box().texts(), result.texts());
    EXPECT_TRUE(programEndRequested());
    clearProgramEndRequest();
    gSchedules.Release();
    gErrands.Release();
}

} // namespace
} // namespace rupa
