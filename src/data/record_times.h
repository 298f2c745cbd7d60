#pragma once
// The times of day a schedule carries, kept in its Time field as one count
// digit, ":", then each time as h:mm:ss followed by "*"
// (e.g. "2:9:30:00*10:15:00*"). Empty or a leading "0" means no times.
#include "data/one_data.h"

#include <QList>
#include <QTime>

namespace rupa {

inline constexpr int kMaxRecordTimes = 9;

// Writes the times into record.Time ("0:" when there are none). More than
// nine times is a fault of the caller: it is reported, and the text is
// still written (see the implementation for its form).
void FormatTimes(OneData& record, const QList<QTime>& times);
// The times of record.Time; the list's size is the count.
QList<QTime> ParseTimes(const OneData& record);

} // namespace rupa
