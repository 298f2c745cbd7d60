/*
 * Tests the wallpaper layer: detecting the desktop from the session variables, mapping each layout
 * to the stored tile and style values, and reading colours and GVariant strings. It also checks
 * how each desktop's backend reads and sets the picture. The Plasma, Xfce and GSettings backends
 * run through ScriptedRunner, which records every command line and answers from a script, so the
 * tests can check exactly which tools ran and in what order. GSettingsStore instead runs the real
 * gsettings tool over a private keyfile or dconf store. SetUp saves the environment variables it
 * changes and TearDown restores them.
 */
#include "platform/wallpaper.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <deque>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

// Each row gives the desktop name, the session type and whether an X display is at hand. A
// compound name such as "ubuntu:GNOME" resolves through its GNOME part. X11 is expected only for
// an unrecognised desktop with the x11 flag set, and not on a Wayland session.
TEST(DetectDesktop, FromTheSessionVariables) {
    struct Case {
        const char* current;
        const char* session;
        bool x11;
        DesktopKind kind;
    };
    const Case cases[] = {
        {"GNOME", "wayland", false, DesktopKind::Gnome},
        {"ubuntu:GNOME", "x11", true, DesktopKind::Gnome},
        {"Budgie:GNOME", "x11", true, DesktopKind::Gnome},
        {"X-Cinnamon", "x11", true, DesktopKind::Cinnamon},
        {"MATE", "x11", true, DesktopKind::Mate},
        {"KDE", "wayland", false, DesktopKind::Plasma},
        {"XFCE", "x11", true, DesktopKind::Xfce},
        // A bare window manager on X: the root window.
        {"", "x11", true, DesktopKind::X11},
        {"ICEWM", "", true, DesktopKind::X11},
        // A Wayland compositor without a wallpaper store, even with XWayland at hand.
        {"sway", "wayland", true, DesktopKind::Unknown},
        {"", "tty", false, DesktopKind::Unknown},
    };
    for (const Case& c : cases) {
        // The streamed desktop and session names identify which row failed, since every row shares
        // this one assertion.
        EXPECT_EQ(detectDesktop(QString::fromUtf8(c.current), QString::fromUtf8(c.session), c.x11), c.kind)
            << c.current << " / " << c.session;
    }
}

TEST(ToDesktopValues, EachLayoutAsTheOldDesktopStoredIt) {
    struct Case {
        WallpaperLayout layout;
        const char* tile;
        const char* style;
    };
    // Centred and Tiled differ only in the tile flag, while Stretched and Spanned store the same
    // pair, so Spanned cannot be told from Stretched once stored.
    const Case cases[] = {
        {WallpaperLayout::Centred, "0", "0"},   {WallpaperLayout::Tiled, "1", "0"},
        {WallpaperLayout::Stretched, "0", "2"}, {WallpaperLayout::Spanned, "0", "2"},
        {WallpaperLayout::Scaled, "0", "6"},    {WallpaperLayout::Zoomed, "0", "10"},
    };
    for (const Case& c : cases) {
        // The path contains a blank and is expected back unquoted, and the colour 0x123456 is
        // expected to pass through to desktopColor untouched.
        const DesktopValues v = toDesktopValues({QStringLiteral("/p/a b.png"), c.layout, 0x123456});
        EXPECT_EQ(v.Wallpaper, QStringLiteral("/p/a b.png"));
        EXPECT_EQ(v.TileWallpaper, QString::fromLatin1(c.tile));
        EXPECT_EQ(v.WallpaperStyle, QString::fromLatin1(c.style));
        // Pattern is kNoWallpaper for every layout in the table, so no pattern is ever written.
        EXPECT_EQ(v.Pattern, kNoWallpaper);
        EXPECT_EQ(v.desktopColor, 0x123456u);
    }
    // No picture, whether the layout or the file says so.
    EXPECT_EQ(toDesktopValues({QString(), WallpaperLayout::Zoomed, 0}).Wallpaper, kNoWallpaper);
    EXPECT_EQ(toDesktopValues({QStringLiteral("/a.png"), WallpaperLayout::None, 0}).Wallpaper, kNoWallpaper);
}

