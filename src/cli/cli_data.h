#pragma once
// Loads the user's data sets for a command, reading only.
#include "cli/cli_context.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rupa::cli {

// Resolves the list folder of the user and loads gSchedules and gErrands.
// False (with a line on standard error) when there is no user to read.
bool loadDataSets(Context& c);

// Without a user: the schedule set holds only the program folder's holiday
// file, which is all a command that needs no user's data may read.
void loadProgramDefaults();

// A day given on the command line: a date of the form YYYY-MM-DD that
// exists ("2027-13-45: no such date" otherwise, on standard error).
std::optional<QDate> parseDay(Context& c, const QString& text);

// A bad argument: the command's name and what is wrong, on standard error; exit code 2.
int badArgument(Context& c, const QString& command, const QString& what);

// A record text on one output line: CR LF shown as "\n", tabs as blanks (so
// tab-separated output stays aligned).
QString oneLine(const QString& text);

} // namespace rupa::cli
