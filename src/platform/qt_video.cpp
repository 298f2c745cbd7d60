/*
 * Plays videos in a separate player process driven by text commands (open, window, play, stop,
 * close), and shows its frames in a view inside a registered host widget. registerVideoHost hands
 * out the numeric handles that the window command resolves. Each alias maps to a Device holding
 * the file, host, player process, frame decoder and view. Play starts the player with --play-video
 * and the file, feeds its standard output to the decoder and paints the newest complete frame.
 * release tears down a device's process and view, either waiting for the process to end or letting
 * it end by itself.
 */
#include "platform/qt_video.h"

#include "platform/media_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rupa::platform {

namespace {

// The handle table lives for the whole program. Its QPointer entries turn null when a host is
// destroyed, so window then reports an invalid handle.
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

int runVideoPlayerProcess(int& argc, char** argv) {
    QString error;
    const MediaModule* media = loadMediaModule({}, &error);
    // A module that cannot load makes the player process exit with 2 after a warning.
    if (!media) {
        std::fprintf(stderr, "Rupa: cannot load the media module: %s\n", qPrintable(error));
        return 2;
    }
    return media->runVideoPlayer(argc, argv);
}

qint64 registerVideoHost(QWidget* host) {
    // A host already registered gets its handle back; a new one gets the next number, counting
    // from 1.
    for (auto it = hosts().cbegin(); it != hosts().cend(); ++it)
        if (it.value() == host)
            return it.key();
    static qint64 next = 1;
    hosts().insert(next, host);
    return next++;
}

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {
    // The view is marked opaque because paintEvent covers every pixel: black when there is no
    // frame, and the frame otherwise.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoFrameView::setFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The frame is stretched to the view's rectangle whatever its aspect.
    if (frame_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), frame_);
}

// Connections made with context_ as their context end when it is destroyed with the service.
QtVideoService::QtVideoService(QString program) : program_(std::move(program)), context_(new QObject) {
    // Players still running when the program quits are stopped while the
    // event loop can still see them end.
    if (QCoreApplication::instance())
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, context_.get(),
                         [this] { closeAll(); });
}

QtVideoService::~QtVideoService() {
    closeAll();
}

void QtVideoService::closeAll() {
    for (auto it = devices_.begin(); it != devices_.end(); ++it)
        release(*it, true);
    devices_.clear();
}

void QtVideoService::release(Device& d, bool wait) {
    if (QProcess* p = d.player) {
        // Disconnecting first keeps the output and finished handlers from running against a device
        // that is being released.
        p->disconnect();
        // Asked to stop through its input and a signal; killed if it has not after a while.
        p->closeReadChannel(QProcess::StandardOutput);
        p->closeWriteChannel();
        if (wait) {
            p->terminate();
            // With wait, the process gets 500 ms to end after terminate, then a kill and up to 2 s
            // more, and is deleted outright.
            if (!p->waitForFinished(500)) {
                p->kill();
                p->waitForFinished(2000);
            }
            delete p;
        } else if (p->state() == QProcess::NotRunning) {
            p->deleteLater();
        } else {
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            p->terminate();
            QTimer::singleShot(1000, p, [p] { p->kill(); });
        }
    }
    if (d.view) {
        d.view->hide();
        d.view->deleteLater();
#if defined(__GLIBC__)
        // Frames are large blocks that glibc keeps in its free lists once the
        // view and the reader are gone; give them back to the system.
        QObject::connect(d.view, &QObject::destroyed, [] { QTimer::singleShot(0, [] { malloc_trim(0); }); });
#endif
    }
    // The device is left empty, so playing() and later releases see no player.
    d.player.clear();
    d.view.clear();
    d.frames.reset();
}

void QtVideoService::close(const QString& alias) {
    // take removes the alias before releasing, so no handler finds the device afterwards.
    Device d = devices_.take(alias);
    release(d, false);
}

bool QtVideoService::playing(const QString& alias) const {
    const auto it = devices_.constFind(alias);
    // True from play until the process finishes, fails, or is released by stop or close.
    return it != devices_.cend() && it->player;
}

qint64 QtVideoService::playerProcessId(const QString& alias) const {
    const auto it = devices_.constFind(alias);
    return it != devices_.cend() && it->player ? it->player->processId() : 0;
}

