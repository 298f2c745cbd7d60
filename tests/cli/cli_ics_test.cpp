// export-ics and import-ics: the one writing command files through the
// checked save after a backup, and a file it cannot trust changes nothing.
#include "cli/cli_app.h"

#include "app/globals.h"
#include "support/test_env.h"

#include "platform/file_lock.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

// Holds the exit code and the text of both output streams of one cli::run.
struct CliRun {
    int rc = 0;
    QString out, err;
};

// The data file's version line and two blank lines, which start the Schedule.his written here.
const QByteArray kHeader("\"Ver2.15\"\r\n\r\n\r\n");

struct IcsCli : ::testing::Test {
    test::TestEnv env;
    IcsCli() {
        env.clock().set(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
        env.useUser(QStringLiteral("u"));
        // One 記念日 record with two content lines, a memo and the remaining fields, encoded as CP932
        // as the program stores it.
        env.writeFile(
            QStringLiteral("u/Schedule.his"),
            kHeader + test::cp932("記念日\r\nSch 1/ 15\r\n一行目\r\n二行目\r\n##EndNaiyou##hisnon\r\nメモ\r\n"
                                  "##EndMemo##hisnon\r\n8\r\n2\r\n8\r\n☆\r\n1000\r\n1:9:00:00*\r\n"
                                  "010SiraseruDake\r\n"));
    }
    // The read-only flags are global, so they are reset here too when a test ends.
    ~IcsCli() override {
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
    }
    // Every command runs as user u, with the two output streams captured into strings.
    CliRun run(const QStringList& args) {
        CliRun r;
        QTextStream out(&r.out), err(&r.err);
        r.rc = cli::run(QStringList{QStringLiteral("--user"), QStringLiteral("u")} + args,
                        env.programFolder(), out, err);
        env.settings().setReadOnly(false);
        gReadOnlyFiles = false;
        return r;
    }
    // Absolute paths inside the program folder, since FILE and --file take full paths.
    QString path(const char* relative) const { return env.programFolder() + QString::fromUtf8(relative); }
};

TEST_F(IcsCli, ExportedScheduleFilesIntoAnotherTypeAsTheyWere) {
    // Exports the personal type and then imports it into 共用. The shared type's file must equal the
    // user's file byte for byte, so nothing is lost on the round trip.
    const CliRun exported = run({QStringLiteral("export-ics"), QStringLiteral("--type"),
                                 QStringLiteral("個人"), QStringLiteral("--file"), path("out.ics")});
    ASSERT_EQ(exported.rc, 0) << exported.err.toStdString();
    EXPECT_TRUE(env.readFile(QStringLiteral("out.ics")).startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(exported.err.endsWith(QStringLiteral("\n1 events written\n"))) << exported.err.toStdString();

    const CliRun imported = run(
        {QStringLiteral("import-ics"), path("out.ics"), QStringLiteral("--into"), QStringLiteral("共用")});
    ASSERT_EQ(imported.rc, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("1 records filed into 共用\n"));
    // The shared file holds the same record, to the byte.
    EXPECT_EQ(env.readFile(QStringLiteral("Schedul2.his")), env.readFile(QStringLiteral("u/Schedule.his")));
}

TEST_F(IcsCli, ImportKeepsABackupAndTellsWhatWasSpelledOut) {
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    env.writeFile(QStringLiteral("in.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                  "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260105\r\n"
                  "RRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:研修\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:2\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260115\r\n"
                  "SUMMARY:別の日\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // Worked: COUNT=3 from 2026-01-05 gives records for the 5th, 6th and 7th, and the single event
    // adds the 15th, four in all. Because the COUNT rule is filed day by day, that is reported on
    // standard output.
    const CliRun r =
        run({QStringLiteral("import-ics"), path("in.ics"), QStringLiteral("--into"), QStringLiteral("個人")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("4 records filed into 個人\n"
                                    "\"研修\": 3 days from 2025-01-01 to 2031-12-31 filed one by one "
                                    "(COUNT cannot be kept as a rule)\n"));
    // The old file is kept as generation ba0 in BackUp, and the new records are appended after the
    // old content.
    EXPECT_EQ(env.readFile(QStringLiteral("u/BackUp/Schedule.his.ba0")), before);
    const QByteArray after = env.readFile(QStringLiteral("u/Schedule.his"));
    EXPECT_TRUE(after.startsWith(before));
    for (const char* code : {"Sch 2026/ 1/ 5", "Sch 2026/ 1/ 6", "Sch 2026/ 1/ 7", "Sch 2026/ 1/ 15"})
        EXPECT_TRUE(after.contains(QByteArray(code) + "\r\n")) << code;
}

// While another process saves the data file (and so holds its lock), the
// import refuses: nothing is filed and no backup generation is made.
TEST_F(IcsCli, ImportRefusesWhileAnotherProcessSaves) {
    env.writeFile(QStringLiteral("in.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                            "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\n"
                                            "DTSTART;VALUE=DATE:20260105\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                                            "END:VCALENDAR\r\n");
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    // Two pipes: the child reports through locked whether it got the lock, then blocks on release
    // until the parent has tried the import.
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        platform::FileLock lock(path("u/Schedule.his"));
        const char held = lock.tryLock() == platform::FileLock::Result::Locked ? 'L' : 'x';
        char done = 0;
        const bool told = write(locked[1], &held, 1) == 1;
        // The read blocks until the parent writes one byte, so the lock is held for the whole
        // refused import.
        const bool waited = read(release[0], &done, 1) == 1; // holds the lock until told
        // _exit ends the forked child without running the parent's atexit handlers or flushing
        // copied stdio buffers.
        _exit(told && waited ? 0 : 1);
    }
    char held = 0;
    // Waits for the child's report so the import only runs once the lock is held.
    ASSERT_EQ(read(locked[0], &held, 1), 1);
    ASSERT_EQ(held, 'L');

    const QStringList import = {QStringLiteral("import-ics"), path("in.ics"), QStringLiteral("--into"),
                                QStringLiteral("個人")};
    const CliRun refused = run(import);
    EXPECT_EQ(refused.rc, 1);
    EXPECT_TRUE(
        refused.err.endsWith(QStringLiteral("\nimport-ics: 個人: the data file is being saved; try again; "
                                            "nothing was written\n")))
        << refused.err.toStdString();
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
    // A refused import must not even start a backup generation.
    EXPECT_FALSE(QFile::exists(path("u/BackUp/Schedule.his.ba0")));

    ASSERT_EQ(write(release[1], "r", 1), 1);
    int status = 0;
    // Reaps the child and checks that it exited with 0, meaning both pipe steps worked.
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {locked[0], locked[1], release[0], release[1]})
        close(fd);

    // Once the save is over the same import goes through.
    const CliRun filed = run(import);
    EXPECT_EQ(filed.rc, 0) << filed.err.toStdString();
    EXPECT_TRUE(env.readFile(QStringLiteral("u/Schedule.his")).contains("Sch 2026/ 1/ 5\r\n"));
}

TEST_F(IcsCli, BadInputWritesNothing) {
    const QByteArray before = env.readFile(QStringLiteral("u/Schedule.his"));
    // "b c" is neither a property line nor a folded continuation, so this calendar cannot be
    // parsed.
    env.writeFile(QStringLiteral("broken.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nSUMMARY:a\r\nb c\r\nEND:VCALENDAR\r\n");
    // Each case gives the arguments, the exit code and a text that standard error must contain.
    // The 50-character type still fails with the parse message, so the file is read before the
    // type is looked up. A long type name is cut short with an ellipsis in the message.
    const struct {
        QStringList args;
        int rc;
        const char* message;
    } cases[] = {
        {{QStringLiteral("import-ics"), path("broken.ics"), QStringLiteral("--into"), QStringLiteral("個人")},
         1,
         "import-ics: "},
        {{QStringLiteral("import-ics"), path("broken.ics"), QStringLiteral("--into"),
          QString(50, QLatin1Char('x'))},
         1,
         "not a property line (broken folding?); nothing was written"},
        {{QStringLiteral("import-ics"), path("missing.ics"), QStringLiteral("--into"),
          QStringLiteral("個人")},
         2,
         ": no such file"},
        {{QStringLiteral("import-ics"), path("broken.ics")},
         2,
         "usage: rupa-cli import-ics FILE --into TYPE-NAME"},
        {{QStringLiteral("export-ics"), QStringLiteral("--type"), QString(50, QLatin1Char('y'))},
         2,
         "export-ics: yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy…: no such schedule data type"},
        {{QStringLiteral("export-ics"), QStringLiteral("--from"), QStringLiteral("2027-01-01"),
          QStringLiteral("--to"), QStringLiteral("2026-01-01")},
         2,
         "export-ics: --from is after --to"},
        {{QStringLiteral("export-ics"), QStringLiteral("--bogus"), QStringLiteral("1")},
         2,
         "--bogus: unknown option"},
    };
    // Only containment is checked, because the message may carry a prefix such as the command name
    // or the file path.
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // A good file into a type that does not exist writes nothing either.
    env.writeFile(QStringLiteral("good.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                  "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20260101T000000Z\r\n"
                  "DTSTART;VALUE=DATE:20260105\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // A readable file filed into a type that does not exist gives exit code 2.
    EXPECT_EQ(run({QStringLiteral("import-ics"), path("good.ics"), QStringLiteral("--into"),
                   QStringLiteral("無い")})
                  .rc,
              2);
    // An empty calendar files nothing and leaves the file (and its backups) alone.
    env.writeFile(QStringLiteral("empty.ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nEND:VCALENDAR\r\n");
    // With no events, the exit code is 0 and no data file, backup or shared file is written.
    const CliRun none = run(
        {QStringLiteral("import-ics"), path("empty.ics"), QStringLiteral("--into"), QStringLiteral("個人")});
    EXPECT_EQ(none.rc, 0);
    EXPECT_EQ(none.out, QStringLiteral("0 records filed into 個人\n"));
    EXPECT_EQ(env.readFile(QStringLiteral("u/Schedule.his")), before);
    EXPECT_FALSE(QFile::exists(path("u/BackUp/Schedule.his.ba0")));
    EXPECT_FALSE(QFile::exists(path("Schedul2.his")));
}

} // namespace
} // namespace rupa
