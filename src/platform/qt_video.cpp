#include "platform/qt_video.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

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

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &VideoFrameView::showFrame);
}

void VideoFrameView::showFrame(const QVideoFrame& frame) {
    frame_ = frame.isValid() ? frame.toImage() : QImage();
    update();
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (frame_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), frame_);
}

QtVideoService::~QtVideoService() {
    for (const QString& alias : devices_.keys())
        close(alias);
}

void QtVideoService::release(Device& d) {
    if (d.player) {
        d.player->disconnect();
        d.player->stop();
        d.player->setVideoOutput(nullptr);
        d.player->deleteLater();
    }
    if (d.audio)
        d.audio->deleteLater();
    if (d.view) {
        d.view->hide();
        d.view->deleteLater();
    }
    d.player.clear();
    d.audio.clear();
    d.view.clear();
}

void QtVideoService::close(const QString& alias) {
    Device d = devices_.take(alias);
    release(d);
}

bool QtVideoService::playing(const QString& alias) const {
    const auto it = devices_.constFind(alias);
    return it != devices_.cend() && it->player;
}

void QtVideoService::start(const QString& alias, Device& d) {
    release(d);
    auto* player = new QMediaPlayer;
    d.player = player;
    d.audio = new QAudioOutput(player);
    player->setAudioOutput(d.audio);
    if (d.host) {
        d.view = new VideoFrameView(d.host);
        d.view->setGeometry(d.host->rect());
        d.view->setAttribute(Qt::WA_TransparentForMouseEvents);
        d.view->show();
        player->setVideoOutput(d.view->sink());
    }
    // The end of the video (or a file the backend cannot play) lets everything go.
    const auto finished = [this, alias, player] {
        auto it = devices_.find(alias);
        if (it != devices_.end() && it->player == player)
            release(*it);
    };
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [finished](QMediaPlayer::MediaStatus s) {
                         if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
                             finished();
                     });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [finished](QMediaPlayer::Error e) {
                         if (e != QMediaPlayer::NoError)
                             finished();
                     });
    player->setSource(QUrl::fromLocalFile(d.file));
    player->play();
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
        d.file = m.captured(1);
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
        it->host = host;
        if (it->view) {
            it->view->setParent(host);
            it->view->setGeometry(host->rect());
            it->view->show();
        }
        return NoError;
    }
    if (const auto m = simple.match(t); m.hasMatch()) {
        const QString verb = m.captured(1).toLower();
        const QString alias = m.captured(2);
        if (verb == QLatin1String("close")) {
            close(alias);
            return NoError;
        }
        auto it = devices_.find(alias);
        if (it == devices_.end())
            return fail(reply, NoDevice, QStringLiteral("The specified device is not open."));
        if (verb == QLatin1String("play"))
            start(alias, *it);
        else
            release(*it); // a stopped video is played again from its file
        return NoError;
    }
    return fail(reply, BadCommand, QStringLiteral("Unrecognized command."));
}

} // namespace rupa::platform
