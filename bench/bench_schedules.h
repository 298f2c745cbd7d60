#pragma once
// The schedule set the benchmarks measure against: the default three files
// (個人, 共用 and the holiday file of one year) filled up to a number of
// records, spread 3 : 2 over the first two files, most of them one-time
// schedules of 2020-2030 and a fifth recurring in every other way.
#include "data/data_set.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace rupa::bench {

// The code of sample record i.
QString sampleCode(int i);

// Sets the set up and fills it to total records; decorate gives each record
// (already holding its code) the fields a benchmark cares about.
void fillScheduleSet(ALLDATACLASS& set, int total, int holidayYear,
                     const std::function<void(int i, OneData& record)>& decorate);

// fillScheduleSet, then the files written to the program folder, unless the
// set already holds what the same filler made last for the same total (no
// other filler having filled it since).
void useScheduleSet(const void* filler, int total, int holidayYear,
                    const std::function<void(int i, OneData& record)>& decorate);

// A program folder for window benchmarks: an offscreen QApplication (made
// into app when none exists yet), a private settings file, the clock at
// 2025-05-14 09:00, user "u", and the given folders of the built program
// folder's pictures copied in (e.g. "grp/icon"). Called again with no
// folders, it points the program at the folder again.
void prepareWindowSandbox(const QTemporaryDir& dir, std::unique_ptr<QApplication>& app,
                          const QStringList& pictureFolders);

} // namespace rupa::bench
