// The alarm window and the actions it carries out: texts, looping sound,
// beep, commands without a window, the consent asked for commands from
// data files in shared folders, and the main timer's check driving it.
#include "app/globals.h"
#include "calendar/japanese_texts.h"
#include "data/date_code.h"
#include "platform/process.h"
#include "platform/sound.h"
#include "platform/widgets_message_box.h"
#include "secretary/alarm_window.h"
#include "shell/alarm_wiring.h"
#include "support/schedule_set_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace rupa {
namespace {

// Each test runs with recording sound and process services swapped in. The members are set up in
// declaration order, so the recorders exist before setSound and setProcess install them. The
// values those calls return are the services to put back.
struct AlarmWindowTest : test::ScheduleSetFixture {
    std::shared_ptr<platform::RecordingSoundService> sound =
        std::make_shared<platform::RecordingSoundService>();
    std::shared_ptr<platform::RecordingProcessService> process =
        std::make_shared<platform::RecordingProcessService>();
    std::shared_ptr<platform::SoundService> oldSound = platform::setSound(sound);
    std::shared_ptr<platform::ProcessService> oldProcess = platform::setProcess(process);

    // The clock stands at 9:25 and ten milliseconds. A record timed for 9:25 on today's weekday is
    // therefore due when a test fires it without moving the clock.
    AlarmWindowTest() { env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 25, 0, 10))); }
    ~AlarmWindowTest() override {
        // The alarm window is closed first, and posted deferred deletions are run next. The
        // recording services are still installed then, so nothing from one test is left for the
        // next test's event loop.
        frmAlarm::closeCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The services are restored last, after the window is gone, so a stop sent while closing
        // still reaches the recorder.
        platform::setSound(oldSound);
        platform::setProcess(oldProcess);
    }

    // A weekly record on today's weekday in file.
    RecordPtr timedRecord(DATACLASS& file, const QString& naiyou, const QString& time,
                          const QString& command) {
        // The weekly code comes from the fixture clock's day, so the record falls on the day the
        // tests' clock shows.
        const QDate day = env.clock().today();
        RecordPtr r = add(file, codeWeekly(weekday0(day)), naiyou);
        r->Time = time;
        r->Command = command;
        return r;
    }
};

TEST_F(AlarmWindowTest, VoiceAlarmShowsTheTextsAndLoopsUntilClosed) {
    OneData r;
    r.Naiyou = QStringLiteral("歯医者");
    r.Memo = QStringLiteral("保険証");
    // SETUP shows the window, and frmAlarm::current() hands back the one it shows. The entry's
    // leading digits are lead minutes, here five; the rest of its text picks the action, here the
    // looping voice.
    frmAlarm::SETUP(r, QStringLiteral("005Jikandesuyo"));
    frmAlarm* w = frmAlarm::current();
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("時間でございます"));
    // The time shown is the clock's minute as minutes after midnight: 9 * 60 + 25 = 565.
    EXPECT_EQ(w->lblDate->text(), TimeOfDayText(9 * 60 + 25));
    // The explanation joins a fixed first line, the record's Naiyou and its Memo with CR LF.
    EXPECT_EQ(w->lblExp->text(), QStringLiteral("予定のお時間となりました。\r\n歯医者\r\n保険証"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("もう良い"));
    // The button stands under the frame, inside the window.
    EXPECT_GE(w->Command1->y(), w->fmeExp->geometry().bottom());
    EXPECT_LE(w->Command1->geometry().bottom(), w->height());
    // There is exactly one sound call: the voice file from the program folder, set looping.
    EXPECT_EQ(sound->calls,
              QStringList{QStringLiteral("loop ") + env.programFolder() + QStringLiteral("TimeHasC.wav")});
    // Escape closes the window, and the loop is stopped with it.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(sound->calls.last(), QStringLiteral("stop"));
    EXPECT_FALSE(sound->looping);
}

