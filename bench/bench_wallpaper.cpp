// Embedding the calendar into a 1920 × 1080 wallpaper: composing the desktop
// from a stretched picture, laying the month out over 5,000 schedules,
// painting it in, writing the bitmap through the checked file layer and
// handing it to the wallpaper service (the kept-picture service: no desktop
// tool is timed).
#include "app/colors.h"
#include "bench_schedules.h"
#include "calendar/wallpaper_embed.h"
#include "calendar/wallpaper_painting.h"
#include "data/data_set.h"
#include "platform/file_io.h"
#include "platform/wallpaper.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

struct WallpaperSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;
    QString base;

    WallpaperSandbox() {
        bench::prepareWindowSandbox(dir, app, {});
        applyColorTables(makeColorTables({239, 239, 239}));
        bench::fillScheduleSet(gSchedules, 5000, 2025, [](int i, OneData& r) {
            r.Naiyou = QStringLiteral("予定") + QString::number(i);
            r.Kakutyou = i % 31 == 0 ? QStringLiteral("1000") : QStringLiteral("0000");
            r.Mark = QStringLiteral("○");
            r.Color = i % 8;
        });
        // A photograph-sized picture, as desktops ship them.
        QImage photo(2560, 1440, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        base = dir.filePath(QStringLiteral("base.jpg"));
        photo.save(base, "JPEG", 90);
        platform::setWallpaper(std::make_shared<platform::KeptWallpaper>());
    }
};

void BM_ComposeWallpaper(benchmark::State& state) {
    static WallpaperSandbox sandbox;
    const QSize screen(1920, 1080);
    platform::DesktopValues values;
    values.Wallpaper = sandbox.base;
    values.WallpaperStyle = QStringLiteral("2");
    const QString out = sandbox.dir.filePath(QStringLiteral("秘書の壁紙.bmp"));
    for (auto _ : state) {
        const ComposedDesktop desktop = ComposeDesktop(PlanDesktop(values, screen));
        const ToumeiMonthPlan plan = LayToumeiMonth(2025, 5, ToumeiSettings{});
        const QImage embedded = EmbedCalendar(desktop.image, QPoint(1600, 700), plan, 15);
        const bool written = platform::replaceFileBytes(out, BitmapBytes(embedded)).ok();
        const bool set = platform::wallpaper().set(out).ok;
        benchmark::DoNotOptimize(written && set);
    }
}
BENCHMARK(BM_ComposeWallpaper)->Unit(benchmark::kMillisecond);

} // namespace
