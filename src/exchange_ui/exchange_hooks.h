#pragma once
// What the exchange windows ask of the rest of the program; the composition
// root fills each, and an empty one is simply not done.
#include <QString>
#include <functional>

namespace rupa {

struct ExchangeHooks {
    // Records were filed into a schedule file: redraw what shows them.
    std::function<void()> schedulesChanged;
    // Sync the data type with its server now (the account is stored); the
    // outcome comes back through frmServerSync::syncFinished.
    std::function<void(const QString& typeName)> syncNow;
    // Whether that type's sync runs at the moment.
    std::function<bool(const QString& typeName)> syncRunning;
};
ExchangeHooks& exchangeHooks();

} // namespace rupa
