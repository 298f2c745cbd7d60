/*
 * Turns SIGTERM, SIGINT and SIGHUP into a main-loop event. The handler only writes one byte to a
 * socket pair, and a socket notifier on the other end reads that byte. It then marks the signal as
 * received, closes the modal boxes and open windows except keep, and runs the callback.
 */
#include "secretary/termination.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace rupa {

namespace {

// Shared by every instance: the pair is made once and then reused.
int gSignalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(gSignalPipe[1], &c, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // If the socket pair cannot be made, no notifier or handler is installed, and the signals keep
    // their default action.
    if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char c;
        [[maybe_unused]] auto n = ::read(gSignalPipe[0], &c, 1);
        received_ = true;
        closeModalWindows(keep);
        if (onSignal_)
            onSignal_();
    });
    std::signal(SIGTERM, onTerminate);
    std::signal(SIGINT, onTerminate);
    std::signal(SIGHUP, onTerminate);
}

TerminationSignals::~TerminationSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

void TerminationSignals::closeModalWindows(const QWidget* keep) {
    // A modal box runs a loop of its own: rejecting it lets the code that waits on it go on.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        modal->hide();
    }
    // Start-up windows such as the introduction wait for their own close.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != keep && w->isVisible() && w->objectName() != QLatin1String("TrayIconWindow"))
            w->close();
}

} // namespace rupa
