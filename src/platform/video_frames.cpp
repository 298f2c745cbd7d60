/*
 * Writes and reads the framed picture stream. encodeVideoFrame checks the bounds and writes one
 * header plus its pixel lines. VideoFrameDecoder collects bytes through feed() and hands out whole
 * frames from next(). It keeps a read offset into its buffer instead of cutting out each frame,
 * and compacts only when new bytes arrive or the buffer is used up. A bad header clears everything
 * and leaves it failed for good.
 */
#include "platform/video_frames.h"

#include <QtEndian>
#include <cstring>

namespace rupa::platform {

namespace {

constexpr char kMagic[4] = {'R', 'P', 'V', 'F'};

bool validShape(qint64 width, qint64 height, qint64 bytesPerLine) {
    // Each pixel takes 4 bytes, so a width of 100 allows bytesPerLine from 400 up to 16384.
    return width >= 1 && width <= kVideoFrameMaxSide && height >= 1 && height <= kVideoFrameMaxSide &&
           bytesPerLine >= 4 * width && bytesPerLine <= kVideoFrameMaxBytesPerLine;
}

} // namespace

QByteArray encodeVideoFrame(const VideoFrameData& frame) {
    const int w = frame.size.width();
    const int h = frame.size.height();
    if (!validShape(w, h, frame.bytesPerLine) || frame.pixels.size() < qsizetype(h) * frame.bytesPerLine)
        return {};
    QByteArray out(kVideoFrameHeaderBytes, Qt::Uninitialized);
    std::memcpy(out.data(), kMagic, 4);
    qToLittleEndian<quint32>(quint32(w), out.data() + 4);
    qToLittleEndian<quint32>(quint32(h), out.data() + 8);
    qToLittleEndian<quint32>(quint32(frame.bytesPerLine), out.data() + 12);
    // Only the frame's own lines are copied; extra bytes at the end of pixels are left out.
    out.append(frame.pixels.constData(), qsizetype(h) * frame.bytesPerLine);
    return out;
}

void VideoFrameDecoder::feed(const QByteArray& bytes) {
    if (failed_ || bytes.isEmpty())
        return;
    // What was taken already goes before the buffer grows, so it never holds
    // much more than the frame being read.
    if (start_ > 0) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<VideoFrameData> VideoFrameDecoder::next() {
    if (failed_ || pending() < kVideoFrameHeaderBytes)
        return std::nullopt;
    const char* head = buffer_.constData() + start_;
    // The numbers are read as unsigned 32 bits into qint64, so huge values stay positive and fail
    // validShape instead of wrapping.
    const qint64 w = qFromLittleEndian<quint32>(head + 4);
    const qint64 h = qFromLittleEndian<quint32>(head + 8);
    const qint64 bpl = qFromLittleEndian<quint32>(head + 12);
    if (std::memcmp(head, kMagic, 4) != 0 || !validShape(w, h, bpl)) {
        failed_ = true;
        buffer_.clear();
        start_ = 0;
        return std::nullopt;
    }
    // The bounds limit this to 4096 * 16384 = 67108864 bytes, so the product fits in qsizetype.
    const qsizetype bytes = qsizetype(h * bpl);
    if (pending() < kVideoFrameHeaderBytes + bytes)
        return std::nullopt;
    VideoFrameData frame;
    frame.size = QSize(int(w), int(h));
    frame.bytesPerLine = int(bpl);
    frame.pixels = buffer_.mid(start_ + kVideoFrameHeaderBytes, bytes);
    start_ += kVideoFrameHeaderBytes + bytes;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return frame;
}

} // namespace rupa::platform
