/*
 * Builds the tray's pop-up menu mnuD, with its fixed items, five add-on slots and a launcher for
 * add-on programs. The constructor makes every item and keeps pointers to them, which the tray
 * form compares against the chosen action. Before each popup, refresh shows only the items whose
 * links exist. loadAddOns fills the slots from data settings, and startAddOn runs the program
 * named by a chosen slot's tag.
 */
#include "secretary/tray_menu.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "platform/message_box.h"
#include "secretary/secretary_links.h"

#include <QFileInfo>
#include <QProcess>

namespace rupa {

TrayMenu::TrayMenu() {
    setObjectName(QStringLiteral("mnuD"));
    mnuDCal = addAction(QStringLiteral("カレンダーを表示"));
    mnuItiran = addAction(QStringLiteral("一覧を表示"));
    mnuSelectHisyo = addAction(QStringLiteral("秘書を交代（ユーザーを変更/作製）する"));
    // Hidden from the start; refresh shows it only when the selectHisyo link exists.
    mnuSelectHisyo->setVisible(false);
    mnuDExp = addAction(QStringLiteral("伝言の再表示"));
    addSeparator(); // mnuD0
    mnuYoukenDummy = addMenu(QStringLiteral("用件"));
    mnuDYouken = mnuYoukenDummy->addAction(QStringLiteral("用件を確認する"));
    mnuMakeYoukenFromClip = mnuYoukenDummy->addAction(QStringLiteral("クリップボードから用件を作製"));
    mnuAllYoukenBackTofrmExp = mnuYoukenDummy->addAction(QStringLiteral("全部の用件をメモ内に戻す"));
    mnuDD = addMenu(QStringLiteral("その他"));
    mnuHWallKousinn = mnuDD->addAction(QStringLiteral("埋め込みカレンダーを更新"));
    mnuHWallKousinn->setVisible(false);
    mnuSaisin = mnuDD->addAction(QStringLiteral("最新の情報に更新"));
    mnuHelp = mnuDD->addAction(QStringLiteral("ヘルプファイルを見る"));
    mnuVersion = mnuDD->addAction(QStringLiteral("バージョン情報"));
    mnuSettei = mnuDD->addAction(QStringLiteral("各種設定を変更する"));
    mnuTuikaDummy = addSeparator();
    mnuTuikaDummy->setVisible(false);
    mnuTuikaMother = addMenu(QStringLiteral("追加機能"));
    mnuTuikaMother->menuAction()->setVisible(false);
    // The reference writes each new action's pointer back into the array. Every slot starts empty
    // and hidden until loadAddOns gives it a caption.
    for (QAction*& item : mnuTuika) {
        item = mnuTuikaMother->addAction(QString());
        item->setVisible(false);
    }
    addSeparator(); // mnuD1
    mnuDEnd = addAction(QStringLiteral("終了"));
}

// Each submenu shows when any of its items could show. The embedded-calendar item stays hidden
// here. The default action is the list when gUseItiran is set and the list link exists; otherwise
// it is the calendar.
void TrayMenu::refresh(const SecretaryLinks& links) {
    mnuDCal->setVisible(bool(links.showCalendar));
    mnuItiran->setVisible(bool(links.showItiran));
    mnuSelectHisyo->setVisible(bool(links.selectHisyo));
    mnuDExp->setVisible(bool(links.EXPDENGON));
    mnuDYouken->setVisible(bool(links.errandEditor));
    mnuMakeYoukenFromClip->setVisible(bool(links.makeErrandFromText));
    mnuAllYoukenBackTofrmExp->setVisible(bool(links.EXPDENGON));
    mnuYoukenDummy->menuAction()->setVisible(links.errandEditor || links.makeErrandFromText ||
                                             links.EXPDENGON);
    mnuHWallKousinn->setVisible(false);
    mnuSaisin->setVisible(bool(links.refreshFromFiles));
    mnuHelp->setVisible(bool(links.openHelp));
    mnuVersion->setVisible(bool(links.showVersion));
    mnuSettei->setVisible(bool(links.showSettings));
    mnuDD->menuAction()->setVisible(links.refreshFromFiles || links.openHelp || links.showVersion ||
                                    links.showSettings);
    setDefaultAction(gUseItiran && links.showItiran ? mnuItiran : mnuDCal);
}

// Reads Tuika0 to Tuika4 as captions. A slot with a caption becomes visible and takes the matching
// TuikaName setting as its tag. The separator and submenu are turned on when any slot is filled,
// but a later call with every slot empty leaves them as they were.
void TrayMenu::loadAddOns() {
    bool filled = false;
    for (int i = 0; i < 5; ++i) {
        const QString caption = dataSetting(QStringLiteral("Tuika") + Str(i));
        mnuTuika[i]->setText(caption);
        if (!caption.isEmpty()) {
            mnuTuika[i]->setVisible(true);
            mnuTuika[i]->setData(dataSetting(QStringLiteral("TuikaName") + Str(i)));
            filled = true;
        } else {
            mnuTuika[i]->setVisible(false);
        }
    }
    if (filled) {
        mnuTuikaDummy->setVisible(true);
        mnuTuikaMother->menuAction()->setVisible(true);
    }
}

bool startAddOn(const QString& tag) {
    if (tag == kRetiredAddOn) {
        platform::MsgBox(
            tag + QStringLiteral(" は印刷用の補助ソフトでしたが、このバージョンのルルモではもう使えません。"),
            platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return false;
    }
    // The tag is only ever a name in the program folder, never a path elsewhere.
    const bool plainName = !tag.isEmpty() && !tag.contains(QLatin1Char('/')) &&
                           !tag.contains(QLatin1Char('\\')) && tag != QLatin1String(".") &&
                           tag != QLatin1String("..");
    QString program;
    if (plainName) {
        // For a tag foo, the program folder's foo.exe is tried first, then foo; the first existing
        // executable file wins.
        for (const QString& candidate :
             {gProgramFolder + tag + QStringLiteral(".exe"), gProgramFolder + tag}) {
            const QFileInfo info(resolvePath(candidate));
            if (info.isFile() && info.isExecutable()) {
                program = info.absoluteFilePath();
                break;
            }
        }
    }
    if (program.isEmpty()) {
        platform::MsgBox(tag + QStringLiteral(".exe がルルモのフォルダ\r\n") + gProgramFolder +
                         QStringLiteral("\r\nにありません。\r\n") + gProgramFolder +
                         QStringLiteral("\r\nに移動してください。"));
        return false;
    }
    // Starts the program with no arguments, in the program folder; the result is whether it could
    // be started.
    return QProcess::startDetached(program, {}, gProgramFolder);
}

} // namespace rupa
