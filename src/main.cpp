// Rupa: starts the shell, the hidden tray form with every window wired to it,
// whose load runs the whole start-up.
#include "app/program_end.h"
#include "app/program_folder.h"
#include "app/settings_store.h"
#include "platform/clock.h"
#include "platform/help.h"
#include "platform/power.h"
#include "platform/process.h"
#include "platform/qt_screen.h"
#include "platform/qt_sound.h"
#include "platform/qt_tray_icon.h"
#include "platform/qt_video.h"
#include "platform/session_platform.h"
#include "platform/widgets_message_box.h"
#include "platform/x11_root_wallpaper.h"
#include "secretary/demo_user.h"
#include "secretary/termination.h"
#include "shell/screenshots.h"
#include "shell/shell.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The desktop bus library keeps one buffer to the end on purpose; the
// sanitizer builds would otherwise fail every run on a real desktop.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace {

struct Options {
    QString commandLine;
    QString screenshotFolder;
    QDateTime at;
    bool ok = true;
};

Options parseOptions(const QStringList& args) {
    Options o;
    if (args.size() > 1 && args[1] == QLatin1String("--screenshots")) {
        if (args.size() < 3) {
            o.ok = false;
            return o;
        }
        o.screenshotFolder = args[2];
        if (args.size() >= 5 && args[3] == QLatin1String("--at")) {
            o.at = QDateTime::fromString(args[4], QStringLiteral("yyyy-MM-dd HH:mm"));
            o.ok = o.at.isValid();
        }
        return o;
    }
    o.commandLine = args.mid(1).join(QLatin1Char(' '));
    return o;
}

int runScreenshots(const Options& options) {
    if (options.at.isValid())
        rupa::platform::setClock(std::make_shared<rupa::platform::ShiftedClock>(options.at));
    // With a user stored, the pictures are taken in a world of their own so
    // that no real user's data, backups or settings are touched. Without one,
    // the demo user is made for real: a fresh install gets a desktop to look at.
    // Declared first so that it outlives the tray form, which still writes
    // settings as it closes.
    std::optional<rupa::DemoSandbox> sandbox;
    QString folder = QCoreApplication::applicationDirPath();
    if (!rupa::dataSetting(QStringLiteral("UserName")).isEmpty()) {
        sandbox.emplace(folder);
        if (!sandbox->ok()) {
            std::fputs("Rupa: cannot prepare a private copy of the program folder\n", stderr);
            return 1;
        }
        folder = sandbox->programFolder();
    }
    rupa::Shell tray;
    tray.setSecretaryActive(false);
    rupa::ensureDemoUser(tray.owner().FirstCol);
    if (!tray.load(folder, QString(), false))
        return 1;
    return rupa::takeScreenshots(options.screenshotFolder, tray) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The video player process the video service starts: no windows, no tray.
    if (argc > 1 && std::strcmp(argv[1], "--play-video") == 0)
        return rupa::platform::runVideoPlayerProcess(argc, argv);
    // On a Wayland desktop with XWayland the windows go where the program puts them.
    rupa::platform::chooseQtPlatform(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rupa"));
    QApplication::setQuitOnLastWindowClosed(false);
    const Options options = parseOptions(QApplication::arguments());
    if (!options.ok) {
        std::fputs("usage: Rupa [--screenshots DIR [--at \"YYYY-MM-DD HH:MM\"]]\n", stderr);
        return 2;
    }
    rupa::platform::setScreen(std::make_shared<rupa::platform::QtScreen>());
    // Videos play in a player process that is this program started again.
    rupa::platform::setVideo(std::make_shared<rupa::platform::QtVideoService>());
    if (!options.screenshotFolder.isEmpty())
        return runScreenshots(options);

    rupa::platform::setMessageBox(std::make_shared<rupa::platform::WidgetsMessageBox>());
    // A data file of another version, or the user's choice after a failed
    // restore, ends the program at once, without the farewell.
    rupa::setProgramEndHandler([] { QCoreApplication::exit(0); });
    rupa::platform::setTrayIconFactory(rupa::platform::makeDesktopTrayIcon);
    rupa::platform::setPower(std::make_shared<rupa::platform::SysfsPower>());
    rupa::platform::setSound(std::make_shared<rupa::platform::QtSoundService>());
    rupa::platform::setProcess(std::make_shared<rupa::platform::DetachedProcessService>());
    rupa::platform::setDesktopOpener(std::make_shared<rupa::platform::QtDesktopOpener>());
    rupa::platform::setWallpaper(rupa::platform::makeDesktopWallpaper());
    rupa::Shell tray;
    bool started = false;
    // A signal during start-up closes its boxes and windows, and start-up ends;
    // later it closes the program as the system would.
    rupa::TerminationSignals termination([&] {
        if (!started) {
            rupa::EndProgram();
            // Boxes that start-up opens after this one are closed as they come.
            auto* sweeper = new QTimer(&tray);
            QObject::connect(sweeper, &QTimer::timeout, &tray,
                             [&tray] { rupa::TerminationSignals::closeModalWindows(&tray); });
            sweeper->start(100);
            return;
        }
        if (tray.requestClose(rupa::CloseReason::SystemShutdown))
            QApplication::quit();
    });
    termination.keep = &tray;
    // A program folder the computer shares gives each user one of their own.
    const bool running =
        tray.load(rupa::programFolderFor(QCoreApplication::applicationDirPath()), options.commandLine);
    started = true;
    if (!running)
        return 0;
    if (termination.received()) {
        tray.requestClose(rupa::CloseReason::SystemShutdown);
        return 0;
    }
    return app.exec();
}
