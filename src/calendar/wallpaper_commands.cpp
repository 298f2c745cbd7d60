#include "calendar/wallpaper_commands.h"

#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_layout.h"
#include "calendar/toumei_window.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/wallpaper.h"

#include <QFileInfo>
#include <QPointer>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

QPointer<frmToumei> gToumei;

QString title() {
    return wallpaperHooks().title ? wallpaperHooks().title() : QString();
}

// The month the embedded calendar shows from now on.
void storeToumeiMonth() {
    const QDate month = ToumeiMonthFor(gCalendarOpen, gCalDate, platform::clock().today());
    saveDataSetting(QStringLiteral("ToumeiYear"), QString::number(month.year()));
    saveDataSetting(QStringLiteral("ToumeiMonth"), QString::number(month.month()));
}

frmToumei* showToumei(bool silent) {
    if (gToumei)
        gToumei->close();
    gToumei = new frmToumei(silent);
    gToumei->show();
    return gToumei;
}

// Asks an explanation that may be switched off; false when the user cancelled.
bool explain(const QString& key, const QString& text, MsgButtons buttons) {
    if (dataSettingInt(key, 1) == 0)
        return true;
    const MsgResult answer = MsgBox(text, buttons, MsgIcon::Question, title());
    if (answer == MsgResult::No)
        saveDataSetting(key, QStringLiteral("0"));
    return answer != MsgResult::Cancel;
}

// Puts the base wallpaper back; false (after saying why, unless silent) when there is none to put back.
bool setBase(bool forKousin, bool silent) {
    const QString base = dataSetting(QStringLiteral("BaseWall"), kBaseWallNever);
    const BaseWallPlan plan = PlanBaseWall(base, QFileInfo(base).isFile());
    switch (plan.action) {
    case BaseWallPlan::SetNone:
        platform::wallpaper().set(platform::kNoWallpaper);
        return true;
    case BaseWallPlan::SetFile:
        platform::wallpaper().set(plan.file);
        return true;
    case BaseWallPlan::TellNeverEmbedded:
        if (!silent)
            MsgBox(forKousin ? WallpaperTexts::neverEmbedded() : WallpaperTexts::backToBaseFailed(true),
                   MsgButtons::Ok, MsgIcon::None, title());
        return false;
    case BaseWallPlan::TellMissing:
        if (!silent)
            MsgBox(forKousin ? WallpaperTexts::baseMissingKousin() : WallpaperTexts::backToBaseFailed(false),
                   MsgButtons::Ok, MsgIcon::None, title());
        return false;
    }
    return false;
}

void renew() {
    if (!setBase(true, false))
        return;
    storeToumeiMonth();
    showToumei(false)->UMEKOMI();
}

} // namespace

WallpaperHooks& wallpaperHooks() {
    static WallpaperHooks hooks;
    return hooks;
}

QString CurrentWallpaper() {
    return platform::toDesktopValues(platform::wallpaper().current()).Wallpaper;
}

frmToumei* toumeiWindow() {
    return gToumei;
}

frmToumei* mnuHToumei() {
    storeToumeiMonth();
    const QString current = CurrentWallpaper();
    // Embedding over an embedded calendar keeps the picture it was first embedded into.
    if (!IsComposedWallpaper(current))
        saveDataSetting(QStringLiteral("BaseWall"), current);
    if (!explain(QStringLiteral("ToumeiDialog"), WallpaperTexts::toumeiIntro(), MsgButtons::YesNoCancel))
        return nullptr;
    return showToumei(false);
}

void mnuHWallKousinn() {
    explain(QStringLiteral("ToumeiDialogKousin"), WallpaperTexts::kousinIntro(), MsgButtons::YesNo);
    renew();
}

bool mnuHToumeiEveryday() {
    explain(QStringLiteral("ToumeiDialogEveryDay"), WallpaperTexts::everyDayIntro(), MsgButtons::YesNo);
    const bool on = dataSettingInt(QStringLiteral("ToumeiEveryDay"), 0) == 0;
    saveDataSetting(QStringLiteral("ToumeiEveryDay"), on ? QStringLiteral("1") : QStringLiteral("0"));
    return on;
}

void mnuHChangeWallToBase() {
    setBase(false, false);
}

void mnuHMakeWallBase() {
    const QString current = CurrentWallpaper();
    if (MsgBox(WallpaperTexts::makeBaseQuestion(current), MsgButtons::YesNo, MsgIcon::Question, title()) !=
        MsgResult::Yes)
        return;
    saveDataSetting(QStringLiteral("BaseWall"), current);
    MsgBox(WallpaperTexts::madeBase, MsgButtons::Ok, MsgIcon::None, title());
}

void RenewWallpaperDaily() {
    // Over our own picture the calendar goes onto the base again, not onto
    // yesterday's calendar (a new month would show both). A picture some other
    // program has put up since becomes the base.
    const QString current = CurrentWallpaper();
    if (IsComposedWallpaper(current)) {
        if (!setBase(true, true))
            return;
    } else {
        saveDataSetting(QStringLiteral("BaseWall"), current);
    }
    const QDate today = platform::clock().today();
    saveDataSetting(QStringLiteral("ToumeiYear"), QString::number(today.year()));
    saveDataSetting(QStringLiteral("ToumeiMonth"), QString::number(today.month()));
    showToumei(true)->UMEKOMI();
}

} // namespace rupa
