// The export and import as the program runs them: what reaches the disk, the
// backup before an import, another computer's save kept, and every refusal
// and failure leaving the data file and memory as they were.
#include "exchange_ui/exchange_texts.h"
#include "exchange_ui/ics_transfer.h"

#include "app/globals.h"
#include "platform/file_io.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Every data file the fixture writes starts with these header bytes, so the import test can check
// that the saved file still begins with the header followed by the other computer's records.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");
// Builds one record as cp932 bytes, with syubetu, code and naiyou each ended by CRLF and then
// fixed trailing lines. Tests later find a record by its code between two CRLFs, for example
// "\r\nSch 2026/ 1/ 5\r\n".
QByteArray record(const char* syubetu, const char* code, const char* naiyou) {
    return test::cp932(syubetu) + "\r\n" + test::cp932(code) + "\r\n" + test::cp932(naiyou) +
           "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n3\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
}

// The first event repeats daily with COUNT=3 from 2026-01-05, so the plan spells it out as records
// for the 5th, 6th and 7th. The second gives one record on the 15th, making the four records that
// the import tests and the preview expect.
const QByteArray kTwoEvents = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                              "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\n"
                              "DTSTART;VALUE=DATE:20260105\r\nRRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:研修\r\n"
                              "END:VEVENT\r\n"
                              "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20260101T000000Z\r\n"
                              "DTSTART;VALUE=DATE:20260115\r\nSUMMARY:別の日\r\nEND:VEVENT\r\n"
                              "END:VCALENDAR\r\n";

struct Transfer : ::testing::Test {
    test::TestEnv env;
    Transfer() {
        env.clock().set(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        env.useUser(QStringLiteral("u"));
        env.writeFile(QStringLiteral("u/Schedule.his"), kHeader + record("", "Sch 2026/ 6/ 10", "歯医者"));
        env.writeFile(QStringLiteral("Schedul2.his"), kHeader + record("", "Tei 0: 1", "朝会"));
        const FileList l = defaultScheduleList();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
        EXPECT_TRUE(gSchedules.Load().ok());
    }
    // gSchedules and gSaving are globals, so they are reset here. Otherwise a case that sets
    // gSaving would make a later test see a save in progress.
    ~Transfer() override {
        gSchedules.Release();
        gSaving = 0;
    }
    QString path(const char* relative) const { return env.programFolder() + QString::fromUtf8(relative); }
    // Class 1 is the one that importing into 個人 changes; the tests compare its records and
    // composed bytes against u/Schedule.his.
    DATACLASS& personal() { return *gSchedules.OneClass(1); }
    // Writes the bytes to in.ics and reads them against today's date. A failed read fails the test
    // and prints both error texts, but the plan is still returned.
    exchange::IcsImportPlan planOf(const QByteArray& ics) {
        env.writeFile(QStringLiteral("in.ics"), ics);
        const IcsImportRead read = readIcsImport(path("in.ics"), env.clock().today());
        EXPECT_TRUE(read.ok()) << read.fileError.toStdString() << read.readError.toStdString();
        return read.plan;
    }
};

// Only 歯医者 lies in 個人, because 朝会 sits in the other file. An export with no type covers both
// files.
TEST_F(Transfer, ExportWritesTheChosenTypesAndAFailedWriteLeavesTheOldFile) {
    IcsExportRequest request{QStringLiteral("個人"), exchange::defaultHorizon(env.clock().today()),
                             path("out.ics")};
    // now() comes from the fixed clock, so the export's stamps are the same on every run.
    IcsExportDone done = writeIcsExport(gSchedules, request, env.clock().now());
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done.events, 1);
    QByteArray bytes = env.readFile(QStringLiteral("out.ics"));
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(bytes.contains("X-WR-CALNAME:個人\r\n"));
    EXPECT_TRUE(bytes.contains("SUMMARY:歯医者\r\n"));
    EXPECT_FALSE(bytes.contains("朝会"));

    // All types: both files, the holidays left out.
    request.typeName.clear();
    // An empty type name means every type: one record from each file gives 2 events.
    done = writeIcsExport(gSchedules, request, env.clock().now());
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(done.events, 2);
    bytes = env.readFile(QStringLiteral("out.ics"));
    EXPECT_TRUE(bytes.contains("SUMMARY:朝会\r\n"));
    EXPECT_EQ(exportReport(done, request).text,
              QStringLiteral("2件の予定を\r\n") + path("out.ics") + QStringLiteral("\r\nに書き出しました。"));

