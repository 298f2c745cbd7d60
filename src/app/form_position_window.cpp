#include "app/form_position_window.h"

#include "app/form_position.h"
#include "platform/screen.h"

#include <QWidget>
#include <cmath>

namespace rupa {

void SaveFormPosition(const QWidget& window) {
    const platform::Screen& s = platform::screen();
    saveFormPosition(window.objectName(), double(window.y()) * s.twipsPerPixelY(), double(window.x()) * s.twipsPerPixelX());
}

void LoadFormPosition(QWidget& window) {
    const platform::Screen& s = platform::screen();
    const QPointF twips = loadFormPosition(window.objectName(), double(window.y()) * s.twipsPerPixelY(),
                                           double(window.x()) * s.twipsPerPixelX());
    const QPoint at(int(std::lround(twips.x() / s.twipsPerPixelX())),
                    int(std::lround(twips.y() / s.twipsPerPixelY())));
    // A place stored on a screen since removed, or far off, is brought back.
    window.move(reachablePlace(QRect(at, window.size()), s.availableGeometries()));
}

} // namespace rupa
