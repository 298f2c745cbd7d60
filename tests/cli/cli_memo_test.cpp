/*
 * Runs the memo command end to end on files written into a fresh test program folder and checks
 * its exact text, then checks that an impossible date is refused with exit code 2. The helpers
 * build records in memory and write them through the program's own data file class, so the files
 * have the saved layout without hand-typed bytes. After each cli::run the tests make the settings
 * store and gReadOnlyFiles writable again, because the run leaves both read-only.
 */
#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/youken_attr.h"
#include "platform/settings_backend.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

// Only the date code, text and period vary between test records; Kakutyou is fixed to "0000" so
// every record written here has the same extension field.
RecordPtr record(const QString& code, const QString& naiyou, int kikan) {
    auto r = std::make_shared<OneData>();
    r->SetDate = code;
    r->Naiyou = naiyou;
    r->Kikan = kikan;
    r->Kakutyou = QStringLiteral("0000");
    return r;
}

// Writes a data file with the records, as the program would have saved it.
void writeDataFile(const QString& folder, const QString& name, const QString& type,
                   const std::vector<RecordPtr>& records) {
    // The file is composed by the same class that reads it, so the test checks the memo and not a
    // hand-made file format.
    DATACLASS file;
    file.SETUP(name, name, folder, 0, type);
    for (const RecordPtr& r : records)
        file.addLoadedRecord(r);
    // ASSERT_TRUE in a void helper returns only from the helper: a failed write is reported, but
    // the calling test goes on.
    ASSERT_TRUE(writeTextFile(folder + name, file.composeText()));
}

TEST(CliMemo, PrintsWhatTheMemoShows) {
    test::TestEnv env;
    env.useUser(QStringLiteral("u"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    const QString user = env.programFolder() + QStringLiteral("u/");
    // 2026-12-12 is a Saturday. The two one-off records fall on the memo day and the next day, and
    // the test expects the weekly code 1 record on Monday 12-14, which is the third day shown.
    writeDataFile(user, QStringLiteral("Schedule.his"), kTypeSchedules,
                  {record(codeOnce(2026, 12, 12), QStringLiteral("会議"), 1),
                   record(codeOnce(2026, 12, 13), QStringLiteral("打ち合わせ。"), 2),
                   record(codeWeekly(1), QStringLiteral("ゴミ出し"), 3)});
    // Empty shared schedule files, so each schedule file the memo reads is present.
    writeDataFile(env.programFolder(), QStringLiteral("Schedul2.his"), kTypeSchedules, {});
    writeDataFile(env.programFolder(), QStringLiteral("NatKyu.his"), kTypeSchedules, {});
    // An errand with no date code and a Mark value; the expected output lists it as the one
    // current errand.
    auto errand = record(QString(), QStringLiteral("本を返す"), 0);
    errand->Mark = QStringLiteral("abcdefghij");
    writeDataFile(user, QStringLiteral("Personal.you"), kTypeErrands, {errand});
    writeDataFile(env.programFolder(), QStringLiteral("Official.you"), kTypeErrands, {});
    // CP932 fortune table with a header row and one row numbered 1. The expected text turns 3 and
    // 2 into that many stars and 0 into none, and prints the message cell as its own line.
    env.writeFile(
        QStringLiteral("grp/fortunes/01.csv"),
        test::cp932(
            "\"番号\",\"全体運\",\"仕事運\",\"恋愛運\",\"メッセージ\"\r\n1,3,2,0,\"穏やかな週。\"\r\n"));

    QString out, err;
    QTextStream o(&out), e(&err);
    // --date fixes the day, so the output does not depend on the test clock.
    const int rc = cli::run({QStringLiteral("memo"), QStringLiteral("--date"), QStringLiteral("2026-12-12")},
                            env.programFolder(), o, e);
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(err, QString());
    EXPECT_EQ(out, QStringLiteral("12月12日土曜日\n"
                                  "今週の全体運は:★★★\n"
                                  "穏やかな週。\n"
                                  "仕事運:★★\n"
                                  "恋愛運:\n"
                                  "本日は\n"
                                  "会議 予定となっています。\n"
                                  "----明日(12月13日日曜日)---------------------\n"
                                  "打ち合わせ。\n"
                                  "との予定が入っています。\n"
                                  "----明後日(12月14日月曜日)---------------------\n"
                                  "月曜日ですので ゴミ出し です。\n"
                                  "\n"
                                  "現在の用件は、\n"
                                  "本を返す\n"
                                  "以上1件です。\n"));
}

// Month 13 is not a date: exit code 2 and one stderr line that repeats the argument.
TEST(CliMemo, RejectsABadDate) {
    test::TestEnv env;
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("u"));
    QString out, err;
    QTextStream o(&out), e(&err);
    EXPECT_EQ(cli::run({QStringLiteral("memo"), QStringLiteral("--date"), QStringLiteral("2026-13-01")},
                       env.programFolder(), o, e),
              2);
    EXPECT_EQ(err, QStringLiteral("2026-13-01: no such date\n")) << err.toStdString();
    env.settings().setReadOnly(false);
    gReadOnlyFiles = false;
}

} // namespace
} // namespace rupa
