// The video service keeps a media pipeline only while a video plays: after
// the end of the video the player and its view are gone and resident memory
// comes back to about what it was before.
#include "platform/qt_video.h"

#include <QApplication>
#include <QtEndian>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

// A short uncompressed AVI (24-bit frames) written by hand, which every
// backend can read without a codec of its own.
QByteArray rawAvi(int w, int h, int frames, int fps) {
    const int frameBytes = ((w * 3 + 3) & ~3) * h;
    QByteArray movi;
    for (int f = 0; f < frames; ++f) {
        QByteArray pixels(frameBytes, char((f * 8) & 0xff));
        movi += QByteArray("00db");
        QByteArray size(4, 0);
        qToLittleEndian<quint32>(quint32(frameBytes), size.data());
        movi += size + pixels;
    }
    auto le = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian<quint16>(v, b.data());
        return b;
    };
    auto chunk = [&](const char* id, const QByteArray& body) { return QByteArray(id) + le(quint32(body.size())) + body; };
    auto list = [&](const char* type, const QByteArray& body) {
        return QByteArray("LIST") + le(quint32(body.size() + 4)) + QByteArray(type) + body;
    };
    const QByteArray avih = le(1000000 / fps) + le(frameBytes * fps) + le(0) + le(0x10) + le(frames) + le(0) +
                            le(1) + le(frameBytes) + le(w) + le(h) + le(0) + le(0) + le(0) + le(0);
    const QByteArray strh = QByteArray("vids") + QByteArray("DIB ") + le(0) + le16(0) + le16(0) + le(0) + le(1) +
                            le(fps) + le(0) + le(frames) + le(frameBytes) + le(0xffffffff) + le(0) + le16(0) +
                            le16(0) + le16(quint16(w)) + le16(quint16(h));
    const QByteArray strf = le(40) + le(w) + le(h) + le16(1) + le16(24) + le(0) + le(frameBytes) + le(0) + le(0) +
                            le(0) + le(0);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi);
    return QByteArray("RIFF") + le(quint32(body.size())) + body;
}

qint64 residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

TEST(QtVideo, PipelineExistsOnlyWhileTheVideoPlays) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bd.avi"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawAvi(64, 48, 20, 20)); // one second
    }
    QWidget host;
    host.resize(64, 48);
    host.show();
    QtVideoService video;
    QString reply;
    const qint64 handle = registerVideoHost(&host);
    qint64 before = -1;
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(video.command(QStringLiteral("open \"") + file + QStringLiteral("\" alias bd"), reply), 0);
        ASSERT_EQ(video.command(QStringLiteral("window bd handle ") + QString::number(handle), reply), 0);
        ASSERT_EQ(video.command(QStringLiteral("play bd"), reply), 0);
        EXPECT_TRUE(video.playing(QStringLiteral("bd")));
        const bool ended = waitFor([&] { return !video.playing(QStringLiteral("bd")); }, 15000);
        if (!ended) {
            video.command(QStringLiteral("close bd"), reply);
            GTEST_SKIP() << "no media backend here plays the test video to its end";
        }
        QTest::qWait(100); // the released objects go at the next turn of the event loop
        EXPECT_TRUE(host.findChildren<VideoFrameView*>().isEmpty());
        // The first play loads the backend's libraries, which stay; what each play holds must not.
        if (round == 0)
            before = residentKb();
    }
    // A stopped video lets its pipeline go as well, and closing forgets the alias.
    video.command(QStringLiteral("play bd"), reply);
    EXPECT_TRUE(video.playing(QStringLiteral("bd")));
    EXPECT_EQ(video.command(QStringLiteral("stop bd"), reply), 0);
    EXPECT_FALSE(video.playing(QStringLiteral("bd")));
    EXPECT_EQ(video.command(QStringLiteral("close bd"), reply), 0);
    EXPECT_NE(video.command(QStringLiteral("play bd"), reply), 0);
    QTest::qWait(500);
    const qint64 after = residentKb();
    std::printf("resident memory: %lld kB before, %lld kB after three more plays\n", (long long)before,
                (long long)after);
    EXPECT_LE(double(after), 1.2 * double(before));
}

using PF = QVideoFrameFormat::PixelFormat;

struct Yuv {
    int y, u, v;
};
// Red and blue in BT.601 video range.
constexpr Yuv kRed{81, 90, 240};
constexpr Yuv kBlue{41, 240, 110};