// An alarm due on time shows the time now; one caught up after a sleep shows
// the appointment's own time (its due minute plus the lead minutes).
TEST_F(AlarmWindowTest, ALateAlarmShowsTheAppointmentsTime) {
    // due is the time the caller says the alarm fell due. shownMinute is the minute the label
    // should show, as minutes after midnight.
    struct Row {
        const char* name;
        QTime due;
        const char* entry;
        int shownMinute;
    } rows[] = {
        {"on time", QTime(9, 25), "005Jikandesuyo", 9 * 60 + 25},
        {"a minute late", QTime(9, 24), "000SiraseruDake", 9 * 60 + 25},
        {"caught up after a sleep", QTime(8, 40), "000SiraseruDake", 8 * 60 + 40},
        {"late with lead minutes", QTime(8, 40), "010SiraseruDake", 8 * 60 + 50},
    };
    OneData r;
    r.Naiyou = QStringLiteral("会議");
    // Traced: due 9:24 with no lead still shows the clock's 9:25. Due 8:40 shows 8:40, and with
    // ten lead minutes it shows 8:40 + 10 = 8:50, or 530 minutes.
    for (const Row& row : rows) {
        frmAlarm::SETUP(r, QString::fromLatin1(row.entry), QDateTime(QDate(2027, 1, 5), row.due));
        frmAlarm* w = frmAlarm::current();
        ASSERT_TRUE(w) << row.name;
        EXPECT_EQ(w->lblDate->text(), TimeOfDayText(row.shownMinute)) << row.name;
        // The window is closed before the next row, so each row is read from a freshly shown
        // window.
        w->close();
    }
}

TEST_F(AlarmWindowTest, SoundsBeepAndNamesThatLeaveTheProgramFolder) {
    OneData r;
    r.Naiyou = QStringLiteral("x");
    // PlayWav names a file taken from the program folder and loops it.
    frmAlarm::SETUP(r, QStringLiteral("010PlayWav:ojikan.wav"));
    EXPECT_EQ(sound->calls.last(),
              QStringLiteral("loop ") + env.programFolder() + QStringLiteral("ojikan.wav"));
    // An entry without a sound of its own just beeps.
    frmAlarm::SETUP(r, QStringLiteral("000SiraseruDake"));
    EXPECT_EQ(sound->calls.last(), QStringLiteral("beep"));
    // The calls are cleared so the check below sees only what the three refused names caused.
    sound->calls.clear();
    // The three names are parent-relative, absolute and in a sub-folder; all of them leave the
    // program folder's own level, and none may be played.
    for (const char* name : {"../../etc/x.wav", "/etc/x.wav", "sub/x.wav"}) {
        frmAlarm::SETUP(r, QStringLiteral("000PlayWav:") + QString::fromLatin1(name));
        EXPECT_TRUE(frmAlarm::current()->isVisible()) << name; // still the window, in silence
    }
    // Not one loop was started for any of the three names.
    EXPECT_EQ(sound->calls.filter(QStringLiteral("loop")), QStringList{});
    // An empty entry (a test caller's record without alarms): the text, no sound.
    frmAlarm::SETUP(r, QString());
    EXPECT_TRUE(frmAlarm::current()->isVisible());
}

