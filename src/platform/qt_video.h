#pragma once
// The video service on Qt Multimedia. An open alias is only a file and a
// host window; the media player, its audio output and the view that paints
// its frames exist while the video plays and are let go when it ends, is
// stopped or closed, so the decoder and its buffers give their memory back.
#include "platform/video.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace rupa::platform {

// A decoded frame as an image, converted on the CPU. QVideoFrame::toImage()
// converts with a GPU context of its own, which the GUI thread keeps to the
// end: on a software-rendered desktop that is the whole OpenGL software
// renderer (some 60 MB resident) staying after the first video. A null image
// for an invalid frame.
QImage videoFrameImage(const QVideoFrame& frame);

// The number by which "window A handle H" names a host window. Hosts are
// held weakly: a handle whose window has gone names nothing.
qint64 registerVideoHost(QWidget* host);

// Paints the frames of a video sink stretched over itself with QPainter, so
// that showing a video needs no OpenGL surface (the memo and the calendar
// are plain software-painted windows).
class VideoFrameView final : public QWidget {
    Q_OBJECT
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    QVideoSink* sink() const { return sink_; }
    const QImage& lastFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(const QVideoFrame& frame);
    QVideoSink* sink_;
    QImage frame_;
};

class QtVideoService final : public VideoService {
public:
    ~QtVideoService() override;
    int command(const QString& text, QString& reply) override;
    // Whether alias has a pipeline (a player) at the moment.
    bool playing(const QString& alias) const;

private:
    struct Device {
        QString file;
        QPointer<QWidget> host;
        QPointer<QMediaPlayer> player;
        QPointer<QAudioOutput> audio;
        QPointer<VideoFrameView> view;
    };
    void close(const QString& alias);
    // Lets the player, its output and its view go (later: this may run inside their own signals).
    static void release(Device& d);
    void start(const QString& alias, Device& d);
    QHash<QString, Device> devices_;
};

} // namespace rupa::platform
