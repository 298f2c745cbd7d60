// The list window's two heavy paths: a notebook month page (42 cells) built
// and painted offscreen over 5,000 schedules, and the list mode filled with
// 10,000 records (copies, date texts, sort keys, the first screen painted).
#include "app/colors.h"
#include "app/globals.h"
#include "bench_schedules.h"
#include "data/data_set.h"
#include "platform/clock.h"
#include "platform/settings_backend.h"
#include "schedule_ui/list_window.h"
#include "schedule_ui/notebook_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

struct ListSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;

    explicit ListSandbox(int records) {
        bench::prepareWindowSandbox(dir, app, {QStringLiteral("grp/icon")});
        applyColorTables(makeColorTables({239, 239, 239}));
        bench::fillScheduleSet(gSchedules, records, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            r.Kakutyou = i % 31 == 0 ? QStringLiteral("1001") : QStringLiteral("0000");
            r.Memo = i % 7 == 0 ? QStringLiteral("メモ") : QString();
            r.Color = i % 8;
            r.Kikan = i % 15;
        });
        // On disk, so that the page's re-read finds nothing new.
        gSchedules.SaveData();
    }
};

void BM_NotebookMonthPage(benchmark::State& state) {
    static ListSandbox sandbox(5000);
    NotebookPage page;
    page.letInterfaceRun = false;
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
BENCHMARK(BM_NotebookMonthPage)->Unit(benchmark::kMillisecond);

void BM_ListFill(benchmark::State& state) {
    static ListSandbox sandbox(10000);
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
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond);

} // namespace