TEST_F(AlarmWindowTest, CommandsRunWithoutAWindowAndSharedOnesAskFirst) {
    RecordPtr own = timedRecord(personal(), QStringLiteral("自分"), QStringLiteral("1:9:25:00*"),
                                QStringLiteral("000Start \"mailto:a@b.jp\""));
    // This record sits in the user's personal file, so SETUP starts its command at once and shows
    // no window.
    frmAlarm::SETUP(*own, own->Command);
    EXPECT_FALSE(frmAlarm::current() && frmAlarm::current()->isVisible());
    ASSERT_EQ(process->started.size(), 1u);
    // The Start action becomes an xdg-open call, with the quoted target passed as one argument and
    // its quotes removed.
    EXPECT_EQ(process->started[0],
              (platform::ProgramCall{QStringLiteral("xdg-open"), {QStringLiteral("mailto:a@b.jp")}}));
    // The box records every message shown, and a personal file's command asks nothing.
    EXPECT_TRUE(env.box().shown.isEmpty());

    // The shared file lies outside the user's folder: the user sees the command and decides.
    RecordPtr other = timedRecord(shared(), QStringLiteral("共有"), QStringLiteral("1:9:25:00*"),
                                  QStringLiteral("000rm -rf \"my files\""));
    // The scripted box will answer the next question with No.
    env.box().answerNext(platform::MsgResult::No);
    frmAlarm::SETUP(*other, other->Command);
    ASSERT_EQ(env.box().shown.size(), 1);
    const platform::MessageRequest& asked = env.box().shown[0].request;
    // The detail shows the command without its three-digit lead prefix, quotes and all, so the
    // user reads exactly what would run.
    EXPECT_EQ(asked.detail, QStringLiteral("rm -rf \"my files\""));
    EXPECT_TRUE(asked.afterDetail.endsWith(QStringLiteral("このコマンドを実行しますか？")));
    EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, 1); // No is the default
    // Answered No, nothing more was started.
    EXPECT_EQ(process->started.size(), 1u);
    env.box().answerNext(platform::MsgResult::Yes);
    frmAlarm::SETUP(*other, other->Command);
    ASSERT_EQ(process->started.size(), 2u);
    // After Yes, the command is split into a program and its arguments. The quoted "my files"
    // stays one argument and is not handed to a shell.
    EXPECT_EQ(
        process->started[1],
        (platform::ProgramCall{QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("my files")}}));
    EXPECT_FALSE(frmAlarm::current() && frmAlarm::current()->isVisible());
}

TEST_F(AlarmWindowTest, TimerCheckFiresEachDueRecordAndShowsTheLast) {
    timedRecord(personal(), QStringLiteral("一つ目"), QStringLiteral("1:9:30:00*"),
                QStringLiteral("005SiraseruDake"));
    timedRecord(personal(), QStringLiteral("二つ目"), QStringLiteral("1:9:25:00*"),
                QStringLiteral("000Jikandesuyo"));
    timedRecord(personal(), QStringLiteral("後"), QStringLiteral("1:9:40:00*"),
                QStringLiteral("000SiraseruDake"));
    // makeAlarmCheck builds the function the main timer calls on each tick, and each call reads
    // the fixture clock.
    const std::function<void()> tick = makeAlarmCheck();
    env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 24, 0, 10)));
    // At 9:24 no record is due, so nothing shows.
    tick();
    EXPECT_FALSE(frmAlarm::current());
    env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 25, 0, 10)));
    // At 9:25 two records are due: the one timed 9:30 with five lead minutes, and the one timed
    // 9:25. The one timed 9:40 is not due.
    tick();
    ASSERT_TRUE(frmAlarm::current());
    EXPECT_TRUE(frmAlarm::current()->lblExp->text().endsWith(QStringLiteral("二つ目")));
    // Both fired in list order: the first beeped and the second looped its voice. The window left
    // showing is the second's.
    EXPECT_EQ(sound->calls,
              (QStringList{QStringLiteral("beep"),
                           QStringLiteral("loop ") + env.programFolder() + QStringLiteral("TimeHasC.wav")}));
    // A record fires once per due minute, so there are no new sound calls.
    tick(); // the same minute again
    EXPECT_EQ(sound->calls.size(), 2);
}

// Whether a data file's command asks first is decided on the file itself,
// links resolved, and on whom it belongs to; not on the folder the data-file
// list names.
struct ConsentCase {
    const char* name;
    // Plain writes the file in the user's folder. LinkOutside puts a symbolic link there to a file
    // outside it. OtherOwner gives the file in the user's folder to another user id.
    enum { Plain, LinkOutside, OtherOwner } kind;
    bool asks;
    // This lets gtest print a case by its name.
    friend void PrintTo(const ConsentCase& c, std::ostream* out) { *out << c.name; }
};

