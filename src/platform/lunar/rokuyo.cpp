/*
 * Looks up the lunar date of a civil date and returns that date's rokuyo index through a C-style
 * out-parameter.
 */
#include "platform/lunar/rokuyo.h"

#include "platform/lunar/lunisolar.h"

namespace rupa::platform {

int GetRokuyo(int year, int month, int day, int /*flag*/, short* result) {
    if (result == nullptr)
        return 2;
    const auto date = lunarDateOf(year, month, day);
    if (!date)
        return 1;
    // Only result[0] is written.
    result[0] = static_cast<short>(rokuyoIndex(*date));
    return 0;
}

} // namespace rupa::platform
