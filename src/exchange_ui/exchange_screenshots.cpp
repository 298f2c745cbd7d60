/*
 * Opens each exchange window in turn, lets it settle, saves its picture into folder and deletes
 * it, counting the pictures that failed to save.
 */
#include "exchange_ui/exchange_screenshots.h"

#include "data/data_set.h"
#include "exchange_ui/export_window.h"
#include "exchange_ui/ics_transfer.h"
#include "exchange_ui/import_window.h"
#include "exchange_ui/server_window.h"
#include "platform/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

namespace rupa {

namespace {

// Runs the event loop in slices of up to 20 ms until at least ms have passed; the do-while runs it
// once even for 0.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < ms);
}

// Shows the window, saves its picture and deletes it (its place is not stored).
int grabAndDrop(QWidget* w, const QString& folder, const QString& name) {
    settle(100);
    const bool ok = w->grab().save(folder + QLatin1Char('/') + name, "PNG");
    delete w;
    return ok ? 0 : 1;
}

} // namespace

int takeExchangeScreenshots(const QString& folder) {
    int failures = grabAndDrop(frmIcsExport::open(), folder, QStringLiteral("export-ics.png"));

    // The import window reads a file of the demo's own schedules.
    QTemporaryDir scratch;
    const QString ics = scratch.filePath(QStringLiteral("予定.ics"));
    writeIcsExport(gSchedules, {QString(), exchange::defaultHorizon(platform::clock().today()), ics},
                   platform::clock().now());
    frmIcsImport* in = frmIcsImport::open();
    in->txtFile->setText(ics);
    // Filled before the grab, so the picture shows the preview.
    in->preview();
    failures += grabAndDrop(in, folder, QStringLiteral("import-ics.png"));

    failures += grabAndDrop(frmServerSync::open(), folder, QStringLiteral("server-sync.png"));
    return failures;
}

} // namespace rupa
