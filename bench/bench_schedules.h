#pragma once
// The schedule set the benchmarks measure against: the default three files
// (個人, 共用 and the holiday file of one year) filled up to a number of
// records, spread 3 : 2 over the first two files, most of them one-time
// schedules of 2020-2030 and a fifth recurring in every other way.
#include "data/data_set.h"

#include <functional>

namespace rupa::bench {

// The code of sample record i.
QString sampleCode(int i);

// Sets the set up and fills it to total records; decorate gives each record
// (already holding its code) the fields a benchmark cares about.
void fillScheduleSet(ALLDATACLASS& set, int total, int holidayYear,
                     const std::function<void(int i, OneData& record)>& decorate);

} // namespace rupa::bench
