#include "platform/qt_video.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

using PF = QVideoFrameFormat::PixelFormat;

// Byte positions of red, green and blue in a four-byte pixel.
struct RgbLayout {
    int r, g, b;
};

std::optional<RgbLayout> rgbLayout(PF f) {
    switch (f) {
    case PF::Format_ARGB8888:
    case PF::Format_ARGB8888_Premultiplied:
    case PF::Format_XRGB8888:
        return RgbLayout{1, 2, 3};
    case PF::Format_BGRA8888:
    case PF::Format_BGRA8888_Premultiplied:
    case PF::Format_BGRX8888:
        return RgbLayout{2, 1, 0};
    case PF::Format_ABGR8888:
    case PF::Format_XBGR8888:
        return RgbLayout{3, 2, 1};
    case PF::Format_RGBA8888:
    case PF::Format_RGBX8888:
        return RgbLayout{0, 1, 2};
    default:
        return std::nullopt;
    }
}

// Where one of Y, U and V lies: its plane, the byte offset of the first
// sample, the bytes from one sample to the next along a row, and the
// subsampling of its columns and rows (as shifts).
struct Component {
    int plane, offset, step, xShift, yShift;
};

// How the samples of a YUV format are read: one byte; the high byte of a
// little-endian 16-bit sample; or a 10-bit sample in the low bits of one.
enum class Depth { Byte, High16, Low10 };

struct YuvLayout {
    Component y, u, v;
    Depth depth = Depth::Byte;
};

std::optional<YuvLayout> yuvLayout(PF f) {
    switch (f) {
    case PF::Format_YUV420P:
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 0, 1, 1, 1}, {2, 0, 1, 1, 1}};
    case PF::Format_YV12:
        return YuvLayout{{0, 0, 1, 0, 0}, {2, 0, 1, 1, 1}, {1, 0, 1, 1, 1}};
    case PF::Format_YUV422P:
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 0, 1, 1, 0}, {2, 0, 1, 1, 0}};
    case PF::Format_NV12:
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 0, 2, 1, 1}, {1, 1, 2, 1, 1}};
    case PF::Format_NV21:
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 1, 2, 1, 1}, {1, 0, 2, 1, 1}};
    case PF::Format_YUYV:
        return YuvLayout{{0, 0, 2, 0, 0}, {0, 1, 4, 1, 0}, {0, 3, 4, 1, 0}};
    case PF::Format_UYVY:
        return YuvLayout{{0, 1, 2, 0, 0}, {0, 0, 4, 1, 0}, {0, 2, 4, 1, 0}};
    case PF::Format_P010:
    case PF::Format_P016:
        return YuvLayout{{0, 0, 2, 0, 0}, {1, 0, 4, 1, 1}, {1, 2, 4, 1, 1}, Depth::High16};
    case PF::Format_YUV420P10:
        return YuvLayout{{0, 0, 2, 0, 0}, {1, 0, 2, 1, 1}, {2, 0, 2, 1, 1}, Depth::Low10};
    default:
        return std::nullopt;
    }
}

QImage rgbImage(const QVideoFrame& f, RgbLayout l) {
    QImage image(f.width(), f.height(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
        const uchar* in = f.bits(0) + qsizetype(y) * f.bytesPerLine(0);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < f.width(); ++x, in += 4)
            out[x] = qRgb(in[l.r], in[l.g], in[l.b]);
    }
    return image;
}

QImage yuvImage(const QVideoFrame& f, const YuvLayout& l) {
    const QVideoFrameFormat format = f.surfaceFormat();
    // Standard-definition video is BT.601 unless it says otherwise; samples
    // span 16..235 (luma) and 16..240 (chroma) unless marked full range.
    const bool bt709 = format.colorSpace() == QVideoFrameFormat::ColorSpace_BT709;
    const bool full = format.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const float kr = bt709 ? 0.2126f : 0.299f;
    const float kb = bt709 ? 0.0722f : 0.114f;
    const float kg = 1.0f - kr - kb;
    const float yScale = full ? 1.0f : 255.0f / 219.0f;
    const float cScale = full ? 1.0f : 255.0f / 224.0f;
    const float yBase = full ? 0.0f : 16.0f;
    auto sample = [&](const Component& c, int x, int y) -> float {
        const uchar* p = f.bits(c.plane) + qsizetype(y >> c.yShift) * f.bytesPerLine(c.plane) + c.offset +
                         qsizetype(x >> c.xShift) * c.step;
        switch (l.depth) {
        case Depth::High16:
            return p[1];
        case Depth::Low10:
            return float((p[0] | (p[1] << 8)) & 0x3ff) / 4.0f;
        case Depth::Byte:
            break;
        }
        return p[0];
    };
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    QImage image(f.width(), f.height(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < f.width(); ++x) {
            const float Y = (sample(l.y, x, y) - yBase) * yScale;
            const float U = (sample(l.u, x, y) - 128.0f) * cScale;
            const float V = (sample(l.v, x, y) - 128.0f) * cScale;
            const float r = Y + 2.0f * (1.0f - kr) * V;
            const float b = Y + 2.0f * (1.0f - kb) * U;
            const float g = (Y - kr * r - kb * b) / kg;
            out[x] = qRgb(channel(r), channel(g), channel(b));
        }
    }
    return image;
}

