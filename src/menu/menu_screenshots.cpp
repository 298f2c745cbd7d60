/*
 * Renders the main menu, the version window and the three dialog faces to PNG files in a folder,
 * returning the number of pictures that failed to save. The main-menu picture opens the calendar
 * with fixed position and mode settings and restores the four saved values afterwards. Each dialog
 * face is set up through its begin… step without waiting, then shown, grabbed and hidden.
 */
#include "menu/menu_screenshots.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_screenshots.h"
#include "calendar/calendar_window.h"
#include "menu/dialog_window.h"
#include "menu/menu_window.h"
#include "menu/version_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace rupa {

namespace {

// Keeps processing events until ms milliseconds have passed; the do-while runs at least once even
// for 0.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < ms);
}

bool savePicture(const QPixmap& picture, const QString& folder, const QString& name) {
    return picture.save(folder + QLatin1Char('/') + name, "PNG");
}

// The window must be shown and settled before grab, and it is hidden again afterwards.
bool grabWindow(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    settle(50);
    const bool ok = savePicture(w.grab(), folder, name);
    w.hide();
    return ok;
}

// The four settings are read first and all written back at the end, so the calendar's stored state
// survives the picture.
int mainMenuPicture(const QString& folder) {
    const QStringList keys = {QStringLiteral("CalTop"), QStringLiteral("CalLeft"),
                              QStringLiteral("CalHeight"), QStringLiteral("WeekMonthMode")};
    QStringList saved;
    for (const QString& key : keys)
        saved << dataSetting(key);
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral(" 1200"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral(" 1500"));
    saveDataSetting(QStringLiteral("WeekMonthMode"), QStringLiteral("0"));
    int failures = 0;
    {
        QPointer<frmCal> cal = OpenCalendar();
        settle(300);
        // The menu opens over the calendar where the toolbox's button would open it.
        frmMenu* menu = frmMenu::instance();
        menu->prepare(MenuHost::Calendar);
        // The menu opens a third of the way across the calendar and 24 px down.
        const QPoint at(cal->width() / 3, 24);
        menu->mnuAllManu->popup(cal->mapToGlobal(at));
        settle(200);
        QPixmap picture = cal->grab();
        QPixmap items = menu->mnuAllManu->grab();
        // The sub menu sits 4 px inside the main menu's right edge, level with its page-turning
        // item.
        const QPoint sub(at.x() + items.width() - 4,
                         at.y() + menu->mnuAllManu->actionGeometry(menu->mnuCalMekuru->menuAction()).top());
        {
            // The page-turning sub menu shown beside its item.
            menu->mnuAllManu->setActiveAction(menu->mnuCalMekuru->menuAction());
            menu->mnuCalMekuru->popup(cal->mapToGlobal(sub));
            settle(100);
            const QPixmap subItems = menu->mnuCalMekuru->grab();
            // The calendar grab does not include popups, so both menus are drawn onto a white
            // canvas large enough for them.
            QPixmap canvas(std::max(picture.width(), sub.x() + subItems.width()),
                           std::max(picture.height(), at.y() + items.height()));
            canvas.fill(Qt::white);
            QPainter p(&canvas);
            p.drawPixmap(0, 0, picture);
            p.drawPixmap(at, menu->mnuAllManu->grab());
            p.drawPixmap(sub, subItems);
            p.end();
            picture = canvas;
        }
        menu->mnuCalMekuru->hide();
        menu->mnuAllManu->hide();
        failures += savePicture(picture, folder, QStringLiteral("main-menu.png")) ? 0 : 1;
        // The QPointer is empty if the calendar has already gone, so closing is skipped.
        if (cal)
            cal->closeCalendar();
        settle(50);
    }
    for (int i = 0; i < keys.size(); ++i)
        saveDataSetting(keys[i], saved[i]);
    return failures;
}

} // namespace

int takeMenuScreenshots(const QString& folder) {
    // mkpath's result is not checked; a missing folder shows up as failed saves.
    QDir().mkpath(folder);
    int failures = mainMenuPicture(folder);
    {
        QPointer<frmVersion> v = showVersionWindow(kVersionTitle, 0, QApplication::windowIcon());
        settle(50);
        failures += savePicture(v->grab(), folder, QStringLiteral("version.png")) ? 0 : 1;
        v->close();
    }
    {
        frmDialog d;
        d.setPattern(QStringLiteral("*.ico;*.bmp;*.gif;*.jpg;*.png"));
        d.showFolder(gProgramFolder + QStringLiteral("grp"));
        d.beginPath();
        // Selecting the first file shows its preview in the picture.
        if (d.File1->count() > 0)
            d.File1->setCurrentRow(0);
        failures += grabWindow(d, folder, QStringLiteral("dialog-file.png")) ? 0 : 1;
    }
    {
        frmDialog d;
        // Read as 0x00BBGGRR, this is red 192, green 96, blue 48.
        d.setColor(0x3060C0);
        d.beginColor();
        failures += grabWindow(d, folder, QStringLiteral("dialog-color.png")) ? 0 : 1;
    }
    {
        frmDialog d;
        QFont start(QStringLiteral("Noto Sans CJK JP"), 14);
        start.setBold(true);
        d.SetFont(start);
        d.beginFont();
        failures += grabWindow(d, folder, QStringLiteral("dialog-font.png")) ? 0 : 1;
    }
    // Destroys the menu, which the main-menu picture created.
    frmMenu::destroy();
    return failures;
}

} // namespace rupa
