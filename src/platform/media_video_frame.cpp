/*
 * Turns a decoded video frame into a QImage on the CPU, choosing a path by pixel format. Four-byte
 * RGB formats are reordered pixel by pixel through an RgbLayout. YUV formats are converted per
 * pixel through a YuvLayout, but only after planesCover confirms the mapped planes are large
 * enough. Gray formats are copied as grayscale images, and JPEG frames are decoded. Any other
 * format falls back to QVideoFrame::toImage. The frame stays mapped read-only while it is read,
 * and a scope guard unmaps it on every return path.
 */
#include "platform/media_players.h"

#include <QScopeGuard>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <algorithm>
#include <cmath>
#include <optional>

namespace rupa::platform {

namespace {

using PF = QVideoFrameFormat::PixelFormat;

// Byte positions of red, green and blue in a four-byte pixel.
struct RgbLayout {
    int r, g, b;
};

std::optional<RgbLayout> rgbLayout(PF f) {
    // Formats with the same byte positions for red, green and blue share one layout; the alpha or
    // padding byte is never read.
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
        // Example: for pixel (5, 3), U is read from plane 1, row 3>>1 = 1, byte 0 + (5>>1)*2 = 4,
        // and V from byte 5 of the same row.
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 0, 2, 1, 1}, {1, 1, 2, 1, 1}};
    case PF::Format_NV21:
        return YuvLayout{{0, 0, 1, 0, 0}, {1, 1, 2, 1, 1}, {1, 0, 2, 1, 1}};
    case PF::Format_YUYV:
        // Packed in plane 0: for pixel x = 3, Y is at byte 6, U at 1 + (3>>1)*4 = 5 and V at 7.
        return YuvLayout{{0, 0, 2, 0, 0}, {0, 1, 4, 1, 0}, {0, 3, 4, 1, 0}};
    case PF::Format_UYVY:
        return YuvLayout{{0, 1, 2, 0, 0}, {0, 0, 4, 1, 0}, {0, 2, 4, 1, 0}};
    case PF::Format_P010:
    case PF::Format_P016:
        // 16-bit samples, so steps are in bytes: Y advances 2 per pixel, and U and V alternate
        // every 4 bytes at offsets 0 and 2.
        return YuvLayout{{0, 0, 2, 0, 0}, {1, 0, 4, 1, 1}, {1, 2, 4, 1, 1}, Depth::High16};
    case PF::Format_YUV420P10:
        return YuvLayout{{0, 0, 2, 0, 0}, {1, 0, 2, 1, 1}, {2, 0, 2, 1, 1}, Depth::Low10};
    default:
        return std::nullopt;
    }
}

// Reads plane 0 at 4 bytes per pixel with no bounds checks of its own; videoFrameImage checks the
// sizes before calling it.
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
    // Luma weights: BT.601 gives kr 0.299, kb 0.114 and kg 0.587.
    const float kr = bt709 ? 0.2126f : 0.299f;
    const float kb = bt709 ? 0.0722f : 0.114f;
    const float kg = 1.0f - kr - kb;
    // Limited-range luma spans 219 steps (16..235), so (235 − 16) * 255/219 = 255; chroma spans
    // 224 steps around 128.
    const float yScale = full ? 1.0f : 255.0f / 219.0f;
    const float cScale = full ? 1.0f : 255.0f / 224.0f;
    const float yBase = full ? 0.0f : 16.0f;
    auto sample = [&](const Component& c, int x, int y) -> float {
        const uchar* p = f.bits(c.plane) + qsizetype(y >> c.yShift) * f.bytesPerLine(c.plane) + c.offset +
                         qsizetype(x >> c.xShift) * c.step;
        switch (l.depth) {
        case Depth::High16:
            // Keeps only the top 8 bits of the little-endian 16-bit value.
            return p[1];
        case Depth::Low10:
            // Scales the 10-bit value 0..1023 to the 8-bit range; for example, 940 becomes 235.
            return float((p[0] | (p[1] << 8)) & 0x3ff) / 4.0f;
        case Depth::Byte:
            break;
        }
        return p[0];
    };
    // Rounds and clamps, because limited-range input outside its nominal span and saturated chroma
    // overshoot 0..255.
    auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    QImage image(f.width(), f.height(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < f.width(); ++x) {
            const float Y = (sample(l.y, x, y) - yBase) * yScale;
            const float U = (sample(l.u, x, y) - 128.0f) * cScale;
            const float V = (sample(l.v, x, y) - 128.0f) * cScale;
            // Inverts Y = kr·R + kg·G + kb·B, with V = (R − Y)/(2(1 − kr)) and U = (B − Y)/(2(1 −
            // kb)); full-range Y = 128, U = V = 128 gives gray 128, 128, 128.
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
        // A layout that names a plane the frame lacks cannot be read.
        if (c->plane >= f.planeCount())
            return false;
        // Rounds up for odd sizes: a height of 5 with yShift 1 gives 3 rows.
        const int rows = (f.height() + (1 << c->yShift) - 1) >> c->yShift;
        const int cols = (f.width() + (1 << c->xShift) - 1) >> c->xShift;
        // One past the last byte read. Example: NV12 V at width 1920 needs 1 + 959*2 + 1 = 1920
        // bytes in its last row, plus 539 full lines above it.
        const qsizetype need = qsizetype(rows - 1) * f.bytesPerLine(c->plane) + c->offset +
                               qsizetype(cols - 1) * c->step + (l.depth == Depth::Byte ? 1 : 2);
        if (f.bits(c->plane) == nullptr || f.mappedBytes(c->plane) < need)
            return false;
    }
    return true;
}

} // namespace

QImage videoFrameImage(const QVideoFrame& source) {
    // Invalid or empty frames give a null image.
    if (!source.isValid() || source.width() <= 0 || source.height() <= 0)
        return {};
    const PF format = source.pixelFormat();
    const auto rgb = rgbLayout(format);
    const auto yuv = yuvLayout(format);
    const bool gray = format == PF::Format_Y8 || format == PF::Format_Y16;
    if (!rgb && !yuv && !gray && format != PF::Format_Jpeg)
        return source.toImage(); // rare layouts (and GPU textures): Qt's own conversion
    // Maps a local copy, because map and unmap are non-const.
    QVideoFrame f(source);
    if (!f.map(QVideoFrame::ReadOnly))
        return {};
    const auto unmap = qScopeGuard([&f] { f.unmap(); });
    if (format == PF::Format_Jpeg)
        return QImage::fromData(f.bits(0), f.mappedBytes(0), "JPG");
    if (yuv)
        return planesCover(f, *yuv) ? yuvImage(f, *yuv) : QImage();
    // Bytes per pixel: 4 for RGB, 2 for Y16 and 1 for Y8.
    const int bytes = rgb ? 4 : (format == PF::Format_Y16 ? 2 : 1);
    // Each line must hold a full row of pixels, and the mapping must reach the end of the last
    // row's pixels; that last row need not include padding.
    if (f.bits(0) == nullptr || f.bytesPerLine(0) < f.width() * bytes ||
        f.mappedBytes(0) < qsizetype(f.height() - 1) * f.bytesPerLine(0) + qsizetype(f.width()) * bytes)
        return {};
    if (rgb)
        return rgbImage(f, *rgb);
    // The QImage only wraps the mapped memory, so .copy() detaches it before the guard unmaps the
    // frame.
    return QImage(f.bits(0), f.width(), f.height(), f.bytesPerLine(0),
                  format == PF::Format_Y16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8)
        .copy();
}

} // namespace rupa::platform
