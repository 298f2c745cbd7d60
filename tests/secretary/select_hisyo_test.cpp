// Secretaries as a user meets them in the chooser: a second one hired
// through the introduction, a schedule written as her, a switch back that
// finds the first user as he was, and the second one fired.
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "data/data_set.h"
#include "platform/screen.h"
#include "secretary/intro_window.h"
#include "secretary/select_hisyo_window.h"
#include "secretary/tray_menu.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Returns the first visible introduction among the top-level windows, or null while none is shown
// yet; the polling driver relies on the null to keep waiting.
frmIntro* shownIntro() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* intro = qobject_cast<frmIntro*>(w); intro && intro->isVisible())
            return intro;
    return nullptr;
}

// The settings as the next start reads them from the disk.
QString onDisk(const test::TestEnv& env, const QString& section, const QString& key) {
    // A separate backend on the same file reads what was written to disk, not what is held in
    // memory; const_cast is needed because settings() is not const.
    platform::SettingsBackend disk(const_cast<test::TestEnv&>(env).settings().filePath());
    return disk.value(platform::kCurrentUserRoot, QStringLiteral("Software\\Kelpo\\Rupa\\") + section, key)
        .value_or(QStringLiteral("(none)"));
}

frmSelectHisyo* openChooser(Shell& tray) {
    // Opens the chooser through the tray's links and returns the window the shell keeps; that can
    // be null, so callers assert on it.
    tray.links().selectHisyo();
    return tray.selectHisyoWindow();
}

SettingPairs withoutStartupKeys(SettingPairs pairs) {
    // Written afresh at every start with the same values.
    pairs.removeIf([](const auto& p) {
        return p.first == QLatin1String("DataChanged") || p.first == QLatin1String("OldYear");
    });
    return pairs;
}

