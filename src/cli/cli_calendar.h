#pragma once
// rupa-cli commands about the Japanese calendar: rokuyo and lunar dates, and
// the description the calendar shows when the pointer rests on a day.
#include "cli/cli_context.h"

namespace rupa::cli {

// lunar FROM [TO]: one line per day, date, rokuyo, lunar month, lunar day and
// 1 for a leap month, separated by tabs.
int lunar(Context& c);
// describe YYYY-MM-DD: what the calendar's tip says about the day, with LF line ends.
int describe(Context& c);

} // namespace rupa::cli