bool QtVideoService::start(const QString& alias, Device& d) {
    // Any earlier player of this device is released without waiting, so play restarts from the
    // file.
    release(d, false);
    const QFileInfo file(d.file);
    if (!file.isFile())
        return false;
    auto* player = new QProcess;
    d.player = player;
    d.frames = std::make_shared<VideoFrameDecoder>();
    if (d.host) {
        d.view = new VideoFrameView(d.host);
        d.view->setGeometry(d.host->rect());
        d.view->setAttribute(Qt::WA_TransparentForMouseEvents);
        d.view->show();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The player runs with the offscreen platform, so it opens no window of its own; its frames
    // arrive on standard output.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player->setProcessEnvironment(environment);
    // The player's warnings go where this program's own go.
    player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each handler captures the alias and the process, and acts only if the device still holds
    // that same process. A late signal from a replaced player is therefore ignored.
    QObject::connect(player, &QProcess::readyReadStandardOutput, context_.get(),
                     [this, alias, player] { readFrames(alias, player); });
    // The end of the video, or a player that failed, lets everything go.
    const auto finished = [this, alias, player] {
        auto it = devices_.find(alias);
        if (it != devices_.end() && it->player == player)
            release(*it, false);
    };
    QObject::connect(player, &QProcess::finished, context_.get(), finished);
    // Only a failed start or a crash ends the device here; other errors leave it to finish.
    QObject::connect(player, &QProcess::errorOccurred, context_.get(), [finished](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || e == QProcess::Crashed)
            finished();
    });
    // An empty program_ means this program's own executable.
    const QString program = program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_;
    // An absolute path: it is passed as one argument, and can never be read as an option.
    player->start(program, {QStringLiteral("--play-video"), file.absoluteFilePath()});
    return true;
}

void QtVideoService::readFrames(const QString& alias, QProcess* player) {
    auto it = devices_.find(alias);
    if (it == devices_.end() || it->player != player || !it->frames)
        return;
    it->frames->feed(player->readAllStandardOutput());
    // Only the newest frame is shown; any older ones waiting are passed over.
    std::optional<VideoFrameData> last;
    while (auto frame = it->frames->next())
        last = std::move(frame);
    // A decoder that failed cannot resync, so the device is released.
    if (it->frames->failed()) {
        std::fputs("Rupa: the video player sent a broken picture; the video ends\n", stderr);
        release(*it, false);
        return;
    }
    // Without a host there is no view, and the frames are decoded and dropped.
    if (!last || !it->view)
        return;
    // The pixels move into a heap QByteArray that the image's cleanup function deletes. The image
    // wraps them without a copy, and they live as long as any copy of the image does.
    auto* bytes = new QByteArray(std::move(last->pixels));
    const QImage image(
        reinterpret_cast<uchar*>(bytes->data()), last->size.width(), last->size.height(), last->bytesPerLine,
        QImage::Format_RGB32, [](void* b) { delete static_cast<QByteArray*>(b); }, bytes);
    it->view->setFrame(image);
}

int QtVideoService::command(const QString& text, QString& reply) {
    reply.clear();
    // The file name sits between double quotes and may not contain one; the alias is one word, as
    // in open "/tmp/a.mp4" alias clip.
    static const QRegularExpression open(QStringLiteral("^open\\s+\"([^\"]*)\"\\s+alias\\s+(\\S+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression window(QStringLiteral("^window\\s+(\\S+)\\s+handle\\s+(\\d+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression simple(QStringLiteral("^(play|close|stop)\\s+(\\S+)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    if (const auto m = open.match(t); m.hasMatch()) {
        // The file is checked here and again at play.
        if (!QFileInfo(m.captured(1)).isFile())
            return fail(reply, NoFile, QStringLiteral("The specified file cannot be found."));
        // Opening an alias that is already open closes its earlier device first.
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
        // A handle too large for qint64 converts to 0, which registerVideoHost never hands out.
        QWidget* host = hosts().value(m.captured(2).toLongLong());
        if (!host)
            return fail(reply, NoWindow, QStringLiteral("The window handle is not valid."));
        it->host = host;
        // A view that already exists moves to the new host and fills it; otherwise the next play
        // creates the view there.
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
        // Closing an alias that is not open still succeeds.
        if (verb == QLatin1String("close")) {
            close(alias);
            return NoError;
        }
        auto it = devices_.find(alias);
        if (it == devices_.end())
            return fail(reply, NoDevice, QStringLiteral("The specified device is not open."));
        if (verb == QLatin1String("play")) {
            if (!start(alias, *it))
                return fail(reply, NoFile, QStringLiteral("The specified file cannot be found."));
        } else {
            release(*it, false); // a stopped video is played again from its file
        }
        return NoError;
    }
    // Text that matches no form gets this reply.
    return fail(reply, BadCommand, QStringLiteral("Unrecognized command."));
}

} // namespace rupa::platform
