#include "shell/exchange_wiring.h"

#include "exchange_ui/export_window.h"
#include "exchange_ui/import_window.h"
#include "memo/memo_window.h"
#include "menu/menu_window.h"
#include "schedule/list_window.h"
#include "secretary/faces.h"
#include "secretary/tray_form.h"

#include <QIcon>

namespace rupa {

namespace {

// Everything that shows schedules, drawn again from the files in memory.
void redrawSchedules(frmTaskTray& tray) {
    if (tray.links().MAKECALENDER)
        tray.links().MAKECALENDER();
    if (tray.memoWindow() && tray.memoWindow()->isVisible())
        tray.memoWindow()->EXPDENGON();
    if (frmItiran* list = frmItiran::instance())
        list->refreshViews();
}

} // namespace

void wireExchange(frmTaskTray& tray) {
    const auto icon = [&tray] { return QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]); };
    MainMenuHooks& menu = mainMenuHooks();
    menu.exportIcs = [icon] { frmIcsExport::open(icon()); };
    menu.importIcs = [icon] { frmIcsImport::open(icon()); };
    exchangeHooks().schedulesChanged = [&tray] { redrawSchedules(tray); };
}

void unwireExchange(frmTaskTray&) {
    exchangeHooks() = ExchangeHooks{};
    delete frmIcsExport::instance();
    delete frmIcsImport::instance();
}

} // namespace rupa
