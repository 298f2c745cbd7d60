#pragma once
// The video service on Qt Multimedia: each alias is a media player drawing
// into a video widget laid over its host window.
#include "platform/video.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QMediaPlayer;
class QVideoWidget;

namespace rupa::platform {

// The number by which "window A handle H" names a host window. Hosts are
// held weakly: a handle whose window has gone names nothing.
qint64 registerVideoHost(QWidget* host);

class QtVideoService final : public VideoService {
public:
    ~QtVideoService() override;
    int command(const QString& text, QString& reply) override;

private:
    struct Device {
        QPointer<QMediaPlayer> player;
        QPointer<QVideoWidget> view;
    };
    void close(const QString& alias);
    QHash<QString, Device> devices_;
};

} // namespace rupa::platform
