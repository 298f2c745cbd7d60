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
    window.move(int(std::lround(twips.x() / s.twipsPerPixelX())), int(std::lround(twips.y() / s.twipsPerPixelY())));
}

} // namespace rupa
