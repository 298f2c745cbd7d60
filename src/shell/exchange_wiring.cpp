#include "shell/exchange_wiring.h"

#include "app/paths.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "data/saving_indicator.h"
#include "exchange_ui/exchange_hooks.h"
#include "exchange_ui/export_window.h"
#include "exchange_ui/import_window.h"
#include "exchange_ui/server_window.h"
#include "exchange_ui/sync_center.h"
#include "exchange_ui/sync_texts.h"
#include "memo/memo_window.h"
#include "menu/menu_window.h"
#include "platform/message_box.h"
#include "schedule/list_window.h"
#include "secretary/faces.h"
#include "secretary/speech_lines.h"
#include "secretary/tray_form.h"

#include <QHash>
#include <QIcon>
#include <QTimer>
#include <memory>
#include <optional>

namespace rupa {

namespace {

// The syncs of this program, from the wiring to the end of the shell.
std::unique_ptr<SyncCenter>& syncCenter() {
    static std::unique_ptr<SyncCenter> center;
    return center;
}

// The error each type's last sync ended with: one the clock keeps meeting is told once.
QHash<QString, QString>& lastErrors() {
    static QHash<QString, QString> errors;
    return errors;
}

// Everything that shows schedules, drawn again from the files in memory.
void redrawSchedules(frmTaskTray& tray) {
    if (tray.links().MAKECALENDER)
        tray.links().MAKECALENDER();
    if (tray.memoWindow() && tray.memoWindow()->isVisible())
        tray.memoWindow()->EXPDENGON();
    if (frmItiran* list = frmItiran::instance())
        list->refreshViews();
}

DATACLASS* scheduleFile(const QString& typeName) {
    for (const auto& file : gSchedules.colAllData) {
        if (file->SymbolName == typeName)
            return file.get();
    }
    return nullptr;
}

// The request for a type's sync: its data file and its stored server.
std::optional<exchange::SyncRequest> syncRequest(const QString& typeName) {
    const DATACLASS* file = scheduleFile(typeName);
    if (!file || typeName == kHolidayDataName)
        return std::nullopt;
    const std::optional<exchange::CalDavAccount> account = exchange::loadCalDavAccount(typeName);
    if (!account)
        return std::nullopt;
    exchange::SyncRequest request;
    request.typeName = typeName;
    request.dataFilePath = resolvePath(file->filePath());
    request.account = *account;
    return request;
}

void startSync(const QString& typeName, SyncReason reason) {
    if (!syncCenter())
        return;
    if (const auto request = syncRequest(typeName))
        syncCenter()->start(*request, reason);
}

// A sync has ended: the file it rewrote is read again as another computer's
// change would be, and the user hears what came of it.
void syncEnded(frmTaskTray& tray, const QString& typeName, const exchange::SyncOutcome& outcome,
               SyncReason reason) {
    if (outcome.localRewritten && tray.reloadChangedFiles()) {
        if (frmItiran* list = frmItiran::instance())
            list->refreshViews();
    }
    const SyncTold told = composeSyncTold(typeName, outcome, reason, lastErrors().value(typeName));
    lastErrors().insert(typeName, outcome.error);
    if (frmServerSync* window = frmServerSync::instance())
        window->syncFinished(typeName, told.status);
    if (!told.line.isEmpty())
        tray.SETSERIFU(kLineNews, told.line);
    if (!told.message.isEmpty())
        platform::MsgBox(told.message, platform::MsgButtons::Ok,
                         outcome.ok() ? platform::MsgIcon::Information : platform::MsgIcon::Exclamation,
                         tray.owner().Caption);
}

std::vector<PeriodicSync> periodicSyncs() {
    std::vector<PeriodicSync> syncs;
    for (const auto& file : gSchedules.colAllData) {
        if (file->SymbolName == kHolidayDataName)
            continue;
        if (const auto account = exchange::loadCalDavAccount(file->SymbolName);
            account && account->intervalMinutes > 0)
            syncs.push_back(PeriodicSync{file->SymbolName, account->intervalMinutes});
    }
    return syncs;
}

} // namespace

void wireExchange(frmTaskTray& tray) {
    const auto icon = [&tray] { return QIcon(tray.owner().Faces.imgUsingFace[kFaceWindow]); };
    MainMenuHooks& menu = mainMenuHooks();
    menu.exportIcs = [icon] { frmIcsExport::open(icon()); };
    menu.importIcs = [icon] { frmIcsImport::open(icon()); };
    menu.serverSync = [icon] { frmServerSync::open(icon()); };
    ExchangeHooks& hooks = exchangeHooks();
    hooks.schedulesChanged = [&tray] { redrawSchedules(tray); };

    syncCenter() = std::make_unique<SyncCenter>();
    QObject::connect(syncCenter().get(), &SyncCenter::finished, &tray,
                     [&tray](const QString& typeName, const exchange::SyncOutcome& outcome,
                             SyncReason reason) { syncEnded(tray, typeName, outcome, reason); });
    hooks.syncNow = [](const QString& typeName) { startSync(typeName, SyncReason::User); };
    hooks.syncRunning = [](const QString& typeName) {
        return syncCenter() && syncCenter()->running(typeName);
    };
    tray.links().periodicSyncs = periodicSyncs;
    tray.links().syncByClock = [](const QString& typeName) { startSync(typeName, SyncReason::Clock); };
    // After a save of a schedule file whose server wants it; once the save has
    // let go of the file's lock.
    SavingIndicator::setSavedHandler([](const QString& symbolName, const QString& typeName) {
        if (typeName != kTypeSchedules || !syncCenter())
            return;
        const auto account = exchange::loadCalDavAccount(symbolName);
        if (account && account->afterSave)
            QTimer::singleShot(0, syncCenter().get(),
                               [symbolName] { startSync(symbolName, SyncReason::AfterSave); });
    });
}

void unwireExchange(frmTaskTray& tray) {
    SavingIndicator::setSavedHandler(nullptr);
    tray.links().periodicSyncs = nullptr;
    tray.links().syncByClock = nullptr;
    exchangeHooks() = ExchangeHooks{};
    delete frmIcsExport::instance();
    delete frmIcsImport::instance();
    delete frmServerSync::instance();
    // The end waits for a sync that is writing; its outcome has nobody left to tell.
    syncCenter().reset();
    lastErrors().clear();
}

} // namespace rupa
