#include "platform/qt_video.h"

#include <QFileInfo>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QUrl>
#include <QVideoWidget>

namespace rupa::platform {

namespace {

QHash<qint64, QPointer<QWidget>>& hosts() {
    static QHash<qint64, QPointer<QWidget>> h;
    return h;
}

enum Error { NoError = 0, BadCommand = 257, NoDevice = 263, NoFile = 275, NoWindow = 292 };

int fail(QString& reply, int code, const QString& text) {
    reply = text;
    return code;
}

} // namespace

qint64 registerVideoHost(QWidget* host) {
    for (auto it = hosts().cbegin(); it != hosts().cend(); ++it)
        if (it.value() == host)
            return it.key();
    static qint64 next = 1;
    hosts().insert(next, host);
    return next++;
}

QtVideoService::~QtVideoService() {
    for (const QString& alias : devices_.keys())
        close(alias);
}

void QtVideoService::close(const QString& alias) {
    const Device d = devices_.take(alias);
    if (d.player) {
        d.player->stop();
        d.player->deleteLater();
    }
    if (d.view)
        d.view->deleteLater();
}

int QtVideoService::command(const QString& text, QString& reply) {
    reply.clear();
    static const QRegularExpression open(QStringLiteral("^open\\s+\"([^\"]*)\"\\s+alias\\s+(\\S+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression window(QStringLiteral("^window\\s+(\\S+)\\s+handle\\s+(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression simple(QStringLiteral("^(play|close|stop)\\s+(\\S+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    if (const auto m = open.match(t); m.hasMatch()) {
        if (!QFileInfo::exists(m.captured(1)))
            return fail(reply, NoFile, QStringLiteral("The specified file cannot be found."));
        close(m.captured(2));
        Device d;
        d.player = new QMediaPlayer;
        d.player->setSource(QUrl::fromLocalFile(m.captured(1)));
        devices_.insert(m.captured(2), d);
        return NoError;
    }
    if (const auto m = window.match(t); m.hasMatch()) {
        auto it = devices_.find(m.captured(1));
        if (it == devices_.end())
            return fail(reply, NoDevice, QStringLiteral("The specified device is not open."));
        QWidget* host = hosts().value(m.captured(2).toLongLong());
        if (!host)
            return fail(reply, NoWindow, QStringLiteral("The window handle is not valid."));
        if (!it->view) {
            it->view = new QVideoWidget(host);
            it->view->setAspectRatioMode(Qt::IgnoreAspectRatio);
        }
        it->view->setParent(host);
        it->view->setGeometry(host->rect());
        it->view->show();
        it->player->setVideoOutput(it->view);
        return NoError;
    }
    if (const auto m = simple.match(t); m.hasMatch()) {
        const QString verb = m.captured(1).toLower();
        if (verb == QLatin1String("close")) {
            close(m.captured(2));
            return NoError;
        }
        auto it = devices_.find(m.captured(2));
        if (it == devices_.end() || !it->player)
            return fail(reply, NoDevice, QStringLiteral("The specified device is not open."));
        if (verb == QLatin1String("play")) {
            it->player->setPosition(0);
            it->player->play();
        } else {
            it->player->stop();
        }
        return NoError;
    }
    return fail(reply, BadCommand, QStringLiteral("Unrecognized command."));
}

} // namespace rupa::platform