    // A disk that fills up half-way: the earlier export stays whole.
    platform::ScopedFileFaults faults;
    // The export's first write fails with ENOSPC. out.ics must still equal the all-types export
    // byte for byte, so a failed export must leave the old target untouched.
    platform::FileFaults::failAt(platform::FileOp::Write, 1, ENOSPC);
    request.typeName = QStringLiteral("個人");
    done = writeIcsExport(gSchedules, request, env.clock().now());
    EXPECT_EQ(done.status, IcsExportDone::Status::WriteFailed);
    // The cause is the platform's text for ENOSPC, and the report puts it last, after the failure
    // sentence and a CRLF.
    EXPECT_EQ(done.cause, platform::describeFileError(ENOSPC));
    EXPECT_EQ(env.readFile(QStringLiteral("out.ics")), bytes);
    const ExportReport report = exportReport(done, request);
    EXPECT_TRUE(report.error);
    EXPECT_TRUE(report.text.endsWith(QStringLiteral("に書き出せませんでした。\r\n") + done.cause));

    // Nothing is written for a range backwards or a type that is not there.
    const IcsExportRequest backwards{QString(), {QDate(2027, 1, 1), QDate(2026, 1, 1)}, path("b.ics")};
    EXPECT_EQ(writeIcsExport(gSchedules, backwards, env.clock().now()).status,
              IcsExportDone::Status::BadRange);
    const IcsExportRequest unknown{QStringLiteral("無い"), request.horizon, path("b.ics")};
    EXPECT_EQ(writeIcsExport(gSchedules, unknown, env.clock().now()).status,
              IcsExportDone::Status::NoSuchType);
    // Neither refused request may create b.ics.
    EXPECT_FALSE(QFile::exists(path("b.ics")));
}

TEST_F(Transfer, ImportFilesAfterABackupOnTopOfAnotherComputersSave) {
    const exchange::IcsImportPlan plan = planOf(kTwoEvents);
    ASSERT_EQ(plan.records.size(), 4u); // three days spelled out, one single day
    // Another computer adds a record after this one read the file.
    const QByteArray theirs =
        kHeader + record("", "Sch 2026/ 6/ 10", "歯医者") + record("", "Sch 2026/ 7/ 1", "他の人の予定");
    // Overwriting the file after the plan was read but before filing stands in for a save from a
    // second computer. Memory still holds only the single original record.
    env.writeFile(QStringLiteral("u/Schedule.his"), theirs);

    const IcsFiled filed = fileIcsImport(gSchedules, QStringLiteral("個人"), plan);
    ASSERT_EQ(filed.status, IcsFiled::Status::Filed) << filed.message.toStdString();
    EXPECT_EQ(filed.records, 4);
    // Backup generation 0 holds the file as it was on disk just before filing, which is the other
    // computer's version, not what memory held.
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba0")), theirs);
    const QByteArray after = env.readFile(QStringLiteral("u/Schedule.his"));
    EXPECT_TRUE(after.startsWith(theirs));
    for (const char* code : {"Sch 2026/ 1/ 5", "Sch 2026/ 1/ 6", "Sch 2026/ 1/ 7", "Sch 2026/ 1/ 15"})
        EXPECT_TRUE(after.contains(QByteArray("\r\n") + code + "\r\n")) << code;
    // Memory is the file: the calendar shows the new records at once.
    EXPECT_EQ(personal().ColData.count(), 6);
    EXPECT_EQ(personal().composeBytes(), after);
    EXPECT_EQ(importReport(filed, QStringLiteral("個人"), path("in.ics")).text,
              QStringLiteral("4件の予定を「個人」に取り込みました。"));
}

