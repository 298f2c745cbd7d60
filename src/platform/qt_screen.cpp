/*
 * Answers the screen questions from the primary screen. When there is no primary screen it falls
 * back to a 1280 by 800 area at 96 dpi. The window background is read from the application
 * palette.
 */
#include "platform/qt_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <cmath>

namespace rupa::platform {

namespace {
const QScreen* primary() {
    return QGuiApplication::primaryScreen();
}

int twipsFor(double dpi) {
    // Twips per pixel is 1440 divided by the dpi, rounded and at least 1: 96 dpi gives 15 and 144
    // gives 10. A non-positive dpi gives 15.
    return dpi > 0 ? std::max(1, int(std::lround(1440.0 / dpi))) : 15;
}
} // namespace

QRect QtScreen::geometry() const {
    return primary() ? primary()->geometry() : QRect(0, 0, 1280, 800);
}

QRect QtScreen::availableGeometry() const {
    return primary() ? primary()->availableGeometry() : QRect(0, 0, 1280, 800);
}

QList<QRect> QtScreen::availableGeometries() const {
    // The primary screen's area comes first, then each other screen's in Qt's order.
    QList<QRect> areas{availableGeometry()};
    for (const QScreen* s : QGuiApplication::screens()) {
        if (s != primary())
            areas << s->availableGeometry();
    }
    return areas;
}

int QtScreen::twipsPerPixelX() const {
    return twipsFor(primary() ? primary()->logicalDotsPerInchX() : 96);
}

int QtScreen::twipsPerPixelY() const {
    return twipsFor(primary() ? primary()->logicalDotsPerInchY() : 96);
}

bool QtScreen::placesWindows() const {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QColor systemWindowBackground() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

} // namespace rupa::platform
