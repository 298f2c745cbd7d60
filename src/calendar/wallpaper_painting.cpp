/*
 * Turns the wallpaper plans into pictures. ComposeDesktop fills the desktop colour, tiles an
 * optional 8 × 8 pattern over it, then decodes the wallpaper at a reduced size and draws it into
 * each rectangle of its layout. PaintToumeiCalendar draws the grey line, the weekdays, days and
 * marks, then the three headers, each label twice, one pixel apart. SeeThroughLook cuts the
 * window-sized piece of a desktop and paints the calendar over it. EmbedCalendar pastes that piece
 * back at the same place, and BitmapBytes encodes a picture as a 24-bit BMP.
 */
#include "calendar/wallpaper_painting.h"

#include "app/colors_gui.h"
#include "app/fonts.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

namespace rupa {

namespace {

// Red is the low byte: 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QColor colour(unsigned bgr) {
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

// A font at a size in points, in pixels of a screen of twipsPerPixel.
QFont fontFor(ToumeiFont which, double twipsPerPixel) {
    struct Face {
        const char* name;
        double points;
        bool bold;
    };
    static const std::pair<ToumeiFont, Face> faces[] = {
        {ToumeiFont::MonthNumber, {"Arial", 39.75, false}},
        {ToumeiFont::MonthName, {"Arial", 9.75, true}},
        {ToumeiFont::Year, {"ＭＳ Ｐゴシック", 11.25, true}},
        {ToumeiFont::MinchoEra, {"ＭＳ 明朝", 9.75, true}},
        {ToumeiFont::MinchoMonth, {"ＭＳ 明朝", 20, true}},
        {ToumeiFont::Weekday, {"Arial", 9, true}},
        {ToumeiFont::Day, {"ＭＳ Ｐゴシック", 18, true}},
        {ToumeiFont::Mark, {"ＭＳ Ｐゴシック", 9, false}},
    };
    for (const auto& [kind, face] : faces) {
        if (kind == which) {
            QFont f = storedFont(QString::fromUtf8(face.name), face.points, face.bold);
            // A point is 20 twips, so 9 points at 15 twips per pixel is 9 × 20 / 15 = 12 pixels,
            // rounded and never below 1; the pixel size replaces the point size the stored font
            // carried.
            f.setPixelSize(std::max(1, int(face.points * 20 / twipsPerPixel + 0.5)));
            return f;
        }
    }
    // Every ToumeiFont value has a row in the table, so this plain font is reached only for a
    // value outside the enum.
    return QFont();
}

// A font made small enough for the widest caption to stay inside its cell:
// this desktop's fonts set digits and letters wider than the ones the design was drawn for.
template <class Labels> QFont fitted(QFont f, const Labels& labels) {
    // With no labels both stay 0, room is 0 and the font is returned unchanged.
    int wide = 0, cell = 0;
    for (const ToumeiLabel& l : labels) {
        wide = std::max(wide, QFontMetrics(f).horizontalAdvance(l.caption));
        // Only the last label's width is kept as the cell: the labels of one group are measured
        // against a single cell width.
        cell = l.rect.width();
    }
    // A fifth of the cell stays free, so neighbouring numbers do not run together.
    const int room = cell - cell / 5;
    // With a 40-pixel cell the room is 32; a widest caption of 40 pixels at pixel size 24 gives 24
    // × 32 / 40 = 19.
    if (room > 0 && wide > room)
        f.setPixelSize(std::max(1, f.pixelSize() * room / wide));
    return f;
}

void drawLabel(QPainter& p, const ToumeiLabel& l, QPoint offset) {
    // Right alignment wins when both flags are set; TextDontClip lets a caption wider than its
    // rectangle show whole.
    const Qt::Alignment align = (l.rightAligned ? Qt::AlignRight
                                 : l.centred    ? Qt::AlignHCenter
                                                : Qt::AlignLeft) |
                                Qt::AlignTop;
    // The base layer, then the top layer one pixel up and to the left.
    for (int layer = 0; layer < 2; ++layer) {
        p.setPen(colour(l.color[size_t(layer)]));
        p.drawText(l.rect.translated(offset - QPoint(layer, layer)), int(align) | Qt::TextDontClip,
                   l.caption);
    }
}

} // namespace

ComposedDesktop ComposeDesktop(const DesktopPlan& plan) {
    ComposedDesktop out;
    out.image = QImage(plan.desktop, QImage::Format_RGB32);
    // The colour shows wherever the pattern and picture do not reach, such as around a small
    // centred picture.
    out.image.fill(colour(plan.desktopColor));
    if (plan.pattern) {
        // Set bits become black and the rest the desktop colour, so the pattern's cleared pixels
        // match the plain fill.
        QImage cell(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                cell.setPixelColor(x, y,
                                   PatternPixelSet(*plan.pattern, x, y) ? QColor(Qt::black)
                                                                        : colour(plan.desktopColor));
        }
        // An image brush repeats the 8 × 8 cell from the picture's origin across the whole
        // rectangle.
        QPainter(&out.image).fillRect(out.image.rect(), QBrush(cell));
    }
    if (plan.wallpaper.isEmpty())
        return out;
    QImageReader reader(plan.wallpaper);
    reader.setAutoTransform(true);
    // An invalid size means the reader cannot tell it before decoding; the picture is then decoded
    // at full size.
    const QSize natural = reader.size();
    if (natural.isValid())
        reader.setScaledSize(DecodeSize(plan.place, plan.desktop, natural));
    QImage picture = reader.read();
    // An unreadable picture leaves the colour and pattern in the image and sets missing for the
    // caller to report.
    if (picture.isNull()) {
        out.missing = true;
        return out;
    }
    // A picture decoded smaller than it is (larger than the desktop) is laid out at its full size.
    const QSize laidOut = natural.isValid() ? natural : picture.size();
    QPainter p(&out.image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : WallpaperRects(plan.place, plan.desktop, laidOut)) {
        if (plan.place == WallpaperPlace::Tile && picture.size() != laidOut)
            p.drawImage(r.topLeft(), picture); // only the top-left corner of a huge tile shows
        else
            p.drawImage(r, picture);
    }
    return out;
}

void PaintToumeiCalendar(QPainter& p, const ToumeiMonthPlan& plan, QPoint offset, double twipsPerPixel) {
    // Saving and restoring leaves the caller's pen and font as they were.
    p.save();
    p.setPen(QColor(192, 192, 192));
    // The line goes first so every label is drawn over it, and the headers come last, over
    // everything else.
    p.drawLine(plan.line.translated(offset));
    p.setFont(fitted(fontFor(ToumeiFont::Weekday, twipsPerPixel), plan.weekdays));
    for (const ToumeiLabel& l : plan.weekdays)
        drawLabel(p, l, offset);
    p.setFont(fitted(fontFor(ToumeiFont::Day, twipsPerPixel), plan.days));
    for (const ToumeiLabel& l : plan.days)
        drawLabel(p, l, offset);
    // Marks and headers keep their designed size; only weekdays and days are shrunk to fit.
    p.setFont(fontFor(ToumeiFont::Mark, twipsPerPixel));
    for (const ToumeiLabel& l : plan.marks)
        drawLabel(p, l, offset);
    for (const ToumeiHeader& h : plan.header) {
        p.setFont(fontFor(h.font, twipsPerPixel));
        drawLabel(p, h.label, offset);
    }
    p.restore();
}

QImage SeeThroughLook(const QImage& desktop, QPoint at, const ToumeiMonthPlan& plan, double twipsPerPixel) {
    QImage look(plan.window, QImage::Format_RGB32);
    // Window pixels past the desktop's edge, which the copy below does not reach, stay black.
    look.fill(Qt::black);
    QPainter p(&look);
    p.drawImage(QPoint(0, 0), desktop, QRect(at, plan.window));
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintToumeiCalendar(p, plan, QPoint(0, 0), twipsPerPixel);
    return look;
}

QImage EmbedCalendar(const QImage& desktop, QPoint at, const ToumeiMonthPlan& plan, double twipsPerPixel) {
    // The painting goes into this converted image, leaving the caller's desktop unchanged.
    QImage out = desktop.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(at, SeeThroughLook(desktop, at, plan, twipsPerPixel));
    return out;
}

QByteArray BitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // RGB888 makes the BMP writer store 24 bits per pixel; a failed save is not reported and
    // leaves the bytes short.
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

} // namespace rupa
