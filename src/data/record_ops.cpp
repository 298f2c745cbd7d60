/*
 * Makes independent copies of records and compares two collections field by field, so that an
 * editor can check whether the file changed under it before saving.
 */
#include "data/record_ops.h"

namespace rupa {

namespace {

// Ten fields are compared; Memo, Compare and Container are not.
bool sameRecord(const OneData& a, const OneData& b) {
    return a.Naiyou == b.Naiyou && a.Kikan == b.Kikan && a.Mark == b.Mark && a.Color == b.Color &&
           a.SetDate == b.SetDate && a.Syubetu == b.Syubetu && a.Time == b.Time && a.Kakutyou == b.Kakutyou &&
           a.Command == b.Command && a.Icon == b.Icon;
}

} // namespace

RecordPtr CopyRecord(const OneData& record) {
    return std::make_shared<OneData>(record);
}

RecordCollection CopyRecords(const RecordCollection& records) {
    RecordCollection copies;
    for (const RecordPtr& record : records) {
        if (!record)
            continue;
        RecordPtr copy = CopyRecord(*record);
        // When a second record has the same SetDate, the keyed add fails, and the copy is kept
        // unkeyed rather than dropped.
        if (!copies.add(copy, copy->SetDate))
            copies.add(copy);
    }
    return copies;
}

bool SameRecords(const RecordCollection& a, const RecordCollection& b) {
    if (a.count() != b.count())
        return false;
    for (qsizetype i = 0; i < a.count(); ++i) {
        const RecordPtr x = a.at(i);
        const RecordPtr y = b.at(i);
        // A null position matches only a null position in the other collection.
        if (!x || !y) {
            if (x || y)
                return false;
            continue;
        }
        if (!sameRecord(*x, *y))
            return false;
    }
    return true;
}

} // namespace rupa
