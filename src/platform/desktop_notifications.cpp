/*
 * Sends each line as one asynchronous Notify call on the session bus. The id the server returns is
 * stored, and the next call passes it as the id to replace, so each new line takes over the bubble
 * of the one before.
 */
#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace rupa::platform {

bool DesktopNotifications::show(const QString& speaker, const QString& text, int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The body is marked up by some servers: the line is sent as plain text.
    QString body = text;
    body.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // Notify's arguments in order: application name, the id to replace (0 asks for a new bubble),
    // icon, summary, body, actions, hints and the timeout.
    call << QStringLiteral("Rupa") << lastId_ << QString() << speaker << body << QStringList()
         << QVariantMap() << qint32(timeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The reply arrives later. A second line sent before it still carries the older id, and an
    // error reply leaves lastId_ unchanged.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [this, watcher] {
        QDBusPendingReply<quint32> reply = *watcher;
        if (!reply.isError())
            lastId_ = reply.value();
        watcher->deleteLater();
    });
    return true;
}

} // namespace rupa::platform
