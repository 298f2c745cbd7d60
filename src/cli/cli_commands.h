#pragma once
// The rupa-cli commands; each takes the shared context and returns the exit code.
#include "cli/cli_context.h"

namespace rupa::cli {

int records(Context& c);
int holidays(Context& c);  // the holidays of a year, from the occurrences of its days
int day(Context& c);       // the occurrences of one day
int exportIcs(Context& c); // schedules out as an iCalendar file
int importIcs(Context& c); // an iCalendar file into a schedule file (writes)
int sync(Context& c);      // two-way sync of a schedule data type with its CalDAV calendar (writes)

} // namespace rupa::cli
