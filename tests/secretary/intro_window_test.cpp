/*
 * Tests the two-page introduction window, which takes a new user's name and then the days to enter
 * into a RecordCollection. IntroFixture builds the window over an empty collection, shows it, and
 * spies on its finished signal. It types names and clicks the two buttons to drive the window.
 * TestEnv records each message box request and returns answers the test queues with answerNext.
 * Each test then checks the page number, the recorded box requests, the saved data settings and
 * the records added to the collection.
 */
#include "secretary/intro_window.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "secretary/intro_logic.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rupa {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Members are built in declaration order, so env exists before the window and goes last; firstCol
// must come before intro, which takes its address.
struct IntroFixture {
    test::TestEnv env;
    RecordCollection firstCol;
    frmIntro intro{&firstCol};
    // Each emission is stored with its arguments; argument 0 read as bool is true when the second
    // page completes and false when the window is cancelled or closed.
    QSignalSpy finished{&intro, &frmIntro::finished};

    // Shown so that isVisible checks mean something, since children of a hidden window always
    // report not visible.
    IntroFixture() { intro.show(); }
    void typeName(const QString& name) {
        // Key clicks only carry ASCII; Japanese arrives as committed input-method text.
        intro.txtUserName->clear();
        // After clear, insert replaces the whole text; an empty QString leaves the box empty for
        // the empty-name case.
        intro.txtUserName->insert(name);
    }
    // Button 0 moves forward and button 1 goes back or cancels; their captions change with the
    // page.
    void next() { QTest::mouseClick(intro.cmdButton[0], Qt::LeftButton); }
    void cancel() { QTest::mouseClick(intro.cmdButton[1], Qt::LeftButton); }
};

TEST(Intro, FirstPageShowsOnlyTheNameBox) {
    IntroFixture f;
    EXPECT_EQ(f.intro.windowTitle(), QStringLiteral("ピコラミナカレンダーイントロダクションパネル"));
    EXPECT_EQ(f.intro.cmdButton[0]->text(), QStringLiteral("次へ"));
    EXPECT_TRUE(f.intro.txtUserName->isVisible());
    EXPECT_FALSE(f.intro.cmbMonth[0]->isVisible());
    EXPECT_EQ(f.intro.cmbMonth[2]->count(), 12);
    EXPECT_EQ(f.intro.cmbDay[2]->count(), 31);
    // Index 0 is the first day, so a fresh day list starts on the 1st.
    EXPECT_EQ(f.intro.cmbDay[2]->currentIndex(), 0);
    EXPECT_EQ(introPage1Text(),
              QStringLiteral(
                  "  どうもこんにちは\r\n\r\nこのたびは当ソフトをご購入いただきありがとうございます。\r\n\r\n"
                  "あなたの名前を入力してください。\r\n\r\n"));
}

TEST(Intro, RefusesEmptyAndInvalidNames) {
    const QString invalid =
        QStringLiteral("\\ / : ; , * ?. \" < > | などのファイル名として不正な文字は使えません");
    // Only the empty name uses the Information icon; the expectations below choose between
    // Information and Critical by name.isEmpty().
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("お名前を入力してください")},
        {QStringLiteral("a.b"), invalid},
        {QStringLiteral("a/b"), invalid},
        {QStringLiteral("a|b"), invalid},
        {QStringLiteral("a\"b"), invalid},
        // A leading "-" would read as an option wherever the folder is named on a command line.
        {QStringLiteral("-hanako"),
         QStringLiteral("先頭の - や制御文字など、フォルダ名として使えない名前は使えません")},
    };
    for (const auto& [name, message] : cases) {
        // A fresh fixture per case keeps the box log to that case's single request.
        IntroFixture f;
        f.typeName(name);
        f.next();
        // The streamed name tells which case failed.
        ASSERT_EQ(f.env.box().shown.size(), 1) << name.toStdString();
        EXPECT_EQ(f.env.box().shown[0].request.text, message);
        EXPECT_EQ(f.env.box().shown[0].request.icon,
                  name.isEmpty() ? MsgIcon::Information : MsgIcon::Critical);
        EXPECT_EQ(f.intro.page(), 1);
    }
}

