// Rokuyo of every day of two centuries: looked up in the lunar month table,
// and computed for each day as is done for dates outside the table.
#include "calendar/rokuyo_table.h"
#include "platform/lunar/lunisolar.h"

#include <benchmark/benchmark.h>

namespace {

const QDate kFirstDay(1900, 1, 1);
const QDate kLastDay(2099, 12, 31);

// The table the program folder ships, built in memory so the benchmark needs no files.
void useFullTable() {
    rupa::gLunarStarts.clear();
    rupa::gLunarMonths.clear();
    for (const auto& s : rupa::platform::lunarMonthStarts(1899, 11, 1, 2100, 12, 31)) {
        rupa::gLunarStarts.append(QDate(s.y, s.m, s.d));
        rupa::gLunarMonths.append(s.month + (s.leap ? 50 : 0));
    }
}

// What a program folder without the table file holds.
void useNoTable() {
    rupa::gLunarStarts = {QDate()};
    rupa::gLunarMonths = {0};
}

void everyDay(benchmark::State& state) {
    for (auto _ : state) {
        for (QDate day = kFirstDay; day <= kLastDay; day = day.addDays(1)) {
            int month = 0;
            int lunarDay = 0;
            benchmark::DoNotOptimize(rupa::GetRokuyoText(day, month, lunarDay));
            benchmark::DoNotOptimize(lunarDay);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kFirstDay.daysTo(kLastDay) + 1));
}

void BM_RokuyoTable(benchmark::State& state) {
    useFullTable();
    everyDay(state);
}
BENCHMARK(BM_RokuyoTable)->Unit(benchmark::kMillisecond);

void BM_RokuyoEngine(benchmark::State& state) {
    useNoTable();
    everyDay(state);
}
BENCHMARK(BM_RokuyoEngine)->Unit(benchmark::kMillisecond);

} // namespace
