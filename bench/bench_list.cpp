// The list window's two heavy paths over a number of records (the argument):
// a notebook month page (42 cells) built and painted offscreen, and the list
// mode filled (copies, date texts, sort keys, the first screen painted).
#include "app/colors.h"
#include "app/globals.h"
#include "bench_schedules.h"
#include "data/data_set.h"
#include "platform/clock.h"
#include "platform/settings_backend.h"
#include "schedule/list_window.h"
#include "schedule/notebook_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

// One program folder for every case; the schedule set is filled anew when a
// case asks for another number of records than the set holds.
struct ListSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;

    ListSandbox() {
        bench::prepareWindowSandbox(dir, app, {QStringLiteral("grp/icon")});
        applyColorTables(makeColorTables({239, 239, 239}));
    }

    static ListSandbox& with(int total) {
        static ListSandbox sandbox;
        // Another case may have pointed the program folder elsewhere meanwhile.
        bench::prepareWindowSandbox(sandbox.dir, sandbox.app, {});
        // On disk, so that the page's re-read finds nothing new.
        bench::useScheduleSet(&sandbox, total, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            r.Kakutyou = i % 31 == 0 ? QStringLiteral("1001") : QStringLiteral("0000");
            r.Memo = i % 7 == 0 ? QStringLiteral("メモ") : QString();
            r.Color = i % 8;
            r.Kikan = i % 15;
        });
        return sandbox;
    }
};

// The month page as 一月後 shows it: the schedule files re-read (unchanged),
// 42 days collected, fitted and painted.
void BM_NotebookMonthPage(benchmark::State& state) {
    ListSandbox::with(int(state.range(0)));
    NotebookPage page;
    page.resize(980, 700);
    page.RefDate = QDate(2025, 3, 14); // March 2025 fills six rows: 42 cells
    int entries = 0;
    for (auto _ : state) {
        page.ShowPeriod(PeriodMonth);
        const QPixmap shot = page.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    for (const CellView& c : page.cells())
        entries += int(c.content.entries.size());
    state.counters["cells"] = page.PageDays;
    state.counters["entries"] = entries;
}
BENCHMARK(BM_NotebookMonthPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A full day pointed at: the floating panel laid out at 9 points and painted.
void BM_NotebookExpandDay(benchmark::State& state) {
    ListSandbox::with(int(state.range(0)));
    NotebookPage page;
    page.resize(980, 700);
    page.RefDate = QDate(2025, 3, 14);
    page.ShowPeriod(PeriodMonth);
    int n = 0;
    for (auto _ : state) {
        // Each pointing folds the day before and opens the next one.
        n = n % page.PageDays + 1;
        page.PointDay(n, Qt::NoButton, true);
        const QPixmap shot = page.grab(page.cell(n).drawnRect);
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["entries"] = double(page.cell(n).content.entries.size());
}
BENCHMARK(BM_NotebookExpandDay)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The list mode of all files: the shown list built and sorted, the first screen painted.
void BM_ListFill(benchmark::State& state) {
    ListSandbox::with(int(state.range(0)));
    ListTableModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(700, 500);
    const int all = int(gSchedules.colAllData.size());
    for (auto _ : state) {
        model.reset(buildShownList(gSchedules, all, 0));
        const QPixmap shot = view.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ListFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
