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

} // namespace
} // namespace rupa::platform