TEST(ParseDesktopColor, HexAndRgbAsStoredColours) {
    // #023c88 has red 02, green 3c and blue 88, and comes back as 0x883c02. The stored value
    // therefore keeps red in the low byte and blue in the high byte.
    EXPECT_EQ(parseDesktopColor(QStringLiteral("#023c88")), 0x883c02u);
    // The three-digit form is pure red as well, stored as 0x0000ff.
    EXPECT_EQ(parseDesktopColor(QStringLiteral("#f00")), 0x0000ffu);
    // The twelve-digit form has four digits per channel, and here gives the same pure red as the
    // shorter forms.
    EXPECT_EQ(parseDesktopColor(QStringLiteral("#ffff00000000")), 0x0000ffu);
    // rgb(1,2,3) becomes 0x030201, in the same red-low byte order as the hex forms.
    EXPECT_EQ(parseDesktopColor(QStringLiteral("rgb(1,2,3)")), 0x030201u);
    // A colour name that neither form matches returns the fallback given as the second argument,
    // here 7.
    EXPECT_EQ(parseDesktopColor(QStringLiteral("blue"), 7), 7u);
}

TEST(GVariantString, QuotesRoundTrip) {
    // The samples cover a single quote, a backslash, double quotes and non-ASCII text, and each
    // must survive gvariantString followed by parseGVariantString.
    for (const QString& s :
         {QStringLiteral("plain"), QStringLiteral("it's \\ \"odd\""), QStringLiteral("壁紙 1")})
        EXPECT_EQ(parseGVariantString(gvariantString(s)), s);
    // A double-quoted value with a trailing newline is also accepted and comes back unquoted.
    EXPECT_EQ(parseGVariantString(QStringLiteral("\"it's\"\n")), QStringLiteral("it's"));
}

// A tool runner that records the calls and answers from a script by program and first arguments.
class ScriptedRunner final : public ToolRunner {
public:
    // Joins the program and its arguments with single spaces and returns the first scripted answer
    // whose key is a prefix of that line. An earlier, shorter prefix therefore shadows later,
    // longer ones. With no match it reports exit code 0 and empty output.
    ToolResult run(const QString& program, const QStringList& arguments) override {
        // Each call is recorded before the lookup, so calls answered with a failure still count.
        calls.push_back(QStringList{program} + arguments);
        const QString key = (QStringList{program} + arguments).join(QLatin1Char(' '));
        for (const auto& [prefix, result] : answers) {
            if (key.startsWith(prefix))
                return result;
        }
        return ToolResult{0, QByteArray()};
    }
    // The order of the entries matters, because run takes the first matching prefix.
    std::vector<std::pair<QString, ToolResult>> answers;
    std::vector<QStringList> calls;
};

TEST(PlasmaWallpaper, ReadsTheDesktopContainmentAndSetsThroughItsTool) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Containment 1 carries the folder plugin and containment 2 has none. The expected file comes
    // from containment 1, with its percent-encoded file URL turned back into a local path.
    f.write("[Containments][1]\nplugin=org.kde.plasma.folder\n\n"
            "[Containments][1][Wallpaper][org.kde.image][General]\n"
            "FillMode=3\nImage=file:///home/u/%E5%A3%81%20paper.jpg\n\n"
            "[Containments][2][Wallpaper][org.kde.image][General]\nImage=file:///other.png\n");
    f.close();
    auto runner = std::make_shared<ScriptedRunner>();
    PlasmaWallpaper plasma(config, runner);
    const WallpaperState s = plasma.current();
    EXPECT_EQ(s.file, QStringLiteral("/home/u/壁 paper.jpg"));
    // FillMode=3 is expected to read as Tiled.
    EXPECT_EQ(s.layout, WallpaperLayout::Tiled);

    // The name with quotes and kanji is expected as a single unquoted argument, because the runner
    // takes an argument list rather than a shell line.
    EXPECT_TRUE(plasma.set(QStringLiteral("/tmp/秘書の '壁紙'.bmp")).ok);
    ASSERT_EQ(runner->calls.size(), 1u);
    EXPECT_EQ(runner->calls[0], (QStringList{QStringLiteral("plasma-apply-wallpaperimage"),
                                             QStringLiteral("/tmp/秘書の '壁紙'.bmp")}));
    // A non-zero exit code from the tool must make set report failure.
    runner->answers = {{QStringLiteral("plasma-apply-wallpaperimage"), ToolResult{1, {}}}};
    EXPECT_FALSE(plasma.set(QStringLiteral("/tmp/a.bmp")).ok);
    // A missing config file yields the None layout rather than an error.
    EXPECT_EQ(PlasmaWallpaper(dir.filePath(QStringLiteral("missing")), runner).current().layout,
              WallpaperLayout::None);
}

