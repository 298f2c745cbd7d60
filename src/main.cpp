// Rupa: starts the hidden tray form, whose load runs the whole start-up.
#include "app/program_end.h"
#include "platform/clock.h"
#include "platform/power.h"
#include "platform/qt_screen.h"
#include "platform/qt_tray_icon.h"
#include "platform/widgets_message_box.h"
#include "secretary/demo_user.h"
#include "secretary/screenshots.h"
#include "secretary/tray_form.h"

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(gSignalPipe[1], &c, 1);
}

// A logout or kill asks the program to close as the system would.
void closeOnTerminationSignals(rupa::frmTaskTray& tray) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &tray);
    QObject::connect(notifier, &QSocketNotifier::activated, &tray, [&tray] {
        char c;
        [[maybe_unused]] auto n = ::read(gSignalPipe[0], &c, 1);
        if (tray.requestClose(rupa::CloseReason::SystemShutdown))
            QApplication::quit();
    });
    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);
    std::signal(SIGHUP, onTerminate);
}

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
    // Declared first so that it outlives the tray form, which still writes
    // settings as it closes.
    rupa::DemoSandbox sandbox(QCoreApplication::applicationDirPath());
    if (!sandbox.ok()) {
        std::fputs("Rupa: cannot prepare a private copy of the program folder\n", stderr);
        return 1;
    }
    rupa::frmTaskTray tray;
    tray.setSecretaryActive(false);
    rupa::ensureDemoUser(tray.owner().FirstCol);
    if (!tray.load(sandbox.programFolder(), QString(), false))
        return 1;
    return rupa::takeScreenshots(options.screenshotFolder, tray) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rupa"));
    QApplication::setQuitOnLastWindowClosed(false);
    const Options options = parseOptions(QApplication::arguments());
    if (!options.ok) {
        std::fputs("usage: Rupa [--screenshots DIR [--at \"YYYY-MM-DD HH:MM\"]]\n", stderr);
        return 2;
    }
    rupa::platform::setScreen(std::make_shared<rupa::platform::QtScreen>());
    if (!options.screenshotFolder.isEmpty())
        return runScreenshots(options);

    rupa::platform::setMessageBox(std::make_shared<rupa::platform::WidgetsMessageBox>());
    // A data file of another version, or the user's choice after a failed
    // restore, ends the program at once, without the farewell.
    rupa::setProgramEndHandler([] { QCoreApplication::exit(0); });
    rupa::platform::setTrayIconFactory(rupa::platform::makeDesktopTrayIcon);
    rupa::platform::setPower(std::make_shared<rupa::platform::SysfsPower>());
    rupa::frmTaskTray tray;
    if (!tray.load(QCoreApplication::applicationDirPath(), options.commandLine))
        return 0;
    closeOnTerminationSignals(tray);
    return app.exec();
}
