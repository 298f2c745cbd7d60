#pragma once
// Records of a loaded file come and go by the ten thousand: a load makes one
// for each record of the file, and the next load of a changed file drops them
// all. makeRecord takes them from blocks kept for reuse, which spares the
// general allocator (and its header on every allocation) the bulk of a load
// and of its teardown. The records are ordinary shared records otherwise.
#include "data/one_data.h"

#include <cstddef>

namespace rupa {

RecordPtr makeRecord();

// What this thread's pool holds: its slabs, and the part of them in records.
struct RecordPoolUse {
    std::size_t slabBytes = 0;
    std::size_t inUseBytes = 0;
};
RecordPoolUse recordPoolUse();

} // namespace rupa