TEST(Intro, AsksAboutTheNameWithNoPreselectedForAnExistingFolder) {
    IntroFixture f;
    // A folder under the program folder with the typed name makes that name count as already used.
    QDir().mkpath(f.env.programFolder() + QStringLiteral("花子"));
    f.typeName(QStringLiteral("花子"));
    f.env.box().answerNext(MsgResult::No);
    f.next();
    ASSERT_EQ(f.env.box().shown.size(), 1);
    const auto& asked = f.env.box().shown[0].request;
    EXPECT_EQ(
        asked.text,
        QStringLiteral("ユーザーネーム： 花子 はすでに使われております。\r\n本当にこれでよろしいですか？"));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    // With YesNo buttons, default button 1 preselects No, so a hasty Enter keeps the typed name
    // from being taken.
    EXPECT_EQ(asked.defaultButton, 1);
    EXPECT_EQ(f.intro.page(), 1);

    // No answer is queued this time, so the advance to page 2 depends on button 0 being the
    // default.
    f.typeName(QStringLiteral("太郎"));
    f.next(); // the default answer of a new name is Yes
    EXPECT_EQ(f.env.box().shown[1].request.text,
              QStringLiteral("ユーザーネーム：\r\n太郎\r\nこれでよろしいですか？"));
    EXPECT_EQ(f.env.box().shown[1].request.defaultButton, 0);
    EXPECT_EQ(f.intro.page(), 2);
}

TEST(Intro, ANameDifferingOnlyInCaseOrWidthAsksAsAnExistingOne) {
    IntroFixture f;
    QDir().mkpath(f.env.programFolder() + QStringLiteral("Hana"));
    // Full-width lower-case letters still match the folder Hana, so the check folds both case and
    // width.
    f.typeName(QStringLiteral("ｈａｎａ"));
    f.env.box().answerNext(MsgResult::No);
    f.next();
    ASSERT_EQ(f.env.box().shown.size(), 1);
    EXPECT_TRUE(f.env.box().shown[0].request.text.contains(QStringLiteral("はすでに使われております")));
    EXPECT_EQ(f.env.box().shown[0].request.defaultButton, 1);
}

TEST(Intro, SecondPageStoresTheUserAndTheirDays) {
    IntroFixture f;
    f.typeName(QStringLiteral("花子"));
    f.next();
    ASSERT_EQ(f.intro.page(), 2);
    EXPECT_FALSE(f.intro.txtUserName->isVisible());
    EXPECT_FALSE(f.intro.txtEvent[0]->isVisible());
    EXPECT_EQ(f.intro.txtEvent[0]->text(), QStringLiteral("花子さんの誕生日"));
    EXPECT_EQ(f.intro.cmdButton[0]->text(), QStringLiteral("これで良し"));
    // Month index 0 with day index 14 is January 15, stored as "Sch 1/ 15"; month index 11 with
    // day index 23 is December 24.
    f.intro.cmbMonth[0]->setCurrentIndex(0);
    f.intro.cmbDay[0]->setCurrentIndex(14);
    f.intro.cmbMonth[2]->setCurrentIndex(11);
    f.intro.cmbDay[2]->setCurrentIndex(23);
    f.intro.txtEvent[2]->insert(QStringLiteral("結婚記念日"));
    // UseItiran is set to True first to show that finishing writes False to both the stored
    // setting and gUseItiran.
    saveDataSetting(QStringLiteral("UseItiran"), QStringLiteral("True"));
    gUseItiran = true;
    f.next();

    ASSERT_EQ(f.finished.count(), 1);
    EXPECT_TRUE(f.finished.at(0).at(0).toBool());
    EXPECT_EQ(dataSetting(QStringLiteral("UserName")), QStringLiteral("花子"));
    EXPECT_EQ(dataSetting(QStringLiteral("Name")), QStringLiteral("テスト"));
    EXPECT_EQ(dataSetting(QStringLiteral("CalView")), QStringLiteral("True"));
    EXPECT_EQ(dataSetting(QStringLiteral("CalTop")), QStringLiteral("Clear"));
    EXPECT_EQ(dataSetting(QStringLiteral("UseItiran")), QStringLiteral("False"));
    EXPECT_FALSE(gUseItiran);

    // Row 1 was given no event text and adds no record, so only rows 0 and 2 appear, in row order.
    ASSERT_EQ(f.firstCol.count(), 2);
    const RecordPtr birthday = f.firstCol.at(0);
    EXPECT_EQ(birthday->SetDate, QStringLiteral("Sch 1/ 15"));
    EXPECT_EQ(birthday->Naiyou, QStringLiteral("花子さんの誕生日"));
    EXPECT_EQ(birthday->Syubetu, QStringLiteral("IC0"));
    EXPECT_EQ(birthday->Mark, QStringLiteral("★"));
    EXPECT_EQ(birthday->Icon, 7);
    EXPECT_EQ(birthday->Color, 2);
    EXPECT_EQ(birthday->Kikan, 7);
    const RecordPtr anniversary = f.firstCol.at(1);
    EXPECT_EQ(anniversary->SetDate, QStringLiteral("Sch 12/ 24"));
    EXPECT_EQ(anniversary->Syubetu, QStringLiteral("IC2"));
    EXPECT_EQ(anniversary->Mark, QStringLiteral("☆"));
    EXPECT_EQ(anniversary->Icon, 8);
}

