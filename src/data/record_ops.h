#pragma once
// Copies and comparison of records. Editors work on independent copies and,
// before saving, compare the records they started from with the ones on
// file to notice a change made meanwhile.
#include "data/one_data.h"

namespace rupa {

// A new record with every field copied, Container included.
RecordPtr CopyRecord(const OneData& record);
// Copies of every record, each added under its SetDate; a record whose key is
// already taken is added without a key. Missing (null) records are skipped.
RecordCollection CopyRecords(const RecordCollection& records);
// Same count and, position by position, the same stored fields except Memo
// (and the transient Compare and Container).
bool SameRecords(const RecordCollection& a, const RecordCollection& b);

} // namespace rupa
