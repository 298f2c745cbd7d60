#include "settings/settings_screenshots.h"

#include "app/globals.h"
#include "data/data_set.h"
#include "settings/files_window.h"
#include "settings/folder_picker.h"
#include "settings/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>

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

int takeFilesScreenshots(const QString& folder) {
    frmSetFiles* window = frmSetFiles::SETUP(gSchedules);
    if (!window)
        return 3;
    window->move(60, 60);
    auto shot = [&](const QString& name) {
        QApplication::processEvents();
        return window->grab().save(folder + QLatin1Char('/') + name, "PNG") ? 0 : 1;
    };
    int failures = shot(QStringLiteral("files-main.png"));
    // Old one-time schedules to be kept as a file of their own.
    window->showScreen(frmSetFiles::Screen::DivideFile);
    window->chkSchedule->setChecked(true);
    window->optHowDo[2]->setChecked(true);
    failures += shot(QStringLiteral("files-divide.png"));
    window->showScreen(frmSetFiles::Screen::MoveFile);
    const int row = std::max(0, window->lstFiles[0]->currentRow());
    if (!window->picker[0]->setFolder(window->editor().locate(row)))
        window->picker[0]->setFolder(gProgramFolder);
    failures += shot(QStringLiteral("files-move.png"));
    // Deleted as it is: closing would store its place.
    delete window;
    return failures;
}

} // namespace rupa
