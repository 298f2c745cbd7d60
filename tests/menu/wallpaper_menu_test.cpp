// The calendar in the wallpaper as a user meets it: the main menu's items,
// the see-through calendar dragged and confirmed, F5 in the calendar, over
// GNOME's real settings tool and dconf store on a private session bus.
#include "menu/menu_window.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_window.h"
#include "calendar/toumei_window.h"
#include "calendar/wallpaper_commands.h"
#include "calendar/wallpaper_embed.h"
#include "platform/wallpaper.h"
#include "secretary/secretary_links.h"
#include "secretary/tray_form.h"
#include "shell/shell.h"
#include "support/gui_printers.h"
#include "support/schedule_set_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <iostream>

namespace rupa {
namespace {

using platform::MsgResult;

constexpr QRgb kBaseBlue = qRgb(10, 120, 200);
constexpr QRgb kBaseGreen = qRgb(20, 160, 40);

struct WallpaperMenuTest : test::ScheduleSetFixture {
    QTemporaryDir store;
    std::vector<std::pair<const char*, QByteArray>> savedEnv;
    QProcess bus;
    std::shared_ptr<platform::Wallpaper> previous;
    QString base;

    // GNOME's own store: dconf behind a private session bus; GLib's keyfile store where no bus can be
    // started.
    void startStore() {
        for (const char* name :
             {"GSETTINGS_BACKEND", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
            savedEnv.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", store.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            std::cout << "dbus-daemon is not installed: GSettings is tested over its keyfile store\n";
            return;
        }
        const QString run = store.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", run.toLocal8Bit());
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        QByteArray address;
        while (!address.contains('\n') && bus.waitForReadyRead(10000))
            address += bus.readAllStandardOutput();
        if (!address.contains('\n')) {
            std::cout << "no private session bus: GSettings is tested over its keyfile store\n";
            return;
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        qputenv("GSETTINGS_BACKEND", "dconf");
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_SKIP() << "gsettings is not installed (scripts/bootstrap.sh installs libglib2.0-bin)";
        startStore();
        env.clock().set(QDateTime(QDate(2026, 12, 24), QTime(9, 0)));
        applyColorTables(makeColorTables({239, 239, 239}));
        previous = platform::setWallpaper(std::make_shared<platform::GSettingsWallpaper>(
            platform::DesktopKind::Gnome, std::make_shared<platform::ProcessToolRunner>()));
        base = store.filePath(QStringLiteral("ベース 'base' \"壁紙\".png"));
        paintBase(kBaseBlue);
        gsettings(QStringLiteral("set"), QStringLiteral("picture-uri"),
                  platform::gvariantString(QUrl::fromLocalFile(base).toString()));
        gsettings(QStringLiteral("set"), QStringLiteral("picture-options"), QStringLiteral("'stretched'"));
    }
    void TearDown() override {
        if (previous)
            platform::setWallpaper(previous);
        for (const auto& [name, value] : savedEnv)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        if (bus.state() != QProcess::NotRunning) {
            bus.terminate();
            bus.waitForFinished(5000);
        }
        gCalendarOpen = false;
    }
    void paintBase(QRgb colour) {
        QImage img(1280, 800, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(base, "PNG"));
    }
    QString gsettings(const QString& verb, const QString& key, const QString& value = QString()) {
        QStringList args{verb, QStringLiteral("org.gnome.desktop.background"), key};
        if (!value.isNull())
            args << value;
        return platform::parseGVariantString(
            QString::fromUtf8(platform::ProcessToolRunner().run(QStringLiteral("gsettings"), args).output));
    }
    QString desktopPicture() {
        return QUrl(gsettings(QStringLiteral("get"), QStringLiteral("picture-uri"))).toLocalFile();
    }

    // Pixels of the composed picture that are not the base colour, inside and outside a rectangle.
    static std::pair<int, int> changedPixels(const QImage& img, QRect inside, QRgb baseColour) {
        int in = 0, out = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if ((img.pixel(x, y) & 0xffffff) != (baseColour & 0xffffff))
                    ++(inside.contains(x, y) ? in : out);
            }
        }
        return {in, out};
    }
    static QAction* item(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

TEST_F(WallpaperMenuTest, EmbedDragConfirmRenewWithF5AndGoBack) {
    Shell tray;
    frmMenu* menu = frmMenu::instance();
    menu->prepare(MenuHost::Calendar);
    ASSERT_TRUE(menu->mnuUmekomi->menuAction()->isVisible());
    QAction* embed = item(menu->mnuUmekomi, QStringLiteral("カレンダーを壁紙に埋め込ませる"));
    ASSERT_TRUE(embed && embed->isVisible());

    // The explanation is answered "no, not again", and the base is recorded.
    env.box().answerNext(MsgResult::No);
    embed->trigger();
    EXPECT_EQ(dataSetting(QStringLiteral("BaseWall")), base);
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiDialog")), QStringLiteral("0"));
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiMonth")), QStringLiteral("12"));
    QPointer<frmToumei> toumei = toumeiWindow();
    ASSERT_TRUE(toumei);
    EXPECT_FALSE(toumei->accessibleName().isEmpty());
    EXPECT_EQ(toumei->pos(), QPoint(0, 0));

    // Drag it by 400 × 300 pixels and let go: the question, answered yes.
    env.box().answerNext(MsgResult::Yes);
    QTest::mousePress(toumei, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(toumei, QPoint(410, 310));
    EXPECT_EQ(toumei->pos(), QPoint(400, 300));
    QTest::mouseRelease(toumei, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_GE(env.box().shown.size(), 2);
    EXPECT_EQ(env.box().shown.back().request.text, WallpaperTexts::placeQuestion());
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiTop")), QStringLiteral("4500"));
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiLeft")), QStringLiteral("6000"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(toumei);

    // The desktop names the composed picture: the month at the place, the base elsewhere.
    const QString composed = ComposedWallpaperPath();
    EXPECT_EQ(desktopPicture(), composed);
    EXPECT_EQ(QFileInfo(composed).fileName(), QStringLiteral("秘書の壁紙.bmp"));
    QImage img(composed);
    ASSERT_EQ(img.size(), QSize(1280, 800));
    EXPECT_EQ(QByteArray(env.readFile(QStringLiteral("u/秘書の壁紙.bmp")).left(2)), QByteArray("BM"));
    const QRect place(400, 300, 220, 280);
    auto [in, out] = changedPixels(img, place, kBaseBlue);
    EXPECT_EQ(out, 0);
    EXPECT_GT(in, 500); // numbers, the header and the line
    // The day cells' band holds the numbers: the first row of days is not empty.
    EXPECT_GT(changedPixels(img.copy(400 + 4, 300 + 72, 203, 33), QRect(0, 0, 203, 33), kBaseBlue).first, 50);

    // A second embedding over the composed picture keeps the first base; cancelled with a right click.
    env.box().answerNext(MsgResult::Cancel);
    embed->trigger();
    EXPECT_EQ(dataSetting(QStringLiteral("BaseWall")), base);
    toumei = toumeiWindow();
    ASSERT_TRUE(toumei);
    QTest::mouseClick(toumei, Qt::RightButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(toumei);
    EXPECT_EQ(desktopPicture(), composed);

    // The base changes; F5 in the calendar renews the calendar over it.
    paintBase(kBaseGreen);
    QPointer<frmCal> cal = new frmCal;
    cal->show();
    env.box().answerNext(MsgResult::No); // only the last calendar: not again
    QTest::keyClick(cal, Qt::Key_F5);
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiDialogKousin")), QStringLiteral("0"));
    EXPECT_EQ(desktopPicture(), composed);
    img = QImage(composed);
    std::tie(in, out) = changedPixels(img, place, kBaseGreen);
    EXPECT_EQ(out, 0);
    EXPECT_GT(in, 500);

    // 壁紙を元に戻す brings the base back.
    item(menu->mnuUmekomi, QStringLiteral("壁紙を元に戻す"))->trigger();
    EXPECT_EQ(desktopPicture(), base);

    // Never embedded: F5 says so and nothing changes.
    saveDataSetting(QStringLiteral("BaseWall"), QStringLiteral("XXX"));
    const int boxes = int(env.box().shown.size());
    QTest::keyClick(cal, Qt::Key_F5);
    ASSERT_EQ(env.box().shown.size(), boxes + 1);
    EXPECT_EQ(env.box().shown.back().request.text, WallpaperTexts::neverEmbedded());
    EXPECT_EQ(desktopPicture(), base);
    delete cal.data();

    // All of it went through the private store.
    if (qgetenv("GSETTINGS_BACKEND") == "dconf")
        EXPECT_TRUE(QFile::exists(store.filePath(QStringLiteral("config/dconf/user"))));
}

TEST_F(WallpaperMenuTest, EveryDayToggleAndTheNewDaysRenewal) {
    Shell tray;
    frmMenu* menu = frmMenu::instance();
    menu->prepare(MenuHost::Calendar);
    QAction* everyDay = menu->mnuHToumeiEveryday;
    EXPECT_FALSE(everyDay->isChecked());
    env.box().answerNext(MsgResult::Yes);
    everyDay->trigger();
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiEveryDay")), QStringLiteral("1"));
    EXPECT_TRUE(everyDay->isChecked());
    menu->prepare(MenuHost::List);
    EXPECT_TRUE(everyDay->isChecked());
    EXPECT_EQ(env.box().shown.back().request.text, WallpaperTexts::everyDayIntro());

    // The new day's renewal embeds at the stored place without a word, over today's month.
    saveDataSetting(QStringLiteral("ToumeiTop"), QStringLiteral("1500"));
    saveDataSetting(QStringLiteral("ToumeiLeft"), QStringLiteral("3000"));
    saveDataSetting(QStringLiteral("ToumeiMonth"), QStringLiteral("3"));
    const qsizetype boxes = env.box().shown.size();
    ASSERT_TRUE(tray.links().renewWallpaperDaily);
    tray.links().renewWallpaperDaily();
    EXPECT_EQ(env.box().shown.size(), boxes);
    EXPECT_EQ(dataSetting(QStringLiteral("ToumeiMonth")), QStringLiteral("12"));
    EXPECT_EQ(dataSetting(QStringLiteral("BaseWall")), base);
    EXPECT_EQ(desktopPicture(), ComposedWallpaperPath());
    auto [in, out] = changedPixels(QImage(ComposedWallpaperPath()), QRect(200, 100, 220, 280), kBaseBlue);
    EXPECT_EQ(out, 0);
    EXPECT_GT(in, 500);
    // The next day goes over the base again, not over yesterday's calendar.
    saveDataSetting(QStringLiteral("ToumeiLeft"), QStringLiteral("0"));
    tray.links().renewWallpaperDaily();
    std::tie(in, out) = changedPixels(QImage(ComposedWallpaperPath()), QRect(0, 100, 220, 280), kBaseBlue);
    EXPECT_EQ(out, 0);
}

} // namespace
} // namespace rupa
