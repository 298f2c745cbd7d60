#pragma once
// The rupa-cli commands; each takes the shared context and returns the exit code.
#include "cli/cli_context.h"

namespace rupa::cli {

int records(Context& c);
int holidays(Context& c); // the holidays of a year, from the occurrences of its days
int day(Context& c);      // the occurrences of one day

} // namespace rupa::cli
