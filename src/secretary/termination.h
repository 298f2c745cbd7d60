#pragma once
// A logout or kill (SIGTERM, SIGINT, SIGHUP) asks the program to close as the
// system would: the signal is turned into an event of the main loop, every
// open modal box and start-up window is closed so that whatever waits on it
// returns, and the program then ends with exit code 0.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace rupa {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // onSignal runs in the main loop for each signal, after the modal boxes were closed.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool received() const { return received_; }
    // Closes the active modal boxes and every visible window but keep.
    static void closeModalWindows(const QWidget* keep = nullptr);
    const QWidget* keep = nullptr;

private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    bool received_ = false;
};

} // namespace rupa
