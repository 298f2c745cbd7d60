// The video service plays each video in a player process of its own: the
// pictures reach the host window, the process ends with the video (or when
// stopped), and this process neither loads the media backend nor grows.
#include "platform/media_players.h"
#include "platform/qt_video.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace rupa::platform {
namespace {

// A short uncompressed AVI (24-bit frames) written by hand, which every
// backend can read without a codec of its own; with sound, a track of 8 kHz
// 8-bit PCM (a square wave) interleaved with the frames.
QByteArray rawAvi(int w, int h, int frames, int fps, bool sound = false) {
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
    auto chunk = [&](const char* id, const QByteArray& body) {
        return QByteArray(id) + le(quint32(body.size())) + body;
    };
    auto list = [&](const char* type, const QByteArray& body) {
        return QByteArray("LIST") + le(quint32(body.size() + 4)) + QByteArray(type) + body;
    };
    const int frameBytes = ((w * 3 + 3) & ~3) * h;
    const int rate = 8000;
    const int samples = rate / fps; // per frame
    QByteArray movi;
    for (int f = 0; f < frames; ++f) {
        movi += chunk("00db", QByteArray(frameBytes, char((f * 8) & 0xff)));
        if (sound) {
            QByteArray wave(samples, Qt::Uninitialized);
            for (int i = 0; i < samples; ++i)
                wave[i] = char((i / 10) % 2 ? 0xc0 : 0x40);
            movi += chunk("01wb", wave);
        }
    }
    const QByteArray avih = le(1000000 / fps) + le(frameBytes * fps) + le(0) + le(0x10) + le(frames) + le(0) +
                            le(sound ? 2 : 1) + le(frameBytes) + le(w) + le(h) + le(0) + le(0) + le(0) +
                            le(0);
    const QByteArray strh = QByteArray("vids") + QByteArray("DIB ") + le(0) + le16(0) + le16(0) + le(0) +
                            le(1) + le(fps) + le(0) + le(frames) + le(frameBytes) + le(0xffffffff) + le(0) +
                            le16(0) + le16(0) + le16(quint16(w)) + le16(quint16(h));
    const QByteArray strf =
        le(40) + le(w) + le(h) + le16(1) + le16(24) + le(0) + le(frameBytes) + le(0) + le(0) + le(0) + le(0);
    QByteArray streams = list("strl", chunk("strh", strh) + chunk("strf", strf));
    if (sound) {
        const QByteArray ash = QByteArray("auds") + le(0) + le(0) + le16(0) + le16(0) + le(0) + le(1) +
                               le(rate) + le(0) + le(frames * samples) + le(samples) + le(0xffffffff) +
                               le(1) + le(0) + le(0);
        const QByteArray asf = le16(1) + le16(1) + le(rate) + le(rate) + le16(1) + le16(8) + le16(0);
        streams += list("strl", chunk("strh", ash) + chunk("strf", asf));
    }
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + streams);
    const QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi);
    return QByteArray("RIFF") + le(quint32(body.size())) + body;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer holds freed blocks in a quarantine of its own; emptied before
// each reading, what is left is what the program keeps.
extern "C" void __sanitizer_purge_allocator();
#endif

qint64 residentKb() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Whether a media backend plugin is mapped into this process.
bool mediaBackendLoaded() {
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray maps = f.readAll();
    return maps.contains("plugins/multimedia/") || maps.contains("libgstreamer-1.0");
}

bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

bool processGone(qint64 pid) {
    return pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/") + QString::number(pid));
}

class VideoPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("bd.avi"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawAvi(64, 48, 20, 20)); // one second
    }
    QTemporaryDir dir;
    QString file;
    const QString program = QStringLiteral(RUPA_PROGRAM);
};

