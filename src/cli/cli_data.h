#pragma once
// Loads the user's data sets for a command, reading only.
#include "cli/cli_context.h"

namespace rupa::cli {

// Resolves the list folder of the user and loads gSchedules and gErrands.
// False (with a line on standard error) when there is no user to read.
bool loadDataSets(Context& c);

} // namespace rupa::cli
