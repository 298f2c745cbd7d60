// Several computers saving one shared schedule file: each writer is a process
// of its own driving the schedule editor, as people at two desks would.
#include "schedule/schedule_editor.h"

#include "app/globals.h"
#include "app/unsaved_changes.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "schedule/notebook_edit.h"
#include "support/schedule_set_fixture.h"

#include <QFile>
#include <QSet>
#include <cerrno>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace rupa {
namespace {

using platform::MsgResult;

// A person who, told that someone else changed the day meanwhile, keeps the
// other's version and types the entry again (no overwriting).
class KeepTheirs final : public platform::MessageBoxService {
public:
    MsgResult show(const platform::MessageRequest& request) override {
        ++shown;
        lastText = request.text;
        return MsgResult::No;
    }
    std::optional<QString> input(const platform::InputRequest&) override { return std::nullopt; }
    void beep() override {}
    int shown = 0;
    QString lastText;
};

struct SharedFileFixture : test::ScheduleSetFixture {
    static constexpr int kRecords = 30000;

    SharedFileFixture() {
        // Ten years of days with a few records each, saved once as the shared file.
        const QDate first(2015, 1, 1);
        for (int i = 0; i < kRecords; ++i) {
            const QDate d = first.addDays(i % 3650);
            add(personal(), MakeSetDate(KindOnce, d).code, QStringLiteral("既存%1").arg(i));
        }
        EXPECT_EQ(personal().SaveData(), 0);
    }

    // One desk: saves count entries through the editor, each on its day, at random moments.
    [[noreturn]] static void writer(const QString& name, int count, const std::function<QDate(int)>& dayOf) {
        gSaving = 0;
        auto box = std::make_shared<KeepTheirs>();
        platform::setMessageBox(box);
        std::mt19937 pause{static_cast<unsigned>(getpid())};
        DATACLASS& file = *gSchedules.OneClass(1);
        ScheduleEditor ed;
        int failures = 0;
        for (int i = 0; i < count; ++i) {
            usleep(pause() % 3000);
            bool saved = false;
            for (int attempt = 0; attempt < 200 && !saved; ++attempt) {
                file.LoadData(); // the editor opens on what the file holds now
                ed.LoadDay(dayOf(i), dayOf(i), 0, -1, &file);
                if (!ed.selected().Naiyou.isEmpty() && !ed.Add())
                    _exit(2); // a full day would make this overwrite a record
                ed.setNaiyou(name + QString::number(i));
                saved = ed.SaveKindList() == SaveOutcome::Saved;
            }
            failures += saved ? 0 : 1;
        }
        _exit(failures == 0 ? 0 : 10 + std::min(failures, 100));
    }
};

TEST_F(SharedFileFixture, TwoComputersSavingAtOnceLoseNoRecord) {
    struct Desk {
        const char* name;
        int count;
        std::function<QDate(int)> day;
    };
    // A day of its own: the editor holds at most 100 records a day.
    const QDate may3(2030, 5, 3);
    const std::vector<Desk> desks = {
        {"甲", 200, [](int i) { return QDate(2031, 1, 1).addDays(i); }},
        {"乙", 200, [](int i) { return QDate(2032, 1, 1).addDays(i * 3); }},
        // Both of these edit the very same day: each save meets the other's.
        {"丙", 45, [may3](int) { return may3; }},
        {"丁", 45, [may3](int) { return may3; }},
    };
    std::vector<pid_t> pids;
    for (const Desk& desk : desks) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            writer(QString::fromUtf8(desk.name), desk.count, desk.day);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer gave up: " << status;
    }

    DATACLASS again;
    again.SETUP(QStringLiteral("個人"), personal().Filename, personal().FileLocate, 0, kTypeSchedules);
    ASSERT_EQ(again.LoadData(), 0);
    QSet<QString> seen;
    int duplicates = 0;
    for (const RecordPtr& r : again.ColData) {
        if (seen.contains(r->Naiyou))
            ++duplicates;
        seen.insert(r->Naiyou);
    }
    EXPECT_EQ(duplicates, 0);
    int missing = 0;
    for (int i = 0; i < kRecords; ++i)
        missing += seen.contains(QStringLiteral("既存%1").arg(i)) ? 0 : 1;
    for (const Desk& desk : desks)
        for (int i = 0; i < desk.count; ++i)
            if (!seen.contains(QString::fromUtf8(desk.name) + QString::number(i))) {
                ++missing;
                ADD_FAILURE() << desk.name << i << " is lost";
            }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(again.ColData.count(), kRecords + 200 + 200 + 45 + 45);
}

// A save that fails at any step leaves memory exactly as the file is, tells
// the user, and (for the editor) makes quitting ask while the edit is unsaved.
struct FailedSaveFixture : test::ScheduleSetFixture {
    const QDate day{2026, 12, 14};
    QByteArray initial;

