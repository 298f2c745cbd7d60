/*
 * Converts between the settings window's ServerForm and the stored CalDAV account and password.
 * loadServerForm fills a form from a stored account, never the password, and sets configured.
 * checkServerForm validates in a fixed order and returns the first problem as a message.
 * storeServerForm checks the form, then stores a typed password before the account.
 * removeServerForm deletes both.
 */
#include "exchange_ui/server_settings.h"

#include "exchange/caldav_http.h"
#include "exchange/caldav_sync.h"

#include <QUrl>

namespace rupa {

ServerForm loadServerForm(const QString& typeName) {
    ServerForm form;
    form.typeName = typeName;
    // Without a stored account the form keeps only the type name, a zero interval, afterSave off
    // and configured false.
    if (const auto account = exchange::loadCalDavAccount(typeName)) {
        form.url = account->url;
        form.user = account->user;
        form.intervalMinutes = account->intervalMinutes;
        form.afterSave = account->afterSave;
        form.configured = true;
    }
    return form;
}

// Checks stop at the first failure, so an empty address is reported before an empty user name.
QString checkServerForm(const ServerForm& form) {
    if (form.typeName.isEmpty())
        return QStringLiteral("同期するデータの種類を選んでください。");
    const QString url = form.url.trimmed();
    if (url.isEmpty())
        return QStringLiteral("サーバーのアドレスを入力してください。");
    // StrictMode rejects a malformed address instead of repairing it.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return QStringLiteral("サーバーのアドレスが正しくありません。");
    if (!exchange::refusedAddress(parsed).isEmpty())
        return QStringLiteral("サーバーのアドレスは https:// で始めてください"
                              "（http:// はこのコンピューターの中のサーバーにだけ使えます）。");
    if (form.user.trimmed().isEmpty())
        return QStringLiteral("ユーザー名を入力してください。");
    // Example: 1440 (24×60) passes and 1441 is refused. Zero passes as well.
    if (form.intervalMinutes < 0 || form.intervalMinutes > kMaxSyncInterval)
        return QStringLiteral("同期の間隔は0から") + QString::number(kMaxSyncInterval) +
               QStringLiteral("分までで指定してください。");
    return {};
}

QString storeServerForm(const ServerForm& form) {
    if (const QString why = checkServerForm(form); !why.isEmpty())
        return why;
    const exchange::CalDavAccount account{form.url.trimmed(), form.user.trimmed(), form.intervalMinutes,
                                          form.afterSave};
    // The password first: an account without the password it needs would sync in vain.
    if (!form.password.isEmpty()) {
        // If the password cannot be stored, the account is not saved either. The two-part message
        // is joined with CRLF.
        if (const QString why = exchange::storeCalDavPassword(form.typeName, account.user, form.password);
            !why.isEmpty())
            return QStringLiteral("パスワードを保存できませんでした。") + QStringLiteral("\r\n") + why;
    }
    if (!exchange::saveCalDavAccount(form.typeName, account))
        return QStringLiteral("サーバーの設定を保存できませんでした。");
    return {};
}

QString removeServerForm(const ServerForm& form) {
    // The password is removed first, but a failure there is only held: the account is still
    // removed, and a failed account removal is the message that wins.
    const QString why = exchange::removeCalDavPassword(form.typeName, form.user.trimmed());
    if (!exchange::removeCalDavAccount(form.typeName))
        return QStringLiteral("サーバーの設定を消せませんでした。");
    return why.isEmpty() ? QString() : QStringLiteral("パスワードを消せませんでした。\r\n") + why;
}

} // namespace rupa
