#pragma once
// Records of a loaded file come and go by the ten thousand: a load makes one
// for each record of the file, and the next load of a changed file drops them
// all. makeRecord takes them from blocks kept for reuse, which spares the
// general allocator (and its header on every allocation) the bulk of a load
// and of its teardown. The records are ordinary shared records otherwise.
#include "data/one_data.h"

namespace rupa {

RecordPtr makeRecord();

} // namespace rupa
