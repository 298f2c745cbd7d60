// A timed schedule from the editor to the alarm: the time action dialog,
// the editor's time panel, the save, and the main timer's check firing it.
#include "calendar/japanese_texts.h"
#include "data/date_code.h"
#include "platform/sound.h"
#include "schedule/time_action_window.h"
#include "schedule/write_window.h"
#include "secretary/alarm_window.h"
#include "shell/alarm_wiring.h"
#include "support/schedule_set_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace rupa {
namespace {

// Runs step inside the dialog once TimeYotei shows it.
void whenDialogShows(std::function<void(frmWriteTimeYotei&)> step) {
    // A zero-delay timer fires only once an event loop runs, which is while TimeYotei has its
    // dialog up; ASSERT_TRUE here only leaves the lambda, so step is skipped when no dialog is
    // current.
    QTimer::singleShot(0, [step] {
        frmWriteTimeYotei* d = frmWriteTimeYotei::current();
        ASSERT_TRUE(d);
        step(*d);
    });
}

// Sounds are recorded instead of played, and the clock stands at 8:00 on 5 January 2027 for each
// test.
struct TimedScheduleTest : test::ScheduleSetFixture {
    std::shared_ptr<platform::RecordingSoundService> sound =
        std::make_shared<platform::RecordingSoundService>();
    // Members are set up in declaration order, so the recording service already exists when it
    // replaces the old one, whose pointer is kept for the destructor.
    std::shared_ptr<platform::SoundService> oldSound = platform::setSound(sound);
    TimedScheduleTest() { env.clock().set(QDateTime(QDate(2027, 1, 5), QTime(8, 0))); }
    ~TimedScheduleTest() override {
        // Closes any alarm, deletes the editor and flushes deferred deletes so no window reaches
        // the next test, then puts the old sound service back.
        frmAlarm::closeCurrent();
        delete frmWriteNew::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::setSound(oldSound);
    }
};

// TimeYotei takes a command string and returns the new one: a three-digit lead in minutes followed
// by the action text.
TEST_F(TimedScheduleTest, DialogAnswers) {
    whenDialogShows([](frmWriteTimeYotei& d) {
        EXPECT_EQ(d.lblAction->text(), QStringLiteral("何もしない"));
        EXPECT_EQ(d.cmbTime->currentText(), QStringLiteral("時間ちょうど"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    // An empty command reads as no lead and no action, and a plain OK gives "000".
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QString()), QStringLiteral("000"));

    // A lead not offered shows the first item and is kept until one is chosen.
    whenDialogShows([](frmWriteTimeYotei& d) {
        EXPECT_EQ(d.cmbTime->currentText(), QStringLiteral("時間ちょうど"));
        EXPECT_EQ(d.lblAction->text(), QStringLiteral("「お時間です」と女性の声で知らせる"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    // A lead of 15 is not in the list; the combo shows its first item, yet the lead comes back
    // unchanged because nothing was chosen.
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QStringLiteral("015PlayWav:ojikan.wav")),
              QStringLiteral("015PlayWav:ojikan.wav"));

    // 30分前 and the window; the close box answers like OK.
    whenDialogShows([](frmWriteTimeYotei& d) {
        // setCurrentIndex does not send activated, which only a user's choice sends, so the test
        // emits it to make the dialog take the new lead.
        d.cmbTime->setCurrentIndex(3);
        emit d.cmbTime->activated(3);
        d.mnuSiraseru->trigger();
        EXPECT_EQ(d.lblAction->text(), QStringLiteral("ウィンドウを出して知らせる"));
        d.close();
    });
    // Index 3 gives a lead of 30, and the window action is written as SiraseruDake.
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QStringLiteral("000")), QStringLiteral("030SiraseruDake"));

    // A mail address; a cancelled input gives no action.
    env.box().inputNext(QStringLiteral("a@b.jp"));
    whenDialogShows([](frmWriteTimeYotei& d) {
        d.mnuWriteMail->trigger();
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QStringLiteral("005")),
              QStringLiteral("005Start \"mailto:a@b.jp\""));
    EXPECT_EQ(env.box().inputsShown.last().title, QStringLiteral("時間になったらメールを書く"));
    // An absent answer stands for a cancelled input, so the old xclock command is dropped and only
    // the lead "005" remains.
    env.box().inputNext(std::nullopt);
    whenDialogShows([](frmWriteTimeYotei& d) {
        d.mnuExecCommand->trigger();
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QStringLiteral("005xclock")), QStringLiteral("005"));
}

// Only the wav files present in the program folder get visible menu items; here all three are
// written, so three captions show in the listed order.
TEST_F(TimedScheduleTest, SoundMenuListsTheProgramFolderAndTheTestShowsTheAlarm) {
    env.writeFile(QStringLiteral("ojikan.wav"), "RIFF");
    env.writeFile(QStringLiteral("TimeHasC.wav"), "RIFF");
    env.writeFile(QStringLiteral("chime1.wav"), "RIFF");
    whenDialogShows([this](frmWriteTimeYotei& d) {
        d.buildSoundMenu();
        QStringList captions;
        for (QAction* a : d.mnuPLayWav)
            if (a->isVisible())
                captions << a->text();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("「時間ですよ」と言って知らせる"),
                                         QStringLiteral("chime1.wav を鳴らせて知らせる"),
                                         QStringLiteral("「お時間です」と女性の声で知らせる")}));
        // The item at index 1 is chime1.wav, as the caption list shows.
        d.mnuPLayWav[1]->trigger();
        EXPECT_EQ(d.lblAction->text(), QStringLiteral("chime1.wavを鳴らして知らせる"));
        QTest::mouseClick(d.cmdTest, Qt::LeftButton);
        ASSERT_TRUE(frmAlarm::current() && frmAlarm::current()->isVisible());
        EXPECT_TRUE(frmAlarm::current()->lblExp->text().endsWith(QStringLiteral("テストです。")));
        // The test alarm loops the chosen file, named by its full path in the program folder.
        EXPECT_EQ(sound->calls.last(),
                  QStringLiteral("loop ") + env.programFolder() + QStringLiteral("chime1.wav"));
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    EXPECT_EQ(frmWriteTimeYotei::TimeYotei(QString()), QStringLiteral("000PlayWav:chime1.wav"));
    // The test alarm ends with the dialog only once its deferred deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmAlarm::current()); // the test's alarm closes with the dialog
}

TEST_F(TimedScheduleTest, EditorScheduleWithFiveMinutesLeadFiresAt925) {
    const QDate day = env.clock().today();
    frmWriteNew* w = frmWriteNew::open();
    w->SETUP(day, day, 0, 0, &personal());
    w->AddLast();
    w->txtWrite->setPlainText(QStringLiteral("打ち合わせ"));
    QTest::mouseClick(w->cmdSyousai, Qt::LeftButton);
    ASSERT_TRUE(w->detailShown());
    QTest::mouseClick(w->chkUseTimeYotei[0], Qt::LeftButton);
    ASSERT_TRUE(w->chkUseTimeYotei[0]->isChecked());
    // Typing out of range is corrected in the box.
    w->cmbHour[0]->setCurrentText(QStringLiteral("30"));
    EXPECT_EQ(w->cmbHour[0]->currentText(), QStringLiteral("23"));
    w->cmbMinute[0]->setCurrentText(QStringLiteral("75"));
    EXPECT_EQ(w->cmbMinute[0]->currentText(), QStringLiteral("59"));
    w->cmbHour[0]->setCurrentText(QStringLiteral("9"));
    w->cmbMinute[0]->setCurrentText(QStringLiteral("30"));
    whenDialogShows([](frmWriteTimeYotei& d) {
        // Index 1 is the five-minute lead, as the explanation text below confirms.
        d.cmbTime->setCurrentIndex(1);
        emit d.cmbTime->activated(1);
        d.mnuSiraseru->trigger();
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdSetTimerDo[0], Qt::LeftButton);
    // The editor is enabled again once the modal dialog has returned.
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->txtExpTimeYotei[0]->text(), QStringLiteral("設定時刻の5分前にウィンドウをだして知らせる"));
    ASSERT_EQ(w->save(2), SaveOutcome::Saved);

    // Read back from disk, as the main timer sees it.
    gSchedules.Release();
    // The schedule set is released and set up again from the default file list so the record is
    // read from disk, not from the editor's memory.
    const FileList l = defaultScheduleList();
    gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    gSchedules.LoadData();
    bool found = false;
    for (const RecordPtr& r : gSchedules.GetAllYotei(day))
        if (r->Naiyou == QStringLiteral("打ち合わせ")) {
            found = true;
            // Time holds a count of 1 and the 9:30 time; Command holds lead 005 and the window
            // action.
            EXPECT_EQ(r->Time, QStringLiteral("1:9:30:00*"));
            EXPECT_EQ(r->Command, QStringLiteral("005SiraseruDake"));
        }
    ASSERT_TRUE(found);

    const std::function<void()> tick = makeAlarmCheck();
    // With a 5-minute lead on 9:30, ticks from 9:20 to 9:24 fire nothing; each tick is 10 ms past
    // the minute.
    for (int minute = 20; minute <= 24; ++minute) {
        env.clock().set(QDateTime(day, QTime(9, minute, 0, 10)));
        tick();
        EXPECT_FALSE(frmAlarm::current()) << minute;
    }
    env.clock().set(QDateTime(day, QTime(9, 25, 0, 10)));
    tick();
    ASSERT_TRUE(frmAlarm::current() && frmAlarm::current()->isVisible());
    // The date label shows the minute of day, 9 * 60 + 25 = 565.
    EXPECT_EQ(frmAlarm::current()->lblDate->text(), TimeOfDayText(9 * 60 + 25));
    EXPECT_EQ(frmAlarm::current()->lblExp->text(),
              QStringLiteral("予定のお時間となりました。\r\n打ち合わせ"));
    // The window action sounds a single beep and nothing else.
    EXPECT_EQ(sound->calls, QStringList{QStringLiteral("beep")});
}

TEST_F(TimedScheduleTest, MidnightRuleInTheEditor) {
    const QDate day = env.clock().today();
    frmWriteNew* w = frmWriteNew::open();
    w->SETUP(day, day, 0, 0, &personal());
    w->AddLast();
    QTest::mouseClick(w->cmdSyousai, Qt::LeftButton);
    QTest::mouseClick(w->chkUseTimeYotei[0], Qt::LeftButton);
    w->cmbHour[0]->setCurrentText(QStringLiteral("0"));
    w->cmbMinute[0]->setCurrentText(QStringLiteral("5"));
    // The editor is placed and made active so the dialog's position can be checked against it.
    w->move(500, 300);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    whenDialogShows([w](frmWriteTimeYotei& d) {
        // The dialog opens over the editor that asked for it, not in a corner.
        EXPECT_TRUE(w->frameGeometry().contains(d.frameGeometry().center())) << d.x() << "," << d.y();
        // The lead at index 2, taken from 0:05, would reach before the day's start, so it is
        // refused with a message and the record keeps Command "000".
        d.cmbTime->setCurrentIndex(2);
        emit d.cmbTime->activated(2);
        d.mnuSiraseru->trigger();
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    });
    QTest::mouseClick(w->cmdSetTimerDo[0], Qt::LeftButton);
    ASSERT_FALSE(env.box().shown.isEmpty());
    EXPECT_EQ(env.box().shown.last().request.text,
              QStringLiteral("すいません、日が変わる時間以前に知らせるようには設定できません。"));
    EXPECT_EQ(w->editor().selected().Command, QStringLiteral("000"));
    // Switching the time off empties the record's times.
    QTest::mouseClick(w->chkUseTimeYotei[0], Qt::LeftButton);
    // Switching the time off resets Time to a zero count.
    EXPECT_EQ(w->editor().selected().Time, QStringLiteral("0:"));
    // A record with its time switched off is saved without any action.
    w->txtWrite->setPlainText(QStringLiteral("時間なし"));
    ASSERT_EQ(w->save(2), SaveOutcome::Saved);
    // Read back from disk: the record ends with an empty Time count and no Command.
    const QByteArray file = env.readFile(QStringLiteral("u/Schedule.his"));
    // Lines are counted from the line holding the text; the file uses CRLF, so each split line
    // keeps its trailing carriage return, and the record's Time and Command lie nine and ten lines
    // on.
    const qsizetype at = file.indexOf(test::cp932("時間なし"));
    ASSERT_GE(at, 0);
    const QList<QByteArray> lines = file.mid(at).split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines[9], QByteArray("0:\r")) << "Time";
    EXPECT_EQ(lines[10], QByteArray("\r")) << "Command";
}

} // namespace
} // namespace rupa
