// A full redraw of the calendar window: MAKECALENDER(Redraw::All) of a month over
// 5,000 schedules in three files (about forty a day, most of them marks),
// with the design picture loaded from disk and the window painted into an
// image on the offscreen platform.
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

struct CalendarSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<frmCal> cal;

    CalendarSandbox() {
        bench::prepareWindowSandbox(dir, app, {QStringLiteral("grp/month"), QStringLiteral("grp/waku")});
        applyColorTables(makeColorTables({239, 239, 239}));
        fill();
        cal = std::make_unique<frmCal>();
    }

    static void fill() {
        static const QString marks[] = {QStringLiteral("○"), QStringLiteral("△"), QStringLiteral("☆"),
                                        QStringLiteral("◎"), QStringLiteral("＿")};
        bench::fillScheduleSet(gSchedules, 5000, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            r.Kakutyou = i % 31 == 0 ? QStringLiteral("1000") : QStringLiteral("0000");
            r.Mark = marks[i % 5];
            r.Color = i % 8;
        });
    }
};

void BM_CalendarFullRedraw(benchmark::State& state) {
    static CalendarSandbox sandbox;
    frmCal& cal = *sandbox.cal;
    int marks = 0;
    for (auto _ : state) {
        cal.MAKECALENDER(Redraw::All);
        const QPixmap shot = cal.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        marks = 0;
        for (size_t k = 1; k < cal.marks().size(); ++k)
            marks += cal.marks()[k].visible ? 1 : 0;
    }
    state.counters["marks"] = marks;
}
BENCHMARK(BM_CalendarFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