TEST(XfceWallpaper, EveryMonitorAndWorkspace) {
    auto runner = std::make_shared<ScriptedRunner>();
    // The listing holds three last-image keys over two monitors and two workspaces, plus an
    // unrelated desktop-icons key. Only the first workspace's image and style are scripted, and
    // those are what current is expected to report.
    runner->answers = {
        {QStringLiteral("xfconf-query -c xfce4-desktop -l"),
         ToolResult{0, "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                       "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                       "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
                       "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
                       "/desktop-icons/style\n"}},
        {QStringLiteral(
             "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
         ToolResult{0, "/usr/share/backgrounds/a b.png\n"}},
        {QStringLiteral(
             "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/image-style"),
         ToolResult{0, "1\n"}},
    };
    XfceWallpaper xfce(runner);
    const WallpaperState s = xfce.current();
    EXPECT_EQ(s.file, QStringLiteral("/usr/share/backgrounds/a b.png"));
    // Image style "1" is expected to read as Centred.
    EXPECT_EQ(s.layout, WallpaperLayout::Centred);

    runner->calls.clear();
    EXPECT_TRUE(xfce.set(QStringLiteral("/home/u/壁紙.bmp")).ok);
    // Setting a picture issues one -l listing and then one -s write for each of the three
    // last-image keys. The image-style key is not written.
    ASSERT_EQ(runner->calls.size(), 4u); // the list, then each last-image
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(runner->calls[i].mid(0, 4),
                  (QStringList{QStringLiteral("xfconf-query"), QStringLiteral("-c"),
                               QStringLiteral("xfce4-desktop"), QStringLiteral("-p")}));
        EXPECT_TRUE(runner->calls[i][4].endsWith(QLatin1String("/last-image")));
        EXPECT_EQ(runner->calls[i].mid(5),
                  (QStringList{QStringLiteral("-s"), QStringLiteral("/home/u/壁紙.bmp")}));
    }
    // No picture: every image style goes to 0 ("none").
    runner->calls.clear();
    // With no picture, only the single image-style key is written, set to 0, after the listing,
    // and no last-image key is touched.
    EXPECT_TRUE(xfce.set(kNoWallpaper).ok);
    ASSERT_EQ(runner->calls.size(), 2u);
    EXPECT_EQ(runner->calls[1].mid(4),
              (QStringList{QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/image-style"),
                           QStringLiteral("-s"), QStringLiteral("0")}));
}

