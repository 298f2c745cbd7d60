#pragma once
// Start-up's loading of both data sets from the list folder, shared by the
// program and rupa-cli.
#include "data/data_set.h"
#include "data/one_data.h"

#include <QString>

namespace rupa {

// Files the introduction's records into the first schedule file, each under
// its code or, when that is taken, its code + ": 1", ": 2" …
void moveFirstColInto(RecordCollection& firstCol, DATACLASS& file);
// Reads both list files of the list folder, sets up and loads both data sets,
// files FirstCol and backs every data file up once (not when the program must
// end). Asks only the recovery questions: what the lists, the loads and the
// filing have to tell is in the result, for the caller to show (reportLoad,
// which also ends the program when the result says so) or print.
LoadResult loadDataSets(const QString& listFolder, RecordCollection& firstCol);

} // namespace rupa
