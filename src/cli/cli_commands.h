#pragma once
// The rupa-cli commands; each takes the shared context and returns the exit code.
#include "cli/cli_context.h"

namespace rupa::cli {

int records(Context& c);

} // namespace rupa::cli