struct ConsentByDataFile : AlarmWindowTest, ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentByDataFile, AsksForFilesOutsideOrOwnedByOthers) {
    const ConsentCase& c = GetParam();
    const QString own = userFolder();
    const QString outside = env.programFolder() + QStringLiteral("elsewhere/");
    ASSERT_TRUE(QDir().mkpath(own) && QDir().mkpath(outside));
    const QString name = QStringLiteral("data.his");
    // The file's one line is a version header. An ASSERT in this lambda returns from the lambda,
    // not from the test.
    auto write = [](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"Ver2.15\"\r\n");
    };
    switch (c.kind) {
    case ConsentCase::Plain:
        write(own + name);
        break;
    case ConsentCase::LinkOutside:
        write(outside + name);
        // QFile::link makes a symbolic link here, so the name in the user's folder resolves to a
        // file outside it.
        ASSERT_TRUE(QFile::link(outside + name, own + name));
        break;
    case ConsentCase::OtherOwner:
        write(own + name);
        // Changing a file's owner needs privileges; without them the case is skipped rather than
        // passed.
        if (::chown(QFile::encodeName(own + name).constData(), 65534, 65534) != 0)
            GTEST_SKIP() << "files cannot be given to another user here (not running as root)";
        break;
    }
    DATACLASS file;
    // Every case names the user's own folder, so the cases differ only in where the file really
    // lies and who owns it.
    file.FileLocate = own; // what the data-file list names
    file.Filename = name;
    OneData record;
    record.Naiyou = QStringLiteral("予定");
    record.Container = &file;
    EXPECT_EQ(commandNeedsConsent(record, own), c.asks);

    // The scripted box is given no answer, so a question, if asked, is not answered Yes.
    frmAlarm::SETUP(record, QStringLiteral("000notify-send hi"));
    EXPECT_EQ(env.box().shown.size(), c.asks ? 1 : 0);
    EXPECT_EQ(process->started.size(), c.asks ? 0u : 1u) << "No is the default answer";
}

// Test names come from each case's name.
INSTANTIATE_TEST_SUITE_P(, ConsentByDataFile,
                         ::testing::Values(ConsentCase{"InTheUsersFolder", ConsentCase::Plain, false},
                                           ConsentCase{"LinkInTheUsersFolderToAFileOutside",
                                                       ConsentCase::LinkOutside, true},
                                           ConsentCase{"OwnedByAnotherUser", ConsentCase::OtherOwner, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The consent box with a command of 600 words, answered with the keyboard and
// the mouse: the whole box fits on the screen with its question and buttons,
// and the command can be read whole in its own scrolling box.
TEST_F(AlarmWindowTest, ALongCommandNeverPushesTheQuestionOrButtonsOffTheScreen) {
    // A real widgets message box replaces the scripted one for this test. The scripted one is kept
    // and put back at the end.
    const std::shared_ptr<platform::MessageBoxService> scripted =
        platform::setMessageBox(std::make_shared<platform::WidgetsMessageBox>());
    QString command = QStringLiteral("notify-send");
    // The command grows to the program name plus 600 words, word0 to word599.
    for (int i = 0; i < 600; ++i)
        command += QStringLiteral(" word%1").arg(i);
    // The record is placed in the shared file so that running it asks first.
    RecordPtr r = timedRecord(shared(), QStringLiteral("共有"), QStringLiteral("1:9:25:00*"),
                              QStringLiteral("000") + command);

    enum Answer { ClickYes, ClickNo, PressEscape, PressEnter };
    const struct {
        const char* what;
        Answer answer;
        bool runs;
    } answers[] = {{"はい clicked", ClickYes, true},
                   {"いいえ clicked", ClickNo, false},
                   {"Escape", PressEscape, false},
                   {"Enter on the default いいえ", PressEnter, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.what);
        // The started list is cleared so each answer's count starts at zero.
        process->started.clear();
        bool seen = false;
        // This timer is queued before SETUP and fires inside the modal box's own event loop, when
        // the box is the active modal widget. If no modal box is open, seen stays false.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Whatever fails below, the box must not stay open.
            QTimer::singleShot(5000, box, &QDialog::reject);
            seen = true;
            const QRect screen = box->screen()->availableGeometry();
            // The whole frame, title bar included, must lie in the screen's available area.
            EXPECT_TRUE(screen.contains(box->frameGeometry())) << box->height() << " > " << screen.height();
            auto* detail = box->findChild<QPlainTextEdit*>();
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->toPlainText(), command);
            EXPECT_TRUE(detail->isReadOnly());
            // The command's box takes at most a third of the screen's height, leaving room for the
            // question and the buttons.
            EXPECT_LE(detail->height(), screen.height() / 3);
            EXPECT_EQ(detail->accessibleName(), QStringLiteral("実行するコマンド"));
            bool questionShown = false;
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text().endsWith(QStringLiteral("このコマンドを実行しますか？")))
                    questionShown =
                        label->isVisible() && label->visibleRegion().boundingRect() == label->rect();
            }
            EXPECT_TRUE(questionShown);
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), 2);
            for (QPushButton* b : buttons) {
                EXPECT_TRUE(b->isVisible());
                // The button's top-left corner is mapped into the box's coordinates, and its whole
                // rectangle must lie inside the box.
                EXPECT_TRUE(box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size())));
            }
            // Every label, text box and button must carry an accessible name.
            for (QWidget* w : box->findChildren<QWidget*>()) {
                if (qobject_cast<QLabel*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                    qobject_cast<QPushButton*>(w)) {
                    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
                }
            }
            // Buttons are found by accessible name, not by their text.
            auto button = [&](const QString& name) {
                for (QPushButton* b : buttons) {
                    if (b->accessibleName() == name)
                        return b;
                }
                // The nullptr is typed so both returns give the lambda one return type.
                return static_cast<QPushButton*>(nullptr);
            };
            ASSERT_TRUE(button(QStringLiteral("はい")) && button(QStringLiteral("いいえ")));
            switch (a.answer) {
            case ClickYes:
                QTest::mouseClick(button(QStringLiteral("はい")), Qt::LeftButton);
                break;
            case ClickNo:
                QTest::mouseClick(button(QStringLiteral("いいえ")), Qt::LeftButton);
                break;
            case PressEscape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case PressEnter:
                // Return presses the default button.
                QTest::keyClick(box, Qt::Key_Return);
                break;
            }
        });
        // SETUP blocks in the modal box until one of the answers above closes it.
        frmAlarm::SETUP(*r, r->Command);
        EXPECT_TRUE(seen) << "the question was asked in a box of its own";
        // Only a Yes click starts the command.
        EXPECT_EQ(process->started.size(), a.runs ? 1u : 0u);
    }
    platform::setMessageBox(scripted);
}

