/*
 * Draws the wallpaper calendar's two screenshot pictures from a sky painted here, never from the
 * desktop's own wallpaper: a crop around the calendar as it is being placed, and the whole desktop
 * with the calendar embedded. Both show the clock's current month, laid out with the stored
 * settings at 15 twips per pixel, at a fixed spot on a 1280 × 800 screen.
 */
#include "calendar/wallpaper_screenshots.h"

#include "calendar/wallpaper_embed.h"
#include "calendar/wallpaper_painting.h"
#include "platform/clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace rupa {

namespace {

// A desktop picture of our own: an evening sky over hills.
QImage sampleDesktop(QSize size) {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(22, 34, 74));
    sky.setColorAt(0.7, QColor(196, 112, 92));
    sky.setColorAt(1, QColor(240, 190, 120));
    p.fillRect(img.rect(), sky);
    // The glow fades to transparent at its radius, so only a patch near 70 % across and 72 % down
    // is lit.
    QRadialGradient sun(size.width() * 0.7, size.height() * 0.72, size.height() * 0.12);
    sun.setColorAt(0, QColor(255, 236, 180));
    sun.setColorAt(1, QColor(255, 200, 140, 0));
    p.fillRect(img.rect(), sun);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 52, 60));
    // Both hills are ellipses running below the bottom edge, so only their rounded tops show.
    p.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.75, size.width() * 0.8, size.height() * 0.6));
    p.setBrush(QColor(28, 40, 48));
    p.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.8, size.width() * 0.9, size.height() * 0.6));
    return img;
}

} // namespace

int takeWallpaperScreenshots(const QString& folder) {
    const QSize screen(1280, 800);
    const QImage desktop = sampleDesktop(screen);
    const QDate today = platform::clock().today();
    const ToumeiMonthPlan plan = LayToumeiMonth(today.year(), today.month(), ReadToumeiSettings(15));
    const QPoint at(960, 120);
    int failures = 0;

    // Placing: the desktop around the floating calendar, with the window's outline as it is dragged.
    const QRect around =
        QRect(at - QPoint(120, 80), plan.window + QSize(240, 160)).intersected(desktop.rect());
    QImage placing = desktop.copy(around);
    {
        QPainter p(&placing);
        const QPoint local = at - around.topLeft();
        p.drawImage(local, SeeThroughLook(desktop, at, plan, 15));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1, Qt::DashLine));
        // Shrinking by one keeps the outline's right and bottom edges inside the window instead of
        // one pixel past it.
        p.drawRect(QRect(local, plan.window).adjusted(0, 0, -1, -1));
    }
    // Each failed save adds one, so the result runs from 0 to 2.
    failures += placing.save(folder + QStringLiteral("/wallpaper-placing.png"), "PNG") ? 0 : 1;

    const QImage composed = EmbedCalendar(desktop, at, plan, 15);
    failures += composed.save(folder + QStringLiteral("/wallpaper-composed.png"), "PNG") ? 0 : 1;
    return failures;
}

} // namespace rupa