TEST(SelectHisyo, HireSwitchBackAndFire) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral("300"));
    // setScreen returns the screen in use; it is put back after the block, once the Shell has been
    // destroyed.
    const auto previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        tray.menu().refresh(tray.links());
        EXPECT_TRUE(tray.menu().mnuSelectHisyo->isVisible());
        // taro's schedule bytes are kept so the switch back can prove his file was not touched.
        const QByteArray taroSchedules = env.readFile(QStringLiteral("taro/Schedule.his"));

        // One secretary: only hiring makes sense.
        frmSelectHisyo* chooser = openChooser(tray);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("新しく秘書を雇ってください"));
        EXPECT_FALSE(chooser->Command1->isEnabled());
        EXPECT_FALSE(chooser->picContainer->isEnabled());
        // Every child widget must carry an accessible name; the object name in the message shows
        // which one lacks it.
        for (QWidget* w : chooser->findChildren<QWidget*>())
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();

        // The introduction comes up inside the hire; it is answered once it shows.
        QTimer driver;
        // The timer polls every 20 ms and stops as soon as the introduction shows, so the name is
        // typed only once; the first click moves past the name (a new name defaults to Yes) and
        // the second finishes page 2.
        QObject::connect(&driver, &QTimer::timeout, [&driver] {
            frmIntro* intro = shownIntro();
            if (!intro)
                return;
            driver.stop();
            QTest::keyClicks(intro->txtUserName, QStringLiteral("hana"));
            QTest::mouseClick(intro->cmdButton[0], Qt::LeftButton);
            QTest::mouseClick(intro->cmdButton[0], Qt::LeftButton);
        });
        driver.start(20);
        // This click returns only after the hire is complete, so the checks below see hana in
        // place.
        QTest::mouseClick(chooser->cmdMakeNew, Qt::LeftButton);
        EXPECT_EQ(gUserName, QStringLiteral("hana"));
        EXPECT_EQ(tray.windowTitle(), QStringLiteral("テスト"));
        // user.dat holds three lines per secretary: display name, folder name, and a picture path,
        // empty here.
        EXPECT_EQ(env.readFile(QStringLiteral("user.dat")),
                  test::cp932("ピコラミナ\r\ntaro\r\n\r\nテスト\r\nhana\r\n\r\n"));
        EXPECT_EQ(onDisk(env, QStringLiteral("Data"), QStringLiteral("UserName")), QStringLiteral("hana"));
        EXPECT_EQ(onDisk(env, QStringLiteral("Data"), QStringLiteral("CalLeft")), QStringLiteral("(none)"))
            << "nothing of taro's settings stays with hana";
        const SettingPairs taroSettings = withoutStartupKeys([&] {
            SettingPairs pairs;
            const QStringList lines = readTextLines(env.programFolder() + QStringLiteral("taro/rupa.dat"));
            // rupa.dat alternates key and value lines; the i + 1 bound drops an unpaired last
            // line.
            for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
                pairs.append({lines[i], lines[i + 1]});
            return pairs;
        }());

        // A schedule written as hana.
        auto record = std::make_shared<OneData>();
        record->SetDate = QStringLiteral("Sch 12/ 24");
        record->Naiyou = QStringLiteral("花の予定");
        // Commit runs the lambda on class 1 and writes the change to the current user's
        // Schedule.his, which is then checked for the cp932 bytes of the text.
        ASSERT_TRUE(gSchedules.OneClass(1)
                        ->Commit([&](DATACLASS& f) {
                            f.addLoadedRecord(record);
                            return ChangeResult::Applied;
                        })
                        .ok());
        ASSERT_TRUE(env.readFile(QStringLiteral("hana/Schedule.his")).contains(encodeCp932(record->Naiyou)));

        // Back to taro: two rows, hana's committed; Up chooses taro.
        chooser = openChooser(tray);
        ASSERT_TRUE(chooser);
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("どの者に交代しましょうか"));
        // ListIndex counts from 0, while the lblName and imgFace rows count from 1, so index 1 is
        // hana, the second entry.
        EXPECT_EQ(chooser->list()->ListIndex(), 1);
        EXPECT_EQ(chooser->lblName[0]->text(), QStringLiteral("テスト  ( hana )"));
        chooser->picContainer->setFocus();
        // Up moves the choice to the previous row, taro; Command1 then makes the switch.
        QTest::keyClick(chooser->picContainer, Qt::Key_Up);
        EXPECT_EQ(chooser->lblName[0]->text(), QStringLiteral("ピコラミナ  ( taro )"));
        QTest::mouseClick(chooser->Command1, Qt::LeftButton);
        EXPECT_EQ(gUserName, QStringLiteral("taro"));
        // taro's schedule file is byte for byte what it was before hana was hired.
        EXPECT_EQ(env.readFile(QStringLiteral("taro/Schedule.his")), taroSchedules);
        // The settings in memory match taro's saved rupa.dat once the keys rewritten at every
        // start are left out.
        EXPECT_EQ(withoutStartupKeys(GetAllSettings(kAppKey, kSectionData)), taroSettings);
        // What the next start reads is taro as he left (his calendar's place included).
        EXPECT_EQ(onDisk(env, QStringLiteral("Data"), QStringLiteral("CalLeft")),
                  dataSetting(QStringLiteral("CalLeft")));
        EXPECT_EQ(onDisk(env, QStringLiteral("Data"), QStringLiteral("UserName")), QStringLiteral("taro"));
        // hana's record must not leak into taro's loaded schedules.
        EXPECT_FALSE(gSchedules.OneClass(1)->ColData.contains(QStringLiteral("Sch 12/ 24")));

        // And to hana again: her schedule is there.
        chooser = openChooser(tray);
        QTest::keyClick(chooser->picContainer, Qt::Key_Down);
        // Return on the chooser switches to the selected row, as Command1 does.
        QTest::keyClick(chooser, Qt::Key_Return);
        EXPECT_EQ(gUserName, QStringLiteral("hana"));
        EXPECT_TRUE(gSchedules.OneClass(1)->ColData.contains(QStringLiteral("Sch 12/ 24")));

        // The secretary in use cannot be fired.
        chooser = openChooser(tray);
        // Firing is refused for the secretary in use, and only a message is shown.
        QTest::mouseClick(chooser->cmdKaiko, Qt::LeftButton);
        EXPECT_EQ(env.box().texts().last(), QStringLiteral("今使っている秘書は解雇できません。"));

        // Back to taro, and hana fired, with the chooser at start ticked.
        QTest::keyClick(chooser->picContainer, Qt::Key_Up);
        QTest::mouseClick(chooser->Command1, Qt::LeftButton);
        ASSERT_EQ(gUserName, QStringLiteral("taro"));
        chooser = openChooser(tray);
        QTest::keyClick(chooser->picContainer, Qt::Key_Down);
        // The tick is saved in the O_Data section as "1" along with the firing.
        QTest::mouseClick(chooser->chkKidoujiHyouji, Qt::LeftButton);
        // Yes answers the confirmation that names the folder to be deleted.
        env.box().answerNext(platform::MsgResult::Yes);
        QTest::mouseClick(chooser->cmdKaiko, Qt::LeftButton);
        EXPECT_EQ(env.box().texts().last(), QStringLiteral("フォルダ\r\n") + env.programFolder() +
                                                QStringLiteral("hana\r\nも消されます。\r\nよろしいですか？"));
        // hana's three lines leave user.dat, her schedule is deleted and her BackUp folder stays.
        EXPECT_EQ(env.readFile(QStringLiteral("user.dat")), test::cp932("ピコラミナ\r\ntaro\r\n\r\n"));
        EXPECT_FALSE(QFileInfo::exists(env.programFolder() + QStringLiteral("hana/Schedule.his")));
        EXPECT_TRUE(QFileInfo(env.programFolder() + QStringLiteral("hana/BackUp")).isDir())
            << "the backups' folder stays";
        EXPECT_EQ(onDisk(env, QStringLiteral("O_Data"), QStringLiteral("chkKidoujiHyouji")),
                  QStringLiteral("1"));
        // With one secretary left, the chooser goes back to its hiring title.
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("新しく秘書を雇ってください"));
        chooser->close();
        // The tray is closed before the block ends; the reason given is TaskManager.
        tray.requestClose(CloseReason::TaskManager);
    }
    platform::setScreen(previousScreen);
}

