/*
 * Turns a stored colour value into a QColor: non-negative values give their channels directly,
 * negative ones pick a colour of the application palette by their low byte.
 */
#include "app/colors_gui.h"

#include "app/colors.h"

#include <QApplication>
#include <QPalette>

namespace rupa {

QColor colorFromStored(qint64 value) {
    // Narrowing to 32 bits first lets the sign test see the sign of the stored integer.
    const auto v = qint32(value);
    if (!isSystemColor(v)) {
        const Rgb c = rgbFromStored(v);
        return QColor(c.r, c.g, c.b);
    }
    const QPalette pal = QApplication::palette();
    switch (v & 0xFF) {
    case 5: // window background
        return pal.color(QPalette::Base);
    case 4:  // menu
    case 15: // button face
        return pal.color(QPalette::Button);
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    // Any low byte not listed above falls back to the window text colour.
    default: // window text and the rest
        return pal.color(QPalette::WindowText);
    }
}

} // namespace rupa
