#pragma once
// frmTaskTray: the hidden first window. Loading it starts the program;
// closing it runs the exit sequence.
#include "secretary/tray_owner.h"

#include <QWidget>
#include <memory>

namespace rupa {

namespace platform {
class SingleInstance;
}

class frmTaskTray : public QWidget {
    Q_OBJECT
public:
    explicit frmTaskTray(QWidget* parent = nullptr);
    ~frmTaskTray() override;

    // Runs start-up; false when the program must end at once.
    bool load(const QString& programFolder, const QString& commandLine, bool checkSingleInstance = true);
    // Closes every other window and runs start-up again.
    bool Reboot();
    // The exit sequence; true when the program may end.
    bool requestClose(CloseReason reason);

    TrayOwner& owner() { return owner_; }

private:
    StartupHooks makeStartupHooks(bool checkSingleInstance);
    bool askUserName();

    TrayOwner owner_;
    QString programFolder_;
    std::unique_ptr<platform::SingleInstance> instance_;
};

} // namespace rupa
