#pragma once
// Lets the tray icon show that a save is in progress without the data layer
// knowing about windows: the window layer installs the two reactions (and
// the one to a finished save).
#include <QString>
#include <functional>

namespace rupa {

class SavingIndicator {
public:
    static void setHandlers(std::function<void()> onShow, std::function<void()> onHide);
    static void show();
    static void hide();
    // Told after the event thread wrote a data file (its data type name and
    // kind), so that a server sync may follow the save.
    using SavedHandler = std::function<void(const QString& symbolName, const QString& typeName)>;
    static void setSavedHandler(SavedHandler onSaved);
    static void saved(const QString& symbolName, const QString& typeName);
};

} // namespace rupa
