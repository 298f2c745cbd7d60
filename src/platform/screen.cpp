#include "platform/screen.h"

namespace rupa::platform {

namespace {
std::shared_ptr<Screen>& current() {
    static std::shared_ptr<Screen> s = std::make_shared<FixedScreen>();
    return s;
}
} // namespace

Screen& screen() {
    return *current();
}

std::shared_ptr<Screen> setScreen(std::shared_ptr<Screen> screen) {
    auto previous = current();
    current() = screen ? std::move(screen) : std::make_shared<FixedScreen>();
    return previous;
}

} // namespace rupa::platform