// Whether the planes a layout reads hold every row and column of the frame.
bool planesCover(const QVideoFrame& f, const YuvLayout& l) {
    for (const Component* c : {&l.y, &l.u, &l.v}) {
        if (c->plane >= f.planeCount())
            return false;
        const int rows = (f.height() + (1 << c->yShift) - 1) >> c->yShift;
        const int cols = (f.width() + (1 << c->xShift) - 1) >> c->xShift;
        const qsizetype need = qsizetype(rows - 1) * f.bytesPerLine(c->plane) + c->offset +
                               qsizetype(cols - 1) * c->step + (l.depth == Depth::Byte ? 1 : 2);
        if (f.bits(c->plane) == nullptr || f.mappedBytes(c->plane) < need)
            return false;
    }
    return true;
}

} // namespace

QImage videoFrameImage(const QVideoFrame& source) {
    if (!source.isValid() || source.width() <= 0 || source.height() <= 0)
        return {};
    const PF format = source.pixelFormat();
    const auto rgb = rgbLayout(format);
    const auto yuv = yuvLayout(format);
    const bool gray = format == PF::Format_Y8 || format == PF::Format_Y16;
    if (!rgb && !yuv && !gray && format != PF::Format_Jpeg)
        return source.toImage(); // rare layouts (and GPU textures): Qt's own conversion
    QVideoFrame f(source);
    if (!f.map(QVideoFrame::ReadOnly))
        return {};
    const auto unmap = qScopeGuard([&f] { f.unmap(); });
    if (format == PF::Format_Jpeg)
        return QImage::fromData(f.bits(0), f.mappedBytes(0), "JPG");
    if (yuv)
        return planesCover(f, *yuv) ? yuvImage(f, *yuv) : QImage();
    const int bytes = rgb ? 4 : (format == PF::Format_Y16 ? 2 : 1);
    if (f.bits(0) == nullptr || f.bytesPerLine(0) < f.width() * bytes ||
        f.mappedBytes(0) < qsizetype(f.height() - 1) * f.bytesPerLine(0) + qsizetype(f.width()) * bytes)
        return {};
    if (rgb)
        return rgbImage(f, *rgb);
    return QImage(f.bits(0), f.width(), f.height(), f.bytesPerLine(0),
                  format == PF::Format_Y16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
        .copy();
}

qint64 registerVideoHost(QWidget* host) {
    for (auto it = hosts().cbegin(); it != hosts().cend(); ++it)
        if (it.value() == host)
            return it.key();
    static qint64 next = 1;
    hosts().insert(next, host);
    return next++;
}

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoFrameView::setFrame(const QImage& frame) {
    frame_ = frame;
    update();
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (frame_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), frame_);
}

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
        p->disconnect();
        // Asked to stop through its input and a signal; killed if it has not after a while.
        p->closeReadChannel(QProcess::StandardOutput);
        p->closeWriteChannel();
        if (wait) {
            p->terminate();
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
    d.player.clear();
    d.view.clear();
    d.frames.reset();
}

void QtVideoService::close(const QString& alias) {
    Device d = devices_.take(alias);
    release(d, false);
}

bool QtVideoService::playing(const QString& alias) const {
    const auto it = devices_.constFind(alias);
    return it != devices_.cend() && it->player;
}

qint64 QtVideoService::playerProcessId(const QString& alias) const {
    const auto it = devices_.constFind(alias);
    return it != devices_.cend() && it->player ? it->player->processId() : 0;
}

bool QtVideoService::start(const QString& alias, Device& d) {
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
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player->setProcessEnvironment(environment);
    // The player's warnings go where this program's own go.
    player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(player, &QProcess::readyReadStandardOutput, context_.get(),
                     [this, alias, player] { readFrames(alias, player); });
    // The end of the video, or a player that failed, lets everything go.
    const auto finished = [this, alias, player] {
        auto it = devices_.find(alias);
        if (it != devices_.end() && it->player == player)
            release(*it, false);
    };
    QObject::connect(player, &QProcess::finished, context_.get(), finished);
    QObject::connect(player, &QProcess::errorOccurred, context_.get(), [finished](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart || e == QProcess::Crashed)
            finished();
    });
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
    if (it->frames->failed()) {
        std::fputs("Rupa: the video player sent a broken picture; the video ends\n", stderr);
        release(*it, false);
        return;
    }
    if (!last || !it->view)
        return;
    auto* bytes = new QByteArray(std::move(last->pixels));
    const QImage image(
        reinterpret_cast<uchar*>(bytes->data()), last->size.width(), last->size.height(), last->bytesPerLine,
        QImage::Format_RGB32, [](void* b) { delete static_cast<QByteArray*>(b); }, bytes);
    it->view->setFrame(image);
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
        if (!QFileInfo(m.captured(1)).isFile())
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
        if (verb == QLatin1String("play")) {
            if (!start(alias, *it))
                return fail(reply, NoFile, QStringLiteral("The specified file cannot be found."));
        } else {
            release(*it, false); // a stopped video is played again from its file
        }
        return NoError;
    }
    return fail(reply, BadCommand, QStringLiteral("Unrecognized command."));
}

} // namespace rupa::platform