QImage faceImage(const QLabel* label) {
    // Converted so that pixel() returns ARGB values comparable with QColor::rgba().
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The drop-down list and the buttons, with the doors the tray would fill recorded.
TEST(SelectHisyo, ListRowsFacesAndButtons) {
    test::TestEnv env;
    env.useUser(QStringLiteral("hana"));
    // The built-in faces 0 and 5 and an entry's own picture, told apart by colour.
    QDir().mkpath(env.programFolder() + QStringLiteral("grp/face"));
    for (const auto& [file, colour] :
         {std::pair{"red.png", Qt::red}, std::pair{"grp/face/pumiro0.png", Qt::blue},
          std::pair{"grp/face/pumiro5.png", Qt::green}}) {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(env.programFolder() + QLatin1String(file)));
    }
    // taro names a picture that exists, hana one that is missing, and jiro none.
    const QByteArray list = test::cp932("ルルモ\r\ntaro\r\nred.png\r\nミナ\r\nhana\r\nmissing.bmp\r\n"
                                        "ジロ\r\njiro\r\n\r\n");
    env.writeFile(QStringLiteral("user.dat"), list);
    QStringList changes;
    QList<int> topics;
    // The doors are callbacks; here they only record what the chooser asks for, so nothing
    // switches users.
    SelectHisyoDoors doors;
    doors.change = [&](const QString& user) { changes << user; };
    doors.help = [&](int topic) { topics << topic; };
    // QPointer turns null when the window is deleted, which the end of the test checks.
    QPointer<frmSelectHisyo> chooser = new frmSelectHisyo(doors);
    chooser->SetHisyos(1);
    frmSelect* rows = chooser->list();
    ASSERT_EQ(rows->ListCount(), 3);
    EXPECT_EQ(rows->ListIndex(), 1) << "the secretary in use is committed";
    EXPECT_EQ(rows->lblName[1]->text(), QStringLiteral("ルルモ  ( taro )"));
    EXPECT_EQ(faceImage(rows->imgFace[1]).pixel(8, 8), QColor(Qt::red).rgba()) << "the entry's own picture";
    EXPECT_EQ(faceImage(rows->imgFace[2]).pixel(8, 8), QColor(Qt::green).rgba())
        << "the committed built-in face is highlighted as face 5";
    EXPECT_EQ(faceImage(rows->imgFace[3]).pixel(8, 8), QColor(Qt::blue).rgba())
        << "a picture that cannot be loaded, or none, shows the built-in face";
    EXPECT_EQ(faceImage(chooser->imgFace[0]).pixel(8, 8), QColor(Qt::green).rgba());

    // Command3 opens the drop-down rows.
    QTest::mouseClick(chooser->Command3, Qt::LeftButton);
    ASSERT_TRUE(rows->isVisible());
    QTest::mouseMove(rows->lblName[3], QPoint(5, 5));
    // While hovered, a row's text takes the base colour and its face turns to face 5.
    EXPECT_EQ(rows->lblName[3]->palette().color(QPalette::WindowText),
              rows->lblName[3]->palette().color(QPalette::Base));
    EXPECT_EQ(faceImage(rows->imgFace[3]).pixel(8, 8), QColor(Qt::green).rgba());
    EXPECT_EQ(faceImage(rows->imgFace[2]).pixel(8, 8), QColor(Qt::blue).rgba())
        << "the row left returns to face 0";
    // Clicking a row closes the list and puts that row in the main label.
    QTest::mouseClick(rows->lblName[3], Qt::LeftButton);
    EXPECT_FALSE(rows->isVisible());
    EXPECT_EQ(chooser->lblName[0]->text(), QStringLiteral("ジロ  ( jiro )"));
    QTest::mouseClick(chooser->Command1, Qt::LeftButton);
    QTest::mouseClick(chooser->cmdMakeNew, Qt::LeftButton);
    // Command1 passes the selected folder name; cmdMakeNew passes an empty string.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("jiro"), QString()}));
    QTest::mouseClick(chooser->cmdHelp, Qt::LeftButton);
    EXPECT_EQ(topics, QList<int>{43});

    // Escape is the firing button; answered No, nothing is touched.
    env.box().answerNext(platform::MsgResult::No);
    // Escape fires the selected secretary, jiro; because the answer is No, user.dat stays byte for
    // byte the same.
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_TRUE(env.box().texts().last().startsWith(QStringLiteral("フォルダ\r\n")));
    EXPECT_EQ(env.readFile(QStringLiteral("user.dat")), list);

    QTest::mouseClick(chooser->chkKidoujiHyouji, Qt::LeftButton);
    QTest::mouseClick(chooser->Command2, Qt::LeftButton);
    EXPECT_EQ(onDisk(env, QStringLiteral("O_Data"), QStringLiteral("chkKidoujiHyouji")), QStringLiteral("1"));
    // The chooser is deleted through a deferred delete, so posted DeferredDelete events must run
    // before the pointer can be null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chooser.isNull()) << "何でもない closes the chooser";
}