// A 4x2 frame whose left half is red and right half blue, written sample by
// sample in the layout of its format (P010 with 16-bit samples).
QVideoFrame twoColourFrame(PF format, QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Video) {
    QVideoFrameFormat f(QSize(4, 2), format);
    f.setColorRange(range);
    QVideoFrame frame(f);
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    auto at = [](int x) { return x < 2 ? kRed : kBlue; };
    auto put = [&](int plane, int row, int byte, int value) {
        if (format == PF::Format_P010) { // the value in the high byte of a little-endian sample
            frame.bits(plane)[row * frame.bytesPerLine(plane) + 2 * byte] = 0;
            frame.bits(plane)[row * frame.bytesPerLine(plane) + 2 * byte + 1] = uchar(value);
        } else {
            frame.bits(plane)[row * frame.bytesPerLine(plane) + byte] = uchar(value);
        }
    };
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 4; ++x) {
            const Yuv c = at(x);
            const int pair = x / 2 * 4;
            switch (format) {
            case PF::Format_YUV420P:
            case PF::Format_YV12:
            case PF::Format_YUV422P: {
                put(0, row, x, c.y);
                const int u = format == PF::Format_YV12 ? 2 : 1;
                const int chromaRow = format == PF::Format_YUV422P ? row : 0;
                put(u, chromaRow, x / 2, c.u);
                put(3 - u, chromaRow, x / 2, c.v);
                break;
            }
            case PF::Format_NV12:
            case PF::Format_NV21:
            case PF::Format_P010: {
                put(0, row, x, c.y);
                const bool uFirst = format != PF::Format_NV21;
                put(1, 0, x / 2 * 2 + (uFirst ? 0 : 1), c.u);
                put(1, 0, x / 2 * 2 + (uFirst ? 1 : 0), c.v);
                break;
            }
            case PF::Format_YUYV: // Y0 U Y1 V
                put(0, row, pair + (x % 2) * 2, c.y);
                put(0, row, pair + 1, c.u);
                put(0, row, pair + 3, c.v);
                break;
            case PF::Format_UYVY: // U Y0 V Y1
                put(0, row, pair + 1 + (x % 2) * 2, c.y);
                put(0, row, pair, c.u);
                put(0, row, pair + 2, c.v);
                break;
            default:
                break;
            }
        }
    }
    frame.unmap();
    return frame;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

TEST(QtVideo, YuvFramesBecomeTheirColoursOnTheCpu) {
    for (PF format : {PF::Format_YUV420P, PF::Format_YV12, PF::Format_YUV422P, PF::Format_NV12, PF::Format_NV21,
                      PF::Format_P010, PF::Format_YUYV, PF::Format_UYVY}) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        const QImage image = videoFrameImage(twoColourFrame(format));
        ASSERT_EQ(image.size(), QSize(4, 2));
        for (int y = 0; y < 2; ++y) {
            EXPECT_TRUE(near(image.pixel(0, y), qRgb(255, 0, 0))) << std::hex << image.pixel(0, y);
            EXPECT_TRUE(near(image.pixel(1, y), qRgb(255, 0, 0)));
            EXPECT_TRUE(near(image.pixel(2, y), qRgb(0, 0, 255)));
            EXPECT_TRUE(near(image.pixel(3, y), qRgb(0, 0, 255))) << std::hex << image.pixel(3, y);
        }
    }
    // Full-range samples are not stretched: video-range red read as full range is duller.
    const QImage full = videoFrameImage(twoColourFrame(PF::Format_NV12, QVideoFrameFormat::ColorRange_Full));
    ASSERT_FALSE(full.isNull());
    EXPECT_LT(qRed(full.pixel(0, 0)), 245);
    EXPECT_GT(qRed(full.pixel(0, 0)), 200);
    EXPECT_TRUE(videoFrameImage(QVideoFrame()).isNull());
}

TEST(QtVideo, RgbFramesKeepTheirChannelOrder) {
    // Bytes of one pixel (red 10, green 20, blue 30) in memory order.
    const std::pair<PF, QByteArray> cases[] = {
        {PF::Format_ARGB8888, QByteArray("\xff\x0a\x14\x1e", 4)},
        {PF::Format_XRGB8888, QByteArray("\xff\x0a\x14\x1e", 4)},
        {PF::Format_BGRA8888, QByteArray("\x1e\x14\x0a\xff", 4)},
        {PF::Format_BGRX8888, QByteArray("\x1e\x14\x0a\xff", 4)},
        {PF::Format_ABGR8888, QByteArray("\xff\x1e\x14\x0a", 4)},
        {PF::Format_RGBA8888, QByteArray("\x0a\x14\x1e\xff", 4)},
        {PF::Format_RGBX8888, QByteArray("\x0a\x14\x1e\xff", 4)},
    };
    for (const auto& [format, pixel] : cases) {
        SCOPED_TRACE(QVideoFrameFormat::pixelFormatToString(format).toStdString());
        QVideoFrame frame(QVideoFrameFormat(QSize(3, 2), format));
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0) + x * 4, pixel.constData(), 4);
        frame.unmap();
        const QImage image = videoFrameImage(frame);
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(image.pixel(2, 1), qRgb(10, 20, 30)) << std::hex << image.pixel(2, 1);
    }
}

} // namespace
} // namespace rupa::platform