TEST(GSettingsWallpaper, TheSameNameAgainIsClearedFirstSoTheDesktopReadsTheNewPicture) {
    auto runner = std::make_shared<ScriptedRunner>();
    // The scripted read returns the very name about to be set, which is the case the clearing step
    // exists for.
    runner->answers = {
        {QStringLiteral("gsettings get org.mate.background picture-filename"),
         ToolResult{0, "'/u/秘.bmp'\n"}},
        {QStringLiteral("gsettings get org.mate.background picture-options"), ToolResult{0, "'zoom'\n"}}};
    GSettingsWallpaper mate(DesktopKind::Mate, runner);
    ASSERT_TRUE(mate.set(QStringLiteral("/u/秘.bmp")).ok);
    std::vector<QStringList> sets;
    // The second word of a gsettings call is its subcommand, so this keeps only the writes and
    // drops the reads.
    for (const QStringList& call : runner->calls)
        if (call.value(1) == QLatin1String("set"))
            sets.push_back(call.mid(2));
    ASSERT_EQ(sets.size(), 2u);
    // The empty GVariant string '' is written first, then the real name, so the stored value
    // changes even when the name is the same.
    EXPECT_EQ(sets[0], (QStringList{QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                                    QStringLiteral("''")}));
    EXPECT_EQ(sets[1], (QStringList{QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                                    QStringLiteral("'/u/秘.bmp'")}));
}

// The first set returns a notice naming the path, and setting the same path again returns no
// notice. After kNoWallpaper, current holds no picture.
TEST(KeptWallpaper, TellsWhereThePictureIsOnce) {
    KeptWallpaper kept;
    const WallpaperSetResult first = kept.set(QStringLiteral("/u/秘書の壁紙.bmp"));
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.notice.contains(QStringLiteral("/u/秘書の壁紙.bmp")));
    EXPECT_TRUE(kept.set(QStringLiteral("/u/秘書の壁紙.bmp")).notice.isEmpty());
    EXPECT_EQ(kept.current().file, QStringLiteral("/u/秘書の壁紙.bmp"));
    kept.set(kNoWallpaper);
    EXPECT_EQ(toDesktopValues(kept.current()).Wallpaper, kNoWallpaper);
}

