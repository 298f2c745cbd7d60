// The player process: decodes one video file with Qt Multimedia, plays its
// sound, and writes its pictures to standard output as a frame stream (see
// video_frames.h). It lives only as long as the video, so the media
// backend's libraries and buffers never enter the calendar's process.
#include "platform/media_players.h"
#include "platform/video_frames.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace rupa::platform {

namespace {

// Writes frames to a non-blocking standard output. While one frame is still
// going out, newer ones are dropped: a reader that falls behind sees fewer
// pictures, and the player never waits on it.
class FrameWriter {
public:
    FrameWriter() : notifier_(STDOUT_FILENO, QSocketNotifier::Write) {
        notifier_.setEnabled(false);
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { flush(); });
    }

    void put(const QImage& image) {
        if (!pending_.isEmpty() || broken_ || image.isNull())
            return;
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        pending_ = encodeVideoFrame(
            {rgb.size(), int(rgb.bytesPerLine()),
             QByteArray::fromRawData(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes())});
        done_ = 0;
        flush();
    }

    // Sends what is left of the last frame, waiting for the reader up to ms.
    void drain(int ms) {
        while (!pending_.isEmpty() && !broken_) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&p, 1, ms) <= 0)
                return;
            flush();
        }
    }

    bool broken() const { return broken_; }

private:
    void flush() {
        while (done_ < pending_.size()) {
            const ssize_t n =
                ::write(STDOUT_FILENO, pending_.constData() + done_, size_t(pending_.size() - done_));
            if (n > 0) {
                done_ += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                notifier_.setEnabled(true);
                return;
            }
            broken_ = true; // the reader is gone
            QCoreApplication::exit(1);
            break;
        }
        pending_.clear();
        done_ = 0;
        notifier_.setEnabled(false);
    }

    QSocketNotifier notifier_;
    QByteArray pending_;
    qsizetype done_ = 0;
    bool broken_ = false;
};

} // namespace

int playVideoInThisProcess(int& argc, char** argv) {
#if defined(__linux__)
    // Dies with the program that started it, so no orphan keeps playing.
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        return 1;
#endif
    // A reader that goes away shows as a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Nothing of this process is ever shown: its frames go to the pipe.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 || args[1] != QLatin1String("--play-video")) {
        std::fputs("usage: Rupa --play-video FILE\n", stderr);
        return 2;
    }
    const QFileInfo file(args[2]);
    if (!file.isFile()) {
        std::fputs("Rupa: no such video file\n", stderr);
        return 1;
    }
    ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
#if defined(F_SETPIPE_SZ)
    // Room for a whole small frame or two; a failure only means more dropped frames.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
#endif
    FrameWriter writer;

    // The program closes our input to stop us (and it closes by itself when the program ends).
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
        }
    });

    QMediaPlayer player;
    QAudioOutput audio;
    QVideoSink sink;
    player.setAudioOutput(&audio);
    player.setVideoOutput(&sink);
    // Frames may be announced from the decoder's threads; converting them here,
    // on the otherwise idle main thread, keeps the backend's own waits short.
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &app,
                     [&writer](const QVideoFrame& frame) { writer.put(videoFrameImage(frame)); });
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &app, [](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia)
            QCoreApplication::exit(0);
        else if (s == QMediaPlayer::InvalidMedia)
            QCoreApplication::exit(1);
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &app,
                     [](QMediaPlayer::Error e, const QString& text) {
                         if (e == QMediaPlayer::NoError)
                             return;
                         std::fprintf(stderr, "Rupa: video: %s\n", qPrintable(text));
                         QCoreApplication::exit(1);
                     });
    // Started from the event loop, so that an error the backend reports at
    // once still ends it.
    QTimer::singleShot(0, &player, [&player, &file] {
        player.setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
        player.play();
    });
    const int code = app.exec();
    player.stop();
    writer.drain(1000);
    return writer.broken() ? 1 : code;
}

} // namespace rupa::platform
