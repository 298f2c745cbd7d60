#pragma once
// Screen metrics of the primary screen and the desktop's colours.
#include "platform/screen.h"
#include <QColor>

namespace rupa::platform {

class QtScreen final : public Screen {
public:
    QRect geometry() const override;
    QRect availableGeometry() const override;
    QList<QRect> availableGeometries() const override;
    int twipsPerPixelX() const override;
    int twipsPerPixelY() const override;
    bool placesWindows() const override;
};

// The system's window background (the colour behind text in ordinary windows).
QColor systemWindowBackground();

} // namespace rupa::platform
