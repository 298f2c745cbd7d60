#pragma once
// rupa-cli memo: the message memo of a day as plain text.
#include "cli/cli_context.h"

namespace rupa::cli {

int memo(Context& c);

} // namespace rupa::cli
