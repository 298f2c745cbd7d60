// The calendar window painted into an image on the offscreen platform over
// the built design pictures: a full redraw, MAKECALENDER(Redraw::All) of a
// month over 5,000 schedules in three files (about forty a day, most of them
// marks), and the first window of a start, load included.
#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "bench_schedules.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "platform/clock.h"
#include "platform/settings_backend.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

// One program folder for the calendar's cases, the set filled anew when a case
// asks for another number of records.
struct CalendarSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;

    CalendarSandbox() {
        bench::prepareWindowSandbox(dir, app, {QStringLiteral("grp/month"), QStringLiteral("grp/waku")});
        applyColorTables(makeColorTables({239, 239, 239}));
    }

    static CalendarSandbox& with(int total) {
        static CalendarSandbox sandbox;
        // Another case may have pointed the program folder elsewhere meanwhile.
        bench::prepareWindowSandbox(sandbox.dir, sandbox.app, {});
        static const QString marks[] = {QStringLiteral("○"), QStringLiteral("△"), QStringLiteral("☆"),
                                        QStringLiteral("◎"), QStringLiteral("＿")};
        bench::useScheduleSet(&sandbox, total, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            r.Kakutyou = i % 31 == 0 ? QStringLiteral("1000") : QStringLiteral("0000");
            r.Mark = marks[i % 5];
            r.Color = i % 8;
        });
        return sandbox;
    }
};

int visibleMarks(const frmCal& cal) {
    int marks = 0;
    for (size_t k = 1; k < cal.marks().size(); ++k)
        marks += cal.marks()[k].visible ? 1 : 0;
    return marks;
}

void BM_CalendarFullRedraw(benchmark::State& state) {
    CalendarSandbox::with(5000);
    frmCal cal;
    for (auto _ : state) {
        cal.MAKECALENDER(Redraw::All);
        const QPixmap shot = cal.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
    state.counters["marks"] = visibleMarks(cal);
}
BENCHMARK(BM_CalendarFullRedraw)->Unit(benchmark::kMillisecond);

// The first calendar window of a start: the schedule files read from disk
// (the argument is the number of records), the window made and drawn at
// today's month (May 2025, about a thousand marks a day at 100,000), and
// painted once.
void BM_CalendarFirstPaint(benchmark::State& state) {
    CalendarSandbox::with(int(state.range(0)));
    const FileList l = defaultScheduleList();
    int marks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gSchedules.Release();
        state.ResumeTiming();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
        gSchedules.LoadData();
        auto cal = std::make_unique<frmCal>();
        const QPixmap shot = cal->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        state.PauseTiming();
        marks = visibleMarks(*cal);
        cal.reset();
        state.ResumeTiming();
    }
    state.counters["marks"] = marks;
}
BENCHMARK(BM_CalendarFirstPaint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
