#pragma once
// The video service. An open alias is only a file and a host window; a
// video plays in a short-lived player process (this program started with
// --play-video FILE), which decodes it, plays its sound and sends its
// pictures back through a pipe to a view painted in the host window. The
// media backend's libraries, threads and buffers so never enter this
// process, and leave the system when the player ends.
#include "platform/video.h"
#include "platform/video_frames.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QProcess;

namespace rupa::platform {

// The player process: main() hands over when the first argument is
// --play-video. The player lives in the media module (media_module.h), which
// only this process loads; 2 when it cannot be loaded.
int runVideoPlayerProcess(int& argc, char** argv);

// The number by which "window A handle H" names a host window. Hosts are
// held weakly: a handle whose window has gone names nothing.
qint64 registerVideoHost(QWidget* host);

// Paints the latest frame stretched over itself with QPainter, so that
// showing a video needs no OpenGL surface (the memo and the calendar are
// plain software-painted windows).
class VideoFrameView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    void setFrame(const QImage& frame);
    const QImage& lastFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

class QtVideoService final : public VideoService {
public:
    // program: the executable started as the player (this program by default).
    explicit QtVideoService(QString program = {});
    ~QtVideoService() override;
    int command(const QString& text, QString& reply) override;
    // Whether alias has a player process at the moment.
    bool playing(const QString& alias) const;
    // The player process of alias, 0 when none.
    qint64 playerProcessId(const QString& alias) const;

private:
    struct Device {
        QString file;
        QPointer<QWidget> host;
        QPointer<QProcess> player;
        QPointer<VideoFrameView> view;
        std::shared_ptr<VideoFrameDecoder> frames;
    };
    void close(const QString& alias);
    void closeAll();
    // Stops the player process (asked first, killed after a short wait) and
    // lets the view go: later, as this may run inside their own signals, or
    // at once with wait (when no event loop may turn again).
    static void release(Device& d, bool wait);
    bool start(const QString& alias, Device& d);
    void readFrames(const QString& alias, QProcess* player);
    QString program_;
    QHash<QString, Device> devices_;
    // Holds the connections that call back into the service.
    std::unique_ptr<QObject> context_;
};

} // namespace rupa::platform
