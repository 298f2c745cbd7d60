#include "data/saving_indicator.h"

namespace rupa {

namespace {
std::function<void()>& showHandler() {
    static std::function<void()> h;
    return h;
}
std::function<void()>& hideHandler() {
    static std::function<void()> h;
    return h;
}
} // namespace

void SavingIndicator::setHandlers(std::function<void()> onShow, std::function<void()> onHide) {
    showHandler() = std::move(onShow);
    hideHandler() = std::move(onHide);
}

void SavingIndicator::show() {
    if (showHandler())
        showHandler()();
}

void SavingIndicator::hide() {
    if (hideHandler())
        hideHandler()();
}

} // namespace rupa