// With "起動時に秘書を選択する" ticked the chooser comes before the greeting,
// and the secretary chosen there is the one the program starts as.
TEST(SelectHisyo, ChooserAtStartStartsTheChosenUser) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral("300"));
    // This setting in the old-data section makes load show the chooser before anything else.
    SaveSetting(kAppKey, kSectionOldData, QStringLiteral("chkKidoujiHyouji"), QStringLiteral("1"));
    env.writeFile(QStringLiteral("user.dat"), test::cp932("ルルモ\r\ntaro\r\n\r\nミナ\r\nhana\r\n\r\n"));
    // hana's own CalLeft of 10 tells her settings apart from taro's 300.
    env.writeFile(QStringLiteral("hana/rupa.dat"),
                  test::cp932("UserName\r\nhana\r\nName\r\nミナ\r\nCalView\r\n0\r\nCalLeft\r\n10\r\n"));
    // After Release, an empty colAllData inside the driver proves the chooser was shown before any
    // schedule was loaded.
    gSchedules.Release(); // nothing is loaded before the chooser has answered
    bool chooserCameFirst = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* chooser = qobject_cast<frmSelectHisyo*>(w);
            if (!chooser || !chooser->isVisible())
                continue;
            driver.stop();
            chooserCameFirst = gSchedules.colAllData.empty();
            EXPECT_EQ(chooser->lblName[0]->text(), QStringLiteral("ルルモ  ( taro )"));
            // Down selects hana, the second entry, and Command1 starts as her.
            QTest::keyClick(chooser->picContainer, Qt::Key_Down);
            QTest::mouseClick(chooser->Command1, Qt::LeftButton);
            return;
        }
    });
    driver.start(20);
    {
        Shell tray;
        // load returns only after the driver has answered the chooser.
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        EXPECT_TRUE(chooserCameFirst);
        EXPECT_EQ(gUserName, QStringLiteral("hana"));
        EXPECT_EQ(tray.windowTitle(), QStringLiteral("ミナ"));
        // The disk now holds hana's settings, while taro's rupa.dat keeps his CalLeft of 300.
        EXPECT_EQ(onDisk(env, QStringLiteral("Data"), QStringLiteral("CalLeft")), QStringLiteral("10"));
        EXPECT_EQ(env.readFile(QStringLiteral("taro/rupa.dat")).contains("CalLeft\r\n300\r\n"), true);
        tray.requestClose(CloseReason::TaskManager);
    }
}

} // namespace
} // namespace rupa
