#pragma once
// Switching to another secretary (another user) or hiring a new one, as a
// plan the tray form carries out. The settings of the one user in use live in
// section "Data"; every other user's are parked in their folder's "rupa.dat".
// A switch writes in an order that leaves one whole user on the disk at every
// moment: first the leaving user's "rupa.dat", then section "Data" replaced in
// one write of the settings store, and for a hire "user.dat" just before that
// write, so that a kill at any point finds either the old user or the new one.
#include "secretary/hisyo_list.h"

#include <QString>
#include <functional>

namespace rupa {

inline const QString kTooManyHisyos = QStringLiteral("秘書は10人までしか雇えません");
inline const QString kCannotFireCurrent = QStringLiteral("今使っている秘書は解雇できません。");
inline const QString kSwitchWhileSaving =
    QStringLiteral("まだデータのセーブが終わっていないので秘書を交代できません。");
inline const QString kSwitchWithOpenEditors =
    QStringLiteral("書きかけの予定や用件のウィンドウは閉じられます。\r\n秘書を交代してよろしいですか？");

struct HisyoChangePlan {
    bool hiring = false;
    QString userName;       // the user switched to (empty when hiring)
    QString refusedMessage; // shown instead; nothing is done
    // Hiring: the list the new secretary joins (read from "user.dat", or the
    // secretary in use alone when there is none yet).
    HisyoList list;
};

// userName empty: hire. caption: the tray form's caption (the name of the
// secretary in use); picture: the product-wide face file ("Icon" of
// "IconData"), which the secretary in use shows when no list exists yet.
HisyoChangePlan planHisyoChange(const QString& userName, const QString& caption, const QString& picture);

enum class SwapOutcome { Swapped, Cancelled, Failed };
struct SwapResult {
    SwapOutcome outcome = SwapOutcome::Failed;
    QString message; // why it failed, for the user
};

// Parks the leaving user's settings and makes the plan's user current. For a
// hire askUserName runs the introduction (it stores the new "UserName"); the
// new secretary joins "user.dat" unless a listed secretary already holds that
// user folder. Cancelled or failed, the leaving user's settings are put back
// and "user.dat" is as it was.
SwapResult swapUserSettings(const HisyoChangePlan& plan, const std::function<bool()>& askUserName);

// The question firing asks about a user's folder.
QString fireQuestion(const QString& userName);

} // namespace rupa
