// The data-file manager's merge and divide of two schedule files of 100,000
// records each, on the disk as the user would do them (every file read again
// under its lock, written whole and synced). Loading the files beforehand is
// not timed.
#include "app/globals.h"
#include "app/vb.h"
#include "data/file_set_editor.h"
#include "platform/file_io.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

constexpr int kRecords = 100000;

struct TwoFiles {
    QTemporaryDir dir;
    QString folder;
    QByteArray first, second;
    TwoFiles() {
        folder = dir.path() + QStringLiteral("/prog/u/");
        QDir().mkpath(folder + QStringLiteral("BackUp"));
        // The settings go to a file inside the temporary folder, so no case reads or writes the
        // user's own settings.
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/s.reg")));
        gProgramFolder = dir.path() + QStringLiteral("/prog/");
        gUserName = QStringLiteral("u");
        // The two shifts give the files different dates: record i of the first falls (13·i) mod
        // 18000 days after 1990-01-01, of the second (13·i+7) mod 18000 days after it; for i=1
        // that is 1990-01-14 and 1990-01-21.
        first = make(0);
        second = make(7);
    }
    // kRecords schedules, mostly one-time ones of 1990-2040, every tenth recurring.
    static QByteArray make(int shift) {
        DATACLASS file;
        for (int i = 0; i < kRecords; ++i) {
            auto r = std::make_shared<OneData>();
            // 18000 days from 1990-01-01 reach into 2039, and the factor 13 scatters consecutive
            // records over that span instead of leaving them in date order.
            const QDate d = QDate(1990, 1, 1).addDays((i * 13 + shift) % 18000);
            // Each record whose i is a multiple of 10 gets a recurring code with i mod 7 in place
            // of a date; every other record gets a one-time code such as "Sch 1990/ 1/ 14".
            r->SetDate = i % 10 ? QStringLiteral("Sch ") + QString::number(d.year()) + QStringLiteral("/ ") +
                                      QString::number(d.month()) + QStringLiteral("/ ") +
                                      QString::number(d.day())
                                : QStringLiteral("Tei 0: ") + QString::number(i % 7);
            r->Naiyou = QStringLiteral("定例会議（第二会議室）") + QString::number(i);
            r->Kikan = 8;
            r->Kakutyou = QStringLiteral("1000");
            file.addLoadedRecord(r);
        }
        // Only the composed bytes are kept; the local DATACLASS and its records are dropped on
        // return.
        return file.composeBytes();
    }
    // Both files on disk as made, set up and loaded.
    void reset(ALLDATACLASS& set) const {
        // Clearing the whole folder removes whatever the previous run's merge or divide left
        // there, so every run starts from the same two files.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("BackUp"));
        platform::replaceFileBytes(folder + QStringLiteral("A.his"), first);
        platform::replaceFileBytes(folder + QStringLiteral("B.his"), second);
        // SETUP must come before Load, because Load reads the files that SETUP names.
        set.SETUP({QStringLiteral("A"), QStringLiteral("B")},
                  {QStringLiteral("A.his"), QStringLiteral("B.his")}, {folder, folder}, kTypeSchedules);
        set.Load();
    }
};

// Built on first use and shared by every case, so the 200,000 records are composed only once per
// process.
TwoFiles& twoFiles() {
    static TwoFiles f;
    return f;
}

void BM_MergeTwoFiles(benchmark::State& state) {
    TwoFiles& f = twoFiles();
    for (auto _ : state) {
        state.PauseTiming();
        ALLDATACLASS set;
        f.reset(set);
        auto editor = std::make_unique<FileSetEditor>(set);
        state.ResumeTiming();
        const FileStep step = editor->merge(0, 1, true);
        if (!step.ok())
            state.SkipWithError("merge failed");
        benchmark::DoNotOptimize(set.OneClass(1)->ColData.count());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
// Each iteration rewrites and reloads two 100,000-record files outside the timing, so the count is
// pinned at 3 rather than left to the library.
BENCHMARK(BM_MergeTwoFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DivideFile(benchmark::State& state) {
    TwoFiles& f = twoFiles();
    for (auto _ : state) {
        state.PauseTiming();
        ALLDATACLASS set;
        f.reset(set);
        auto editor = std::make_unique<FileSetEditor>(set);
        // The date 2015-04-01 lies inside the 1990-2039 span of the made records.
        DivideChoice choice{
            QDate(2015, 4, 1),   true, false, true, DivideChoice::Keep::Reference, QStringLiteral("old.his"),
            QStringLiteral("昔")};
        state.ResumeTiming();
        const FileStep step = editor->divide(0, choice);
        if (!step.ok())
            state.SkipWithError("divide failed");
        benchmark::DoNotOptimize(set.OneClass(1)->ColData.count());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DivideFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same without waiting for the disk: what the program itself spends.
void BM_MergeTwoFilesUnsynced(benchmark::State& state) {
    // The flag is process-wide, so it is set back to true afterwards; without that, every later
    // case would also skip the wait for the disk.
    platform::setSyncToDisk(false);
    BM_MergeTwoFiles(state);
    platform::setSyncToDisk(true);
}
BENCHMARK(BM_MergeTwoFilesUnsynced)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DivideFileUnsynced(benchmark::State& state) {
    platform::setSyncToDisk(false);
    BM_DivideFile(state);
    platform::setSyncToDisk(true);
}
BENCHMARK(BM_DivideFileUnsynced)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