    FailedSaveFixture() {
        add(personal(), MakeSetDate(KindOnce, day).code, QStringLiteral("朝会"));
        add(personal(), MakeSetDate(KindOnce, day).code + QStringLiteral(": 1"), QStringLiteral("昼食"));
        add(personal(), MakeSetDate(KindWeekly, day).code, QStringLiteral("週次定例会"));
        EXPECT_EQ(personal().SaveData(), 0);
        initial = onDisk();
    }
    ~FailedSaveFixture() override { unsaved::clear(QStringLiteral("schedule-editor")); }
    QByteArray onDisk() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
    // Back to the first state, as another program would leave it.
    void reset() {
        const QString path = env.programFolder() + QStringLiteral("u/Schedule.his");
        QFile::remove(path);
        env.writeFile(QStringLiteral("u/Schedule.his"), initial);
        ASSERT_EQ(personal().LoadData(), 0);
        ASSERT_EQ(personal().composeBytes(), initial);
    }
    CellEntry entry(const QString& naiyou, const QString& code) {
        CellEntry e;
        e.Naiyou = naiyou;
        e.SetDate = code;
        e.file = &personal();
        return e;
    }

    // Runs action once to count its calls of each step, then once for every
    // call of every step with that call failing.
    void walk(const char* what, const std::function<bool()>& action, bool editor = false) {
        using platform::FileOp;
        const FileOp ops[] = {FileOp::Open,  FileOp::Read,  FileOp::Write,
                              FileOp::Fsync, FileOp::Close, FileOp::Rename};
        std::map<FileOp, int> counts;
        {
            platform::ScopedFileFaults seam;
            ASSERT_TRUE(action()) << what;
            for (FileOp op : ops)
                counts[op] = platform::FileFaults::calls(op);
        }
        EXPECT_GT(counts[FileOp::Rename], 0) << what;
        for (FileOp op : ops) {
            for (int n = 1; n <= counts[op]; ++n) {
                SCOPED_TRACE(testing::Message() << what << ", step " << int(op) << " call " << n);
                reset();
                const auto toldBefore = env.box().shown.size();
                bool ok = false;
                {
                    platform::ScopedFileFaults seam;
                    platform::FileFaults::failAt(op, n, ENOSPC);
                    ok = action();
                }
                EXPECT_EQ(personal().composeBytes(), onDisk());
                if (!ok) {
                    EXPECT_EQ(onDisk(), initial);
                    EXPECT_GT(env.box().shown.size(), toldBefore) << "failed without a word";
                    if (editor) {
                        EXPECT_TRUE(unsaved::any());
                    }
                }
                EXPECT_EQ(gSaving, 0);
                unsaved::clear(QStringLiteral("schedule-editor"));
            }
        }
    }
};

TEST_F(FailedSaveFixture, EveryFailurePointLeavesMemoryAsTheFileIs) {
    ScheduleEditor ed;
    walk(
        "editor",
        [&] {
            ed.LoadDay(day, day, 0, -1, &personal());
            ed.Add();
            ed.setNaiyou(QStringLiteral("歯医者"));
            return ed.SaveKindList() == SaveOutcome::Saved;
        },
        true);
    walk("move", [&] {
        return moveEntryData(entry(QStringLiteral("朝会"), MakeSetDate(KindOnce, day).code), day,
                             MoveOp::Move, day.addDays(2)) == MoveOutcome::Done;
    });
    walk("divide", [&] {
        return divideEntry(entry(QStringLiteral("週次定例会"), MakeSetDate(KindWeekly, day).code), day, day,
                           day.addDays(14)) == DivideOutcome::Done;
    });
}

// After a failed write the edit is still in the editor; once the disk takes
// it, a save asks no question (nobody else changed the day) and writes it.
TEST_F(FailedSaveFixture, ARetryAfterAFailedSaveAsksNothingAndKeepsTheText) {
    ScheduleEditor ed;
    ed.LoadDay(day, day, 0, -1, &personal());
    ed.Add();
    ed.setNaiyou(QStringLiteral("歯医者"));
    {
        platform::ScopedFileFaults seam;
        platform::FileFaults::failAt(platform::FileOp::Write, 1, ENOSPC);
        EXPECT_EQ(ed.SaveKindList(), SaveOutcome::WriteFailed);
    }
    EXPECT_TRUE(env.box().texts().last().contains(QStringLiteral("ディスクの空きがありません")));
    EXPECT_EQ(personal().GetYotei(day).count(), 2);            // memory is the file: no 歯医者
    EXPECT_EQ(ed.selected().Naiyou, QStringLiteral("歯医者")); // the editor keeps what was typed
    EXPECT_FALSE(unsaved::quitQuestion().isEmpty());

    const auto told = env.box().shown.size();
    EXPECT_EQ(ed.SaveKindList(), SaveOutcome::Saved);
    EXPECT_EQ(env.box().shown.size(), told); // no "changed meanwhile" question
    EXPECT_TRUE(onDisk().contains(test::cp932("歯医者")));
    EXPECT_FALSE(unsaved::any());
}

} // namespace
} // namespace rupa
