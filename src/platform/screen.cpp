/*
 * Keeps the program's one screen in a ServiceSlot; a FixedScreen serves until setScreen installs
 * another.
 */
#include "platform/screen.h"

#include "platform/service_slot.h"

namespace rupa::platform {

using ScreenSlot = ServiceSlot<Screen, FixedScreen>;

Screen& screen() {
    return ScreenSlot::get();
}

std::shared_ptr<Screen> setScreen(std::shared_ptr<Screen> screen) {
    return ScreenSlot::set(std::move(screen));
}

} // namespace rupa::platform