// A real program, started detached, exactly once, and without this
// program's own environment.
TEST_F(AlarmWindowTest, CommandAlarmRunsARealProgramOnceWithATrimmedEnvironment) {
    // This is a real detached process service. The fixture's destructor still puts back the
    // service saved when the test began.
    platform::setProcess(std::make_shared<platform::DetachedProcessService>());
    // The variable is set in this process's environment, so the child's dump shows whether it was
    // passed on.
    qputenv("RUPA_ALARM_SECRET", "do-not-pass");
    const QString out = env.programFolder() + QStringLiteral("ran.txt");
    timedRecord(personal(), QStringLiteral("記録"), QStringLiteral("1:9:30:00*"),
                QStringLiteral("000/bin/sh -c \"env >> '%1'; echo ran >> '%1'\"").arg(out));
    const std::function<void()> tick = makeAlarmCheck();
    // The record timed 9:30 with no lead is due at all three ticks, which share one minute.
    for (int s : {0, 20, 40}) { // three ticks in the due minute
        env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(9, 30, s)));
        tick();
    }
    EXPECT_FALSE(frmAlarm::current() && frmAlarm::current()->isVisible());
    auto ranLines = [&] {
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    };
    // The detached child runs on its own, so the file is polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ranLines().contains("ran\n"); }, 5000));
    // A further 300 ms lets a second, late run add its line before the count.
    QTest::qWait(300);
    const QByteArray text = ranLines();
    // One line means the command ran once in the minute.
    EXPECT_EQ(text.count("ran\n"), 1);
    EXPECT_FALSE(text.contains("RUPA_ALARM_SECRET"));
    // The environment is trimmed, not emptied: PATH is still passed on.
    EXPECT_TRUE(text.contains("PATH="));
    // The variable is unset so later tests in this process don't see it.
    qunsetenv("RUPA_ALARM_SECRET");
}

} // namespace
} // namespace rupa
