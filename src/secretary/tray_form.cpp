#include "secretary/tray_form.h"

#include "app/settings_store.h"
#include "platform/qt_screen.h"
#include "platform/settings_backend.h"
#include "platform/single_instance.h"
#include "secretary/intro_window.h"

#include <QApplication>
#include <QEventLoop>

namespace rupa {

frmTaskTray::frmTaskTray(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmTaskTray"));
    setWindowTitle(owner_.Caption);
}

frmTaskTray::~frmTaskTray() = default;

bool frmTaskTray::askUserName() {
    frmIntro intro(&owner_.FirstCol);
    QEventLoop loop;
    bool completed = false;
    connect(&intro, &frmIntro::finished, &loop, [&](bool ok) {
        completed = ok;
        loop.quit();
    });
    intro.show();
    intro.raise();
    intro.activateWindow();
    loop.exec();
    return completed && !dataSetting(QStringLiteral("UserName")).isEmpty();
}

StartupHooks frmTaskTray::makeStartupHooks(bool checkSingleInstance) {
    StartupHooks hooks;
    if (checkSingleInstance) {
        hooks.acquireSingleInstance = [this] {
            if (!instance_)
                instance_ =
                    std::make_unique<platform::SingleInstance>(platform::settingsBackend().filePath());
            return instance_->acquire();
        };
    }
    const QColor w = platform::systemWindowBackground();
    hooks.windowBackground = {w.red(), w.green(), w.blue()};
    hooks.askUserName = [this] { return askUserName(); };
    return hooks;
}

bool frmTaskTray::load(const QString& programFolder, const QString& commandLine, bool checkSingleInstance) {
    programFolder_ = programFolder;
    const bool running = owner_.startUp(programFolder, commandLine, makeStartupHooks(checkSingleInstance)) ==
                         StartupResult::Running;
    setWindowTitle(owner_.Caption);
    return running;
}

bool frmTaskTray::Reboot() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible())
            w->close();
    }
    const bool running = owner_.reboot(programFolder_, makeStartupHooks(true)) == StartupResult::Running;
    setWindowTitle(owner_.Caption);
    return running;
}

bool frmTaskTray::requestClose(CloseReason reason) {
    ExitHooks hooks;
    if (!owner_.queryUnload(reason, hooks))
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this)
            w->close();
    }
    return true;
}

} // namespace rupa
