/*
 * Holds, in static slots, the reactions that the window layer installs for a save starting, ending
 * and finishing. The data layer calls show, hide and saved without knowing about windows. Each
 * call runs its handler only when one is set and the caller is on the event thread, and does
 * nothing otherwise.
 */
#include "data/saving_indicator.h"

#include <QCoreApplication>
#include <QThread>

namespace rupa {

namespace {
// Function-local statics are constructed on first use, so a handler can be installed or called
// from any point of start-up.
std::function<void()>& showHandler() {
    static std::function<void()> h;
    return h;
}
std::function<void()>& hideHandler() {
    static std::function<void()> h;
    return h;
}
SavingIndicator::SavedHandler& savedHandler() {
    static SavingIndicator::SavedHandler h;
    return h;
}

// The tray icon belongs to the event thread: a save on another thread (a
// background sync) changes no window.
bool onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, every thread counts as the event thread.
    return !app || QThread::currentThread() == app->thread();
}
} // namespace

// Passing empty functions turns both reactions off.
void SavingIndicator::setHandlers(std::function<void()> onShow, std::function<void()> onHide) {
    showHandler() = std::move(onShow);
    hideHandler() = std::move(onHide);
}

void SavingIndicator::show() {
    if (showHandler() && onEventThread())
        showHandler()();
}

void SavingIndicator::hide() {
    if (hideHandler() && onEventThread())
        hideHandler()();
}

void SavingIndicator::setSavedHandler(SavedHandler onSaved) {
    savedHandler() = std::move(onSaved);
}

void SavingIndicator::saved(const QString& symbolName, const QString& typeName) {
    if (savedHandler() && onEventThread())
        savedHandler()(symbolName, typeName);
}

} // namespace rupa
