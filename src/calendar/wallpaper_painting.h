#pragma once
// Painting the wallpaper calendar: the desktop as the desktop shows it, the
// see-through calendar's two label layers, and the composed picture.
#include "calendar/wallpaper_embed.h"

#include <QImage>

class QPainter;

namespace rupa {

struct ComposedDesktop {
    QImage image;         // as large as the desktop
    bool missing = false; // the wallpaper file could not be read
};
// ComposeDesktop: pattern or desktop colour, then the picture laid out as planned.
ComposedDesktop ComposeDesktop(const DesktopPlan& plan);

// The calendar's labels, line and marks at offset (the window's top-left corner).
void PaintToumeiCalendar(QPainter& p, const ToumeiMonthPlan& plan, QPoint offset, double twipsPerPixel);

// What the see-through window shows at a place on the desktop: the piece of the
// desktop under it with the calendar over it.
QImage SeeThroughLook(const QImage& desktop, QPoint at, const ToumeiMonthPlan& plan, double twipsPerPixel);

// The desktop with the calendar painted in at a place.
QImage EmbedCalendar(const QImage& desktop, QPoint at, const ToumeiMonthPlan& plan, double twipsPerPixel);

// The picture as a Windows bitmap (24 bits per pixel).
QByteArray BitmapBytes(const QImage& image);

} // namespace rupa