TEST_F(Transfer, AnImportThatCannotBeFiledWritesNothing) {
    const exchange::IcsImportPlan plan = planOf(kTwoEvents);
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    // Each case sets up one failure before filing. Write 2 lets the backup's write pass and fails
    // the data file's write. Rename 3 passes the backup's two renames and fails the next one.
    // Write 1 stops the backup itself, which gives NoBackup.
    const struct {
        const char* name;
        std::function<void()> arrange;
        IcsFiled::Status expected;
    } cases[] = {
        {"a save in progress", [] { gSaving = 1; }, IcsFiled::Status::Saving},
        {"the disk fills up", [] { platform::FileFaults::failAt(platform::FileOp::Write, 2, ENOSPC); },
         IcsFiled::Status::SaveFailed},
        // The backup takes two renames: its copy, then into generation 0.
        {"the rename fails", [] { platform::FileFaults::failAt(platform::FileOp::Rename, 3, EIO); },
         IcsFiled::Status::SaveFailed},
        {"no backup can be made", [] { platform::FileFaults::failAt(platform::FileOp::Write, 1, ENOSPC); },
         IcsFiled::Status::NoBackup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without backups, so the backup's write comes first.
        QDir(path("u/BackUp")).removeRecursively();
        platform::ScopedFileFaults faults;
        c.arrange();
        const IcsFiled filed = fileIcsImport(gSchedules, QStringLiteral("個人"), plan);
        // Reset at once so that the "save in progress" case does not carry into the next case.
        gSaving = 0;
        EXPECT_EQ(filed.status, c.expected);
        EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
        // Memory still holds only the original record, whatever step failed.
        EXPECT_EQ(personal().ColData.count(), 1);
        const ImportReport report = importReport(filed, QStringLiteral("個人"), path("in.ics"));
        EXPECT_TRUE(report.error);
        EXPECT_TRUE(report.text.endsWith(QStringLiteral("からは何も書き込んでいません。")));
        // SaveFailed comes from either ENOSPC or EIO here, and the report must name whichever one
        // happened.
        if (c.expected == IcsFiled::Status::SaveFailed)
            EXPECT_TRUE(report.text.contains(platform::describeFileError(ENOSPC)) ||
                        report.text.contains(platform::describeFileError(EIO)))
                << report.text.toStdString();
    }
    // An unknown type and an empty plan are both refused, and the file stays byte-identical.
    EXPECT_EQ(fileIcsImport(gSchedules, QStringLiteral("無い"), plan).status, IcsFiled::Status::NoSuchType);
    EXPECT_EQ(fileIcsImport(gSchedules, QStringLiteral("個人"), {}).status, IcsFiled::Status::Nothing);
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
}

TEST_F(Transfer, ThePreviewTellsWhatWillBeFiledAndWhyAFileIsRefused) {
    env.writeFile(QStringLiteral("in.ics"), kTwoEvents);
    // The same kTwoEvents read against the fixed today, previewed for 共用 instead of 個人.
    const ImportPreview p =
        importPreview(readIcsImport(path("in.ics"), env.clock().today()), QStringLiteral("共用"));
    EXPECT_TRUE(p.canFile);
    // The text states that the COUNT rule cannot be kept, names the date range the preview
    // reports, and says the three occurrences are filed one day at a time.
    EXPECT_EQ(p.text(),
              QStringLiteral("4件の予定を「共用」に取り込みます。\r\n\r\n"
                             "「研修」はCOUNTを決まりとして残せないため、2025/01/01から2031/12/31までの"
                             "3日を一日ずつ取り込みます。"));
    EXPECT_EQ(p.question, QStringLiteral("4件の予定を「共用」に取り込みますか？"));

    // Content that readIcsImport must refuse; the summary then says the file cannot be imported
    // and nothing is written.
    env.writeFile(QStringLiteral("broken.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nSUMMARY:a\r\nb c\r\n");
    const struct {
        const char* file;
        const char* says;
    } refused[] = {
        {"missing.ics", "を読み込めませんでした。"},
        {"broken.ics", "は取り込めないファイルです。何も書き込みません。"},
        {"", "を読み込めませんでした。"}, // the program folder itself
    };
    // Each refused read gives no filing and no question. Its summary starts with the path, a CRLF
    // and the reason. An empty name makes the path the program folder, a directory that cannot be
    // read as a file.
    for (const auto& r : refused) {
        const IcsImportRead read = readIcsImport(path(r.file), env.clock().today());
        EXPECT_FALSE(read.ok()) << r.file;
        const ImportPreview none = importPreview(read, QStringLiteral("共用"));
        EXPECT_FALSE(none.canFile);
        EXPECT_TRUE(none.question.isEmpty());
        EXPECT_TRUE(
            none.summary.startsWith(path(r.file) + QStringLiteral("\r\n") + QString::fromUtf8(r.says)))
            << none.summary.toStdString();
    }
}

} // namespace
} // namespace rupa