TEST_F(VideoPlayer, PlaysInAPlayerProcessAndKeepsNothingOfIt) {
    QWidget host;
    host.resize(64, 48);
    host.show();
    QtVideoService video(program);
    QString reply;
    const qint64 handle = registerVideoHost(&host);
    QTest::qWait(100);
    const qint64 before = residentKb();
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(video.command(QStringLiteral("open \"") + file + QStringLiteral("\" alias bd"), reply), 0);
        ASSERT_EQ(video.command(QStringLiteral("window bd handle ") + QString::number(handle), reply), 0);
        ASSERT_EQ(video.command(QStringLiteral("play bd"), reply), 0);
        EXPECT_TRUE(video.playing(QStringLiteral("bd")));
        // The pictures reach the view in the host window.
        bool shown = false;
        const bool ended = waitFor(
            [&] {
                for (auto* view : host.findChildren<VideoFrameView*>())
                    shown =
                        shown || (!view->lastFrame().isNull() && view->lastFrame().size() == QSize(64, 48));
                return !video.playing(QStringLiteral("bd"));
            },
            20000);
        if (!ended) {
            video.command(QStringLiteral("close bd"), reply);
            GTEST_SKIP() << "no media backend here plays the test video to its end";
        }
        EXPECT_TRUE(shown);
        QTest::qWait(100); // the released objects go at the next turn of the event loop
        EXPECT_TRUE(host.findChildren<VideoFrameView*>().isEmpty());
    }
    EXPECT_FALSE(mediaBackendLoaded());
    // A stopped video ends its player process as well, and closing forgets the alias.
    video.command(QStringLiteral("play bd"), reply);
    EXPECT_TRUE(video.playing(QStringLiteral("bd")));
    ASSERT_TRUE(waitFor([&] { return video.playerProcessId(QStringLiteral("bd")) > 0; }, 5000));
    const qint64 pid = video.playerProcessId(QStringLiteral("bd"));
    EXPECT_EQ(video.command(QStringLiteral("stop bd"), reply), 0);
    EXPECT_FALSE(video.playing(QStringLiteral("bd")));
    EXPECT_TRUE(waitFor([&] { return processGone(pid); }, 5000));
    EXPECT_EQ(video.command(QStringLiteral("close bd"), reply), 0);
    EXPECT_NE(video.command(QStringLiteral("play bd"), reply), 0);
    QTest::qWait(500);
    const qint64 after = residentKb();
    std::printf("resident memory: %lld kB before, %lld kB after five plays\n", (long long)before,
                (long long)after);
    EXPECT_LE(double(after), 1.2 * double(before));
}

TEST_F(VideoPlayer, APlayerIsEndedWithTheServiceAndAFileMustBeAFile) {
    QString reply;
    qint64 pid = 0;
    {
        QtVideoService video(program);
        ASSERT_EQ(video.command(QStringLiteral("open \"") + file + QStringLiteral("\" alias bd"), reply), 0);
        ASSERT_EQ(video.command(QStringLiteral("play bd"), reply), 0);
        ASSERT_TRUE(waitFor([&] { return video.playerProcessId(QStringLiteral("bd")) > 0; }, 5000));
        pid = video.playerProcessId(QStringLiteral("bd"));
    }
    EXPECT_TRUE(processGone(pid));

    QtVideoService video(program);
    EXPECT_NE(video.command(QStringLiteral("open \"") + dir.path() + QStringLiteral("\" alias d"), reply), 0);
    // A file that goes after it was opened is not handed to a player.
    ASSERT_EQ(video.command(QStringLiteral("open \"") + file + QStringLiteral("\" alias bd"), reply), 0);
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_NE(video.command(QStringLiteral("play bd"), reply), 0);
    EXPECT_FALSE(video.playing(QStringLiteral("bd")));
}

