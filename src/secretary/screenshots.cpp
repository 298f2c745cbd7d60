/*
 * Writes the introduction window's two pages into a folder as PNG pictures and returns how many
 * could not be saved. Each picture is taken by showing the window, grabbing it and hiding it
 * again.
 */
#include "secretary/screenshots.h"

#include "secretary/intro_window.h"
#include "secretary/tray_form.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

namespace rupa {

namespace {

bool save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    // Letting pending events run lays out and paints the newly shown window before grab() copies
    // it.
    QApplication::processEvents();
    const bool ok = window.grab().save(folder + QLatin1Char('/') + name, "PNG");
    window.hide();
    return ok;
}

} // namespace

int takeScreenshots(const QString& folder, frmTaskTray& tray) {
    QDir().mkpath(folder);
    int failures = 0;
    {
        RecordCollection scratch; // the intro is only shown, never completed
        frmIntro intro(&scratch);
        intro.txtUserName->setText(QStringLiteral("山田花子"));
        failures += save(intro, folder, QStringLiteral("intro-1.png")) ? 0 : 1;
        intro.showPage2For(QStringLiteral("山田花子"));
        intro.txtEvent[1]->setText(QStringLiteral("結婚記念日"));
        failures += save(intro, folder, QStringLiteral("intro-2.png")) ? 0 : 1;
    }
    Q_UNUSED(tray);
    return failures;
}

} // namespace rupa
