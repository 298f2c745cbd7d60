#pragma once
// The stream of pictures a video player process writes to its standard
// output. Each frame is a 16-byte header, all numbers little-endian:
//   "RPVF"  magic
//   u32     width in pixels
//   u32     height in pixels
//   u32     bytes per line
// followed by height lines of bytesPerLine bytes, each starting with width
// pixels of 32 bits (0xffRRGGBB in native order, as QImage::Format_RGB32).
// The reader trusts nothing: a header out of bounds ends the stream.
#include <QByteArray>
#include <QSize>
#include <optional>

namespace rupa::platform {

inline constexpr int kVideoFrameHeaderBytes = 16;
inline constexpr int kVideoFrameMaxSide = 4096;
// Lines may be padded, but no further than the widest frame allowed.
inline constexpr int kVideoFrameMaxBytesPerLine = 4 * kVideoFrameMaxSide;

struct VideoFrameData {
    QSize size;
    int bytesPerLine = 0;
    QByteArray pixels; // size.height() * bytesPerLine bytes
};

// The header and pixels of one frame; an empty array when the frame breaks
// the bounds above (or pixels is shorter than its lines).
QByteArray encodeVideoFrame(const VideoFrameData& frame);

class VideoFrameDecoder {
public:
    // Adds bytes read from the stream; frames may arrive in any number of pieces.
    void feed(const QByteArray& bytes);
    // The next whole frame, if one has arrived. Nothing more after an error.
    std::optional<VideoFrameData> next();
    bool failed() const { return failed_; }
    // Bytes held for a frame not yet complete.
    qsizetype pending() const { return buffer_.size() - start_; }

private:
    QByteArray buffer_;
    qsizetype start_ = 0;
    bool failed_ = false;
};

} // namespace rupa::platform
