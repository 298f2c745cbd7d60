#pragma once
// Loads the user's data sets for a command, reading only.
#include "cli/cli_context.h"
#include "data/data_file.h"

#include <QDate>
#include <QString>
#include <optional>

namespace rupa::cli {

// Resolves the list folder of the user and loads gSchedules and gErrands.
// False (with a line on standard error) when there is no user to read.
bool loadDataSets(Context& c);

// Without a user: the schedule set holds only the program folder's holiday
// file, which is all a command that needs no user's data may read.
void loadProgramDefaults(Context& c);

// A message the program would show, as one line of standard error: line
// breaks become blanks, so that a script reading it meets one message per line.
QString messageLine(const QString& text);
// What a load has to tell, one line each on standard error; the program's end
// is requested when the result calls for it.
void printNotices(Context& c, const LoadResult& result);

// A day given on the command line, the same for every command: a date
// written YYYY-MM-DD (four digits, two, two) that exists and lies in the
// days the calendar texts are known for ("2027-13-45: no such date" or
// "day: 1800-01-01: days from 1873-01-01 to 2100-12-31 only" otherwise, on
// standard error).
std::optional<QDate> parseDay(Context& c, const QString& command, const QString& text);

// An argument as an error message repeats it: at most kShownArgumentLength
// characters (the last one "…" when it was cut), control characters as "?",
// so that one message stays one short line whatever was typed.
inline constexpr qsizetype kShownArgumentLength = 40;
QString shownArgument(const QString& argument);

// A bad argument: the command's name and what is wrong, on standard error; exit code 2.
int badArgument(Context& c, const QString& command, const QString& what);

// A record text on one output line: CR LF shown as "\n", tabs as blanks (so
// tab-separated output stays aligned).
QString oneLine(const QString& text);

} // namespace rupa::cli
