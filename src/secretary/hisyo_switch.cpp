#include "secretary/hisyo_switch.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/user_snapshot.h"
#include "platform/settings_backend.h"
#include "secretary/users.h"

namespace rupa {

HisyoChangePlan planHisyoChange(const QString& userName, const QString& caption, const QString& picture) {
    HisyoChangePlan plan;
    plan.userName = userName;
    plan.hiring = userName.isEmpty();
    if (!plan.hiring) {
        // The name becomes a folder under the program folder.
        if (!isPlainFileName(userName))
            plan.refusedMessage =
                QStringLiteral("このユーザー名はフォルダ名として使えないため、交代できません。");
        return plan;
    }
    plan.list = readHisyoList();
    if (!plan.list.fileFound)
        plan.list.entries.push_back({caption, gUserName, picture, true});
    if (plan.list.entries.size() >= size_t(kMaxHisyos))
        plan.refusedMessage = kTooManyHisyos;
    return plan;
}

namespace {

// The leaving user's settings back in section "Data" (inside the caller's
// batch, so that the store's file never holds anything else).
void putBack(const QString& leaving) {
    DeleteSection(kAppKey, kSectionData);
    gUserName = leaving;
    RestoreUserSnapshot(resolvePath(gProgramFolder + leaving + QLatin1Char('/')) + kSnapshotFileName);
}

} // namespace

SwapResult swapUserSettings(const HisyoChangePlan& plan, const std::function<bool()>& askUserName) {
    SwapResult result;
    const QString leaving = gUserName;
    if (!plan.refusedMessage.isEmpty()) {
        result.message = plan.refusedMessage;
        return result;
    }
    if (!SaveUserSnapshot()) {
        result.message = QStringLiteral("今の秘書の設定を保存できないため、交代できません。");
        return result;
    }
    // Everything below reaches the settings store's file in one write when
    // the batch ends: a kill before then leaves the leaving user in place.
    platform::SettingsBackend::Batch batch(platform::settingsBackend());
    DeleteSection(kAppKey, kSectionData);
    if (!plan.hiring) {
        LoadHisyoSetting(plan.userName);
        result.outcome = SwapOutcome::Swapped;
        return result;
    }
    if (!askUserName || !askUserName()) {
        putBack(leaving);
        result.outcome = SwapOutcome::Cancelled;
        return result;
    }
    const QString hired = dataSetting(QStringLiteral("UserName"));
    if (!isPlainFileName(hired)) {
        putBack(leaving);
        result.message = QStringLiteral("このユーザー名はフォルダ名として使えないため、雇えません。");
        return result;
    }
    // Two secretaries never share a user folder: choosing a listed user's
    // name makes that secretary current instead of listing it twice.
    if (!plan.list.find(hired)) {
        HisyoList list = plan.list;
        list.entries.push_back(
            {dataSetting(QStringLiteral("Name"), QStringLiteral("ピコラミナ")), hired, QString(), true});
        QString why;
        if (!writeHisyoList(list, &why)) {
            putBack(leaving);
            result.message = QStringLiteral("秘書の一覧 (user.dat) を書けないため、雇えません。\r\n") + why;
            return result;
        }
    }
    result.outcome = SwapOutcome::Swapped;
    return result;
}

QString fireQuestion(const QString& userName) {
    return QStringLiteral("フォルダ\r\n") + gProgramFolder + userName +
           QStringLiteral("\r\nも消されます。\r\nよろしいですか？");
}

} // namespace rupa