// The real gsettings tool with the installed GNOME schema over a private
// store: GLib's keyfile backend, and GNOME's own dconf on a private session bus.
class GSettingsStore : public ::testing::TestWithParam<const char*> {
protected:
    // Each check ends in GTEST_SKIP rather than a failure, so machines without gsettings,
    // dbus-daemon or the GNOME schema skip these tests instead of failing them.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_SKIP() << "gsettings is not installed (scripts/bootstrap.sh installs libglib2.0-bin)";
        // All four variables are saved before any is changed, so TearDown can restore the caller's
        // environment even after a skip.
        for (const char* name :
             {"GSETTINGS_BACKEND", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
            saved_.emplace_back(name, qgetenv(name));
        qputenv("GSETTINGS_BACKEND", GetParam());
        // Pointing XDG_CONFIG_HOME into the temporary directory makes both the keyfile and dconf
        // write their files there, which the test checks at its end.
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
        if (QByteArray(GetParam()) == "dconf") {
            if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
                GTEST_SKIP() << "dbus-daemon is not installed: dconf is not tested";
            QDir().mkpath(dir_.filePath(QStringLiteral("run")));
            // The XDG base directory rules require the runtime directory to be private to its
            // owner, so it is limited to owner read, write and execute.
            QFile::setPermissions(dir_.filePath(QStringLiteral("run")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("run")).toLocal8Bit());
            // --print-address=1 writes the bus address as one line to standard output, which is
            // read below.
            bus_.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
            QByteArray address;
            // Reads until a full line has arrived, or until a ten-second wait brings nothing.
            while (!address.contains('\n') && bus_.waitForReadyRead(10000))
                address += bus_.readAllStandardOutput();
            if (!address.contains('\n'))
                GTEST_SKIP() << "no private session bus for dconf";
            // The trailing newline is trimmed off before the address is exported.
            qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
        }
        ProcessToolRunner probe;
        // Reading a key of the GNOME background schema fails when the schema is not installed,
        // which is what this probe detects.
        if (probe
                .run(QStringLiteral("gsettings"),
                     {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                      QStringLiteral("picture-uri")})
                .exitCode != 0)
            GTEST_SKIP() << "the GNOME background schema is not installed (gsettings-desktop-schemas)";
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // qgetenv returns a null array for an unset variable, so an unset variable is unset
            // again rather than set to empty.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        // Only the dconf run starts a bus, so the keyfile run skips this step.
        if (bus_.state() != QProcess::NotRunning) {
            bus_.terminate();
            bus_.waitForFinished(5000);
        }
    }
    QString get(const QString& key) {
        // Reads one key of the GNOME background schema and strips the GVariant quoting, for
        // comparison with plain strings.
        return parseGVariantString(QString::fromUtf8(
            ProcessToolRunner()
                .run(QStringLiteral("gsettings"),
                     {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), key})
                .output));
    }
    void put(const QString& key, const QString& value) {
        // Writes one key, quoted as a GVariant string, bypassing the backend under test to set up
        // its starting state.
        ProcessToolRunner().run(QStringLiteral("gsettings"),
                                {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), key,
                                 gvariantString(value)});
    }
    QTemporaryDir dir_;
    QProcess bus_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_P(GSettingsStore, SetsBothPicturesAndReadsTheLayout) {
    GSettingsWallpaper gnome(DesktopKind::Gnome, std::make_shared<ProcessToolRunner>());
    // "wallpaper" is the option the test expects to read back as Tiled.
    put(QStringLiteral("picture-options"), QStringLiteral("wallpaper"));
    // #102030 is expected back as 0x302010, in the red-low order shown by parseDesktopColor.
    put(QStringLiteral("primary-color"), QStringLiteral("#102030"));
    // The doubled quotes, blanks and kanji in the name exercise both the quoting and the URL
    // encoding.
    const QString odd = dir_.filePath(QStringLiteral("秘書の 'it''s' \"壁紙\".bmp"));
    ASSERT_TRUE(gnome.set(odd).ok);
    // The stored value is expected to be the fully encoded file URL, and the same URL in both the
    // light and the dark key.
    const QString uri = QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded);
    EXPECT_EQ(get(QStringLiteral("picture-uri")), uri);
    EXPECT_EQ(get(QStringLiteral("picture-uri-dark")), uri);
    // The user's layout stays.
    EXPECT_EQ(get(QStringLiteral("picture-options")), QStringLiteral("wallpaper"));
    const WallpaperState s = gnome.current();
    EXPECT_EQ(s.file, odd);
    EXPECT_EQ(s.layout, WallpaperLayout::Tiled);
    EXPECT_EQ(s.desktopColor, 0x302010u);

    // No picture, then a picture again: it must show, so "none" gives way.
    ASSERT_TRUE(gnome.set(kNoWallpaper).ok);
    // Setting no picture writes "none" to picture-options.
    EXPECT_EQ(get(QStringLiteral("picture-options")), QStringLiteral("none"));
    EXPECT_EQ(toDesktopValues(gnome.current()).Wallpaper, kNoWallpaper);
    ASSERT_TRUE(gnome.set(odd).ok);
    // A picture set after "none" replaces it with "zoom", which maps to WallpaperStyle "10" as in
    // the layout table.
    EXPECT_EQ(get(QStringLiteral("picture-options")), QStringLiteral("zoom"));
    EXPECT_EQ(toDesktopValues(gnome.current()).WallpaperStyle, QStringLiteral("10"));

    // It was the private store that changed, not the developer's own.
    const QString written =
        dir_.filePath(QByteArray(GetParam()) == "dconf" ? QStringLiteral("config/dconf/user")
                                                        : QStringLiteral("config/glib-2.0/settings/keyfile"));
    // Polls for at most 50 × 100 ms, which is five seconds.
    for (int i = 0; i < 50 && !QFile::exists(written); ++i)
        QThread::msleep(100); // dconf's service writes its file a moment later
    EXPECT_TRUE(QFile::exists(written)) << written.toStdString();
}

// Every GSettingsStore test runs once with the keyfile backend and once with dconf.
INSTANTIATE_TEST_SUITE_P(Backends, GSettingsStore, ::testing::Values("keyfile", "dconf"));

} // namespace
} // namespace rupa::platform
