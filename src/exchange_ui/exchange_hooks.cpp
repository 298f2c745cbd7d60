/*
 * One process-wide set of hooks, made on first call.
 */
#include "exchange_ui/exchange_hooks.h"

namespace rupa {

ExchangeHooks& exchangeHooks() {
    static ExchangeHooks hooks;
    return hooks;
}

} // namespace rupa
