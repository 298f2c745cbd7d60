#pragma once
// Lets the tray icon show that a save is in progress without the data layer
// knowing about windows: the window layer installs the two reactions.
#include <functional>

namespace rupa {

class SavingIndicator {
public:
    static void setHandlers(std::function<void()> onShow, std::function<void()> onHide);
    static void show();
    static void hide();
};

} // namespace rupa
