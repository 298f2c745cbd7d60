// The tray form's half of the secretaries: the chooser, and carrying out a
// switch or a hire that the plan of hisyo_switch.h decided.
#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/unsaved_changes.h"
#include "data/saving_indicator.h"
#include "platform/message_box.h"
#include "platform/qt_tray_icon.h"
#include "secretary/hisyo_switch.h"
#include "secretary/select_hisyo_window.h"
#include "secretary/tray_form.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Windows holding text the user may be typing.
bool isEditor(const QWidget* w) {
    static const QStringList editors = {
        QStringLiteral("frmWriteNew"),      QStringLiteral("frmYoukenWrite"),
        QStringLiteral("frmQuickWrite"),    QStringLiteral("frmWriteTimeYotei"),
        QStringLiteral("frmSettei"),        QStringLiteral("frmSetPeriod"),
        QStringLiteral("frmYoukenColorSet")};
    return editors.contains(w->objectName());
}

} // namespace

frmSelectHisyo* frmTaskTray::selectHisyoWindow() {
    return selectHisyo_.data();
}

void frmTaskTray::showSelectHisyo(int flgCaption) {
    if (!selectHisyo_) {
        SelectHisyoDoors doors;
        doors.change = [this](const QString& userName) { ChangeNewHisyoSetting(userName); };
        doors.help = links_.openHelpTopic;
        doors.icon = QIcon(owner_.Faces.imgUsingFace[kFaceWindow]);
        selectHisyo_ = new frmSelectHisyo(std::move(doors));
    }
    selectHisyo_->SetHisyos(flgCaption);
}

void frmTaskTray::chooseUserAtStart() {
    if (GetSetting(kAppKey, kSectionOldData, QStringLiteral("chkKidoujiHyouji"), QStringLiteral("0")) !=
        QLatin1String("1"))
        return;
    const QString stored = dataSetting(QStringLiteral("UserName"));
    if (!isPlainFileName(stored) || readHisyoList().usable().size() < 2)
        return;
    gUserName = stored;
    owner_.Caption = dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ"));
    choosingAtStart_ = true;
    showSelectHisyo(1);
    QEventLoop loop;
    connect(selectHisyo_.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    choosingAtStart_ = false;
}

bool frmTaskTray::mayCloseEditors() {
    bool editing = unsaved::any();
    for (QWidget* w : QApplication::topLevelWidgets())
        editing = editing || (w->isVisible() && isEditor(w));
    return !editing || MsgBox(kSwitchWithOpenEditors, MsgButtons::YesNo, MsgIcon::Exclamation, QString(),
                              1) == MsgResult::Yes;
}

bool frmTaskTray::ChangeNewHisyoSetting(const QString& userName) {
    if (gEnding)
        return false;
    const HisyoChangePlan plan = planHisyoChange(userName, owner_.Caption, readIconData().icon);
    if (choosingAtStart_) {
        // Start-up has not taken a user yet: only the settings change hands,
        // and start-up goes on with the user chosen.
        if (!plan.refusedMessage.isEmpty()) {
            MsgBox(plan.refusedMessage);
            return false;
        }
        const SwapResult swap = swapUserSettings(plan, [this] { return askUserName(); });
        if (!swap.message.isEmpty())
            MsgBox(swap.message, MsgButtons::Ok, MsgIcon::Critical);
        if (swap.outcome == SwapOutcome::Cancelled)
            EndProgram();
        if (selectHisyo_)
            selectHisyo_->close();
        return swap.outcome == SwapOutcome::Swapped;
    }
    // A file being written, an editor with the user's text, or a change still
    // only in memory are settled before anything closes.
    if (gSaving != 0) {
        MsgBox(kSwitchWhileSaving, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    if (!plan.refusedMessage.isEmpty()) {
        MsgBox(plan.refusedMessage);
        return false;
    }
    if (!mayCloseEditors())
        return false;

    owner_.CalShownAt = 0;
    owner_.IdleMinutes = 0;
    Timer1[0].stop();
    Timer1[1].stop();
    started_ = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && !platform::isTrayIconWindow(w))
            w->close();
    }
    QApplication::processEvents();
    owner_.RemoveTrayIcon();

    const SwapResult swap = swapUserSettings(plan, [this] { return askUserName(); });
    if (!swap.message.isEmpty())
        MsgBox(swap.message, MsgButtons::Ok, MsgIcon::Critical);
    if (swap.outcome == SwapOutcome::Cancelled) {
        // The introduction's own question: the user chose to end the program.
        // The secretary in use is back in place for the next start.
        EndProgram();
        return false;
    }
    // Swapped, or failed with the leaving user back in place: start-up runs
    // for whoever is current now.
    const bool running = owner_.reboot(programFolder_, makeStartupHooks(true)) == StartupResult::Running;
    setWindowTitle(owner_.Caption);
    if (!running) {
        EndProgram();
        return false;
    }
    afterStartUp();
    if (secretaryActive_)
        startIdleTracking();
    ApplyHisyoFace(0);
    return swap.outcome == SwapOutcome::Swapped;
}

} // namespace rupa