TEST(Intro, CancelGoesBackThenAsksToEnd) {
    IntroFixture f;
    f.typeName(QStringLiteral("花子"));
    f.next();
    // On page 2, cancel only steps back to page 1; only cancel on page 1 asks about ending.
    f.cancel();
    EXPECT_EQ(f.intro.page(), 1);
    EXPECT_TRUE(f.intro.txtUserName->isVisible());

    // Answering No keeps the window open and emits nothing.
    f.env.box().answerNext(MsgResult::No);
    f.cancel();
    EXPECT_EQ(f.finished.count(), 0);
    const auto& asked = f.env.box().shown.last().request;
    EXPECT_EQ(asked.text, QStringLiteral("初期設定ができないので起動できません。\r\n終了しますか?"));
    EXPECT_EQ(asked.icon, MsgIcon::Question);

    f.env.box().answerNext(MsgResult::Yes);
    f.cancel();
    ASSERT_EQ(f.finished.count(), 1);
    EXPECT_FALSE(f.finished.at(0).at(0).toBool());
    // Ending here saves no UserName.
    EXPECT_TRUE(dataSetting(QStringLiteral("UserName")).isEmpty());
}

TEST(Intro, CloseBoxEndsTheProgram) {
    IntroFixture f;
    f.intro.close();
    ASSERT_EQ(f.finished.count(), 1);
    EXPECT_FALSE(f.finished.at(0).at(0).toBool());
}

// Without a window, completeIntroduction loads the cp932 rupa.dat in an existing user's folder, so
// Name comes from that file rather than a default.
TEST(Intro, ReturningUserGetsTheirSnapshotBack) {
    test::TestEnv env;
    env.writeFile(QStringLiteral("花子/rupa.dat"), test::cp932("UserName\r\n花子\r\nName\r\nミナ\r\n"));
    completeIntroduction(QStringLiteral("花子"));
    EXPECT_EQ(dataSetting(QStringLiteral("Name")), QStringLiteral("ミナ"));
    EXPECT_EQ(dataSetting(QStringLiteral("DataChanged")), QStringLiteral("Done"));
    EXPECT_EQ(gUserName, QStringLiteral("花子"));
}

TEST(Intro, DayListsFollowTheMonth) {
    IntroFixture f;
    // Day 31 is selected before the month changes, so the loop also shows the day list being
    // rebuilt for each month.
    f.intro.cmbDay[1]->setCurrentIndex(30);
    const std::pair<int, int> months[] = {{2, 29}, {4, 30}, {12, 31}, {11, 30}, {1, 31}};
    for (const auto& [month, days] : months) {
        f.intro.cmbMonth[1]->setCurrentIndex(month - 1);
        EXPECT_EQ(f.intro.cmbDay[1]->count(), days) << month;
        EXPECT_EQ(f.intro.cmbDay[1]->itemText(days - 1), QString::number(days));
    }
    // A day past the new month's end falls back to its last day, never to the 1st.
    f.intro.cmbMonth[1]->setCurrentIndex(0);
    f.intro.cmbDay[1]->setCurrentIndex(30);
    f.intro.cmbMonth[1]->setCurrentIndex(1);
    EXPECT_EQ(f.intro.cmbDay[1]->currentText(), QStringLiteral("29"));
    // Day 10 exists in March, so it is kept as it is.
    f.intro.cmbDay[1]->setCurrentIndex(9);
    f.intro.cmbMonth[1]->setCurrentIndex(2);
    EXPECT_EQ(f.intro.cmbDay[1]->currentText(), QStringLiteral("10"));
}

TEST(Intro, EnterPressesTheDefaultButton) {
    IntroFixture f;
    f.typeName(QStringLiteral("taro"));
    // The first Enter checks the name and shows the confirmation, which returns its default Yes
    // and moves to page 2; the Enter on a combo then finishes with true.
    QTest::keyClick(f.intro.txtUserName, Qt::Key_Return);
    ASSERT_EQ(f.env.box().shown.size(), 1) << "Enter in the name box asks about the name";
    EXPECT_EQ(f.intro.page(), 2);
    QTest::keyClick(f.intro.cmbMonth[0], Qt::Key_Enter);
    ASSERT_EQ(f.finished.size(), 1);
    EXPECT_TRUE(f.finished[0][0].toBool());
}

} // namespace
} // namespace rupa
