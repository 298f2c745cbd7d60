#pragma once
// Loads the user's data sets for a command, reading only.
#include "cli/cli_context.h"

#include <QString>

namespace rupa::cli {

// Resolves the list folder of the user and loads gSchedules and gErrands.
// False (with a line on standard error) when there is no user to read.
bool loadDataSets(Context& c);

// A record text on one output line: CR LF shown as "\n", tabs as blanks (so
// tab-separated output stays aligned).
QString oneLine(const QString& text);

} // namespace rupa::cli