TEST_F(VideoPlayer, ABrokenPictureStreamEndsTheVideoAndItsPlayer) {
    // A stand-in player that sends a bad header, then would go on for long.
    const QString fake = dir.filePath(QStringLiteral("fake-player"));
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf 'RPVF\\377\\377\\377\\377\\1\\0\\0\\0\\4\\0\\0\\0'\nexec sleep 60\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    QWidget host;
    host.resize(64, 48);
    QtVideoService video(fake);
    QString reply;
    ASSERT_EQ(video.command(QStringLiteral("open \"") + file + QStringLiteral("\" alias bd"), reply), 0);
    ASSERT_EQ(
        video.command(QStringLiteral("window bd handle ") + QString::number(registerVideoHost(&host)), reply),
        0);
    ASSERT_EQ(video.command(QStringLiteral("play bd"), reply), 0);
    ASSERT_TRUE(waitFor([&] { return video.playerProcessId(QStringLiteral("bd")) > 0; }, 5000));
    const qint64 pid = video.playerProcessId(QStringLiteral("bd"));
    EXPECT_TRUE(waitFor([&] { return !video.playing(QStringLiteral("bd")); }, 5000));
    EXPECT_TRUE(waitFor([&] { return processGone(pid); }, 5000));
    QTest::qWait(50);
    EXPECT_TRUE(host.findChildren<VideoFrameView*>().isEmpty());
}

// The player process on its own: the frames it writes, how it ends. The
// video has sound, which plays (or is let go quietly) without holding up the
// pictures, even where the machine has no sound server.
TEST_F(VideoPlayer, ThePlayerProcessWritesFramesAndEnds) {
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawAvi(64, 48, 20, 20, true));
    }
    QProcess player;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(program, {QStringLiteral("--play-video"), file});
    ASSERT_TRUE(player.waitForStarted(10000));
    VideoFrameDecoder frames;
    int count = 0;
    QImage first, last;
    QElapsedTimer t;
    t.start();
    while (player.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        player.waitForReadyRead(200);
        frames.feed(player.readAllStandardOutput());
        while (auto f = frames.next()) {
            EXPECT_EQ(f->size, QSize(64, 48));
            last = QImage(reinterpret_cast<const uchar*>(f->pixels.constData()), 64, 48, f->bytesPerLine,
                          QImage::Format_RGB32)
                       .copy();
            if (count++ == 0)
                first = last;
        }
    }
    if (player.state() != QProcess::NotRunning)
        GTEST_SKIP() << "no media backend here plays the test video to its end";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    EXPECT_FALSE(frames.failed());
    ASSERT_GE(count, 2);
    // The frames are grey, and lighter as the video goes on.
    const QRgb a = first.pixel(32, 24), b = last.pixel(32, 24);
    EXPECT_TRUE(std::abs(qRed(b) - qBlue(b)) <= 2 && std::abs(qGreen(b) - qBlue(b)) <= 2) << std::hex << b;
    EXPECT_LT(qGray(a), qGray(b));

    // Closing its input stops a longer video at once.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rawAvi(64, 48, 200, 20)); // ten seconds
    }
    QProcess stopped;
    stopped.setProcessEnvironment(env);
    stopped.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    stopped.start(program, {QStringLiteral("--play-video"), file});
    ASSERT_TRUE(stopped.waitForStarted(10000));
    QTest::qWait(1000);
    stopped.closeWriteChannel();
    EXPECT_TRUE(stopped.waitForFinished(5000));

    // A path that is not a file is refused.
    QProcess refused;
    refused.setProcessEnvironment(env);
    refused.start(program, {QStringLiteral("--play-video"), dir.path()});
    ASSERT_TRUE(refused.waitForFinished(10000));
    EXPECT_NE(refused.exitCode(), 0);
    EXPECT_TRUE(refused.readAllStandardOutput().isEmpty());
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
QVideoFrame twoColourFrame(PF format,
                           QVideoFrameFormat::ColorRange range = QVideoFrameFormat::ColorRange_Video) {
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
    for (PF format : {PF::Format_YUV420P, PF::Format_YV12, PF::Format_YUV422P, PF::Format_NV12,
                      PF::Format_NV21, PF::Format_P010, PF::Format_YUYV, PF::Format_UYVY}) {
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
