#pragma once
// The records of one kind on one day, as the editors take them up: the code a
// kind has on a date, blank new records, and a code group in group order.
#include "data/one_data.h"

#include <QDate>
#include <QString>

namespace rupa {

// The code of a kind (0..6) on a date, and the kind's number (the one
// KindNumber gives). An unknown kind gives an empty code and 0.
struct KindCode {
    QString code;
    int number = 0;
};
KindCode MakeSetDate(int kind, const QDate& date);

// The kind's number (kind 0 → 1, 1 → 3, 2 → 5, 3 → 13, 4 → 14, 5 → 12,
// 6 → 11); it picks the kind's own icon. Any other kind gives 0.
int KindNumber(int kind);

// A blank record of a kind for a file: the kind's mark and colour, the default
// announce period, the file's default icon for the kind, the code.
RecordPtr NewRecord(int kind, const QString& code, DATACLASS* file);

// Copies of the records (of one file, on one date) whose code group is that
// of the kind on the date, in group order and numbered without gaps; one new
// blank record when there are none.
RecordCollection GroupOfDate(int kind, const RecordCollection& records, const QDate& date, DATACLASS* file);

} // namespace rupa
