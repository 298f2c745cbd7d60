// The reader of the player process's frame stream: whole frames come out
// however the bytes are split, and a stream that breaks its bounds stops at
// once instead of making the program allocate or read what it says.
#include "platform/video_frames.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

namespace rupa::platform {
namespace {

QByteArray header(const char* magic, quint32 w, quint32 h, quint32 bpl) {
    QByteArray b(magic, 4);
    b.resize(16);
    qToLittleEndian<quint32>(w, b.data() + 4);
    qToLittleEndian<quint32>(h, b.data() + 8);
    qToLittleEndian<quint32>(bpl, b.data() + 12);
    return b;
}

VideoFrameData frame(int w, int h, int bpl, char fill) {
    return {QSize(w, h), bpl, QByteArray(qsizetype(h) * bpl, fill)};
}

// Feeds the stream in pieces of the given size and collects what comes out.
std::vector<VideoFrameData> decode(const QByteArray& stream, qsizetype piece, VideoFrameDecoder& d) {
    std::vector<VideoFrameData> out;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        d.feed(stream.mid(at, piece));
        while (auto f = d.next())
            out.push_back(*f);
    }
    return out;
}

TEST(VideoFrames, WholeFramesComeOutHoweverTheBytesAreSplit) {
    const QByteArray stream = encodeVideoFrame(frame(3, 2, 12, 'a')) +
                              encodeVideoFrame(frame(2, 2, 16, 'b')) + encodeVideoFrame(frame(1, 1, 4, 'c'));
    for (qsizetype piece : {qsizetype(1), qsizetype(5), qsizetype(16), qsizetype(17), stream.size()}) {
        SCOPED_TRACE(piece);
        VideoFrameDecoder d;
        const auto frames = decode(stream, piece, d);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].size, QSize(3, 2));
        EXPECT_EQ(frames[0].pixels, QByteArray(24, 'a'));
        EXPECT_EQ(frames[1].bytesPerLine, 16); // padded lines keep their padding
        EXPECT_EQ(frames[1].pixels, QByteArray(32, 'b'));
        EXPECT_EQ(frames[2].pixels, QByteArray(4, 'c'));
        EXPECT_FALSE(d.failed());
        EXPECT_EQ(d.pending(), 0);
    }
    // A frame cut short is only waited for, not an error.
    VideoFrameDecoder d;
    d.feed(stream.left(16 + 23));
    EXPECT_FALSE(d.next());
    EXPECT_FALSE(d.failed());
    d.feed(stream.mid(16 + 23, 1));
    EXPECT_TRUE(d.next());
}

TEST(VideoFrames, HostileHeadersStopTheStream) {
    const struct {
        const char* name;
        QByteArray header;
    } cases[] = {
        {"bad magic", header("RPVG", 2, 2, 8)},
        {"zero width", header("RPVF", 0, 2, 8)},
        {"zero height", header("RPVF", 2, 0, 8)},
        {"too wide", header("RPVF", 4097, 1, 4 * 4097)},
        {"too tall", header("RPVF", 1, 4097, 4)},
        {"huge height", header("RPVF", 1, 0xffffffffu, 4)},
        {"lines shorter than their pixels", header("RPVF", 4, 4, 15)},
        {"lines padded past any frame", header("RPVF", 1, 1, 4 * 4096 + 4)},
        {"line length wraps", header("RPVF", 2, 2, 0xfffffffcu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoFrameDecoder d;
        d.feed(encodeVideoFrame(frame(1, 1, 4, 'x')) + c.header + QByteArray(64, 'y'));
        EXPECT_TRUE(d.next()); // the good frame before it still comes out
        EXPECT_FALSE(d.next());
        EXPECT_TRUE(d.failed());
        EXPECT_EQ(d.pending(), 0); // nothing kept after an error
        d.feed(encodeVideoFrame(frame(1, 1, 4, 'z')));
        EXPECT_FALSE(d.next()); // and nothing read after it
    }
    // A header not yet whole is waited for; its magic is checked once it is.
    VideoFrameDecoder d;
    d.feed(QByteArray("XXXXXXXXXXXXXXX"));
    EXPECT_FALSE(d.next());
    EXPECT_FALSE(d.failed());
    d.feed(QByteArray("X"));
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.failed());
}

TEST(VideoFrames, TheWriterRefusesWhatTheReaderWould) {
    EXPECT_TRUE(encodeVideoFrame(frame(0, 1, 4, 'a')).isEmpty());
    EXPECT_TRUE(encodeVideoFrame(frame(4097, 1, 4 * 4097, 'a')).isEmpty());
    EXPECT_TRUE(encodeVideoFrame(frame(4, 1, 12, 'a')).isEmpty());
    EXPECT_TRUE(encodeVideoFrame({QSize(2, 2), 8, QByteArray(15, 'a')}).isEmpty()); // pixels cut short
    EXPECT_EQ(encodeVideoFrame(frame(4096, 1, 4 * 4096, 'a')).size(), 16 + 4 * 4096);
}

} // namespace
} // namespace rupa::platform
