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
// files FirstCol and backs every data file up once.
void loadDataSets(const QString& listFolder, RecordCollection& firstCol);

} // namespace rupa
