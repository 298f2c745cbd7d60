#include "settings_ui/settings_screenshots.h"

#include "settings_ui/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QPixmap>

namespace rupa {

int takeSettingsScreenshots(const QString& folder) {
    int failures = 0;
    // A window of its own, closed without saving: the pictures change no setting.
    auto* window = new frmSettei;
    window->move(60, 60);
    // The memo page with its detail styles open, as a user setting them up sees it.
    window->chkAdvancedExp->setChecked(true);
    for (int page = 1; page <= 3; ++page) {
        window->SETUP(page);
        QApplication::processEvents();
        const QString name = QStringLiteral("/settings-%1.png").arg(page);
        failures += window->grab().save(folder + name, "PNG") ? 0 : 1;
    }
    delete window;
    return failures;
}

} // namespace rupa
