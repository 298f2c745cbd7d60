// The errand editor over a large errand file: opening it (the file read, the
// attributes matched, the list shown) and writing it back (the file and its
// attribute file, through the checked save).
#include "app/globals.h"
#include "bench_schedules.h"
#include "data/data_set.h"
#include "data/schedule_icons.h"
#include "data/youken_attr.h"
#include "errands/errand_window.h"
#include "platform/file_io.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace rupa;

struct ErrandSandbox {
    QTemporaryDir dir;
    std::unique_ptr<QApplication> app;

    explicit ErrandSandbox(int errands) {
        bench::prepareWindowSandbox(dir, app, {QStringLiteral("grp/icon")});
        const FileList list = defaultErrandList();
        gErrands.SETUP(list.symbolNames, list.fileNames, list.locates, kTypeErrands);
        errandHooks().iconPicture = [](int icon) {
            return icon >= 1 && icon <= kSchIconAddCount ? QPixmap(schIconAddPicture(icon - 1)) : QPixmap();
        };
        DATACLASS& file = *gErrands.OneClass(1);
        static const QString texts[] = {QStringLiteral("牛乳を買う"), QStringLiteral("歯医者に電話（午後）"),
                                        QStringLiteral("会議の資料を印刷\r\n二十部、両面で"),
                                        QStringLiteral("図書館に本を返す")};
        for (int i = 0; i < errands; ++i) {
            auto r = std::make_shared<OneData>();
            r->Naiyou = texts[i % 4] + QString::number(i);
            r->Icon = i % 5 ? 0 : 1 + i % 72;
            ApplyYoukenColors(*r);
            r->Container = &file;
            file.ColData.add(r);
        }
        file.SaveData();
    }
    ~ErrandSandbox() { gErrands.Release(); }
};

ErrandSandbox& sandbox(int errands) {
    static ErrandSandbox s(errands);
    // Another case may have pointed the program folder elsewhere meanwhile.
    bench::prepareWindowSandbox(s.dir, s.app, {});
    return s;
}

// Another computer wrote the file again (the same errands): the next read
// reads it whole and matches its errands with this user's attributes.
void touchErrandFile(int n) {
    QFile file(gErrands.OneClass(1)->filePath());
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(n), QFileDevice::FileModificationTime);
}

// Opening the editor on a file written meanwhile.
void BM_ErrandEditorOpen(benchmark::State& state) {
    ErrandSandbox& s = sandbox(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchErrandFile(++n);
        state.ResumeTiming();
        frmYoukenWrite* editor = frmYoukenWrite::open();
        editor->SETUP(1, gErrands.OneClass(1));
        QApplication::processEvents(); // shown and painted
        benchmark::DoNotOptimize(editor->model.count());
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
    (void)s;
}
BENCHMARK(BM_ErrandEditorOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

// 用件登録 with one errand edited, the file written meanwhile by another
// computer (so the save reads it again first), without waiting for the disk.
void BM_ErrandSave(benchmark::State& state) {
    sandbox(int(state.range(0)));
    frmYoukenWrite* editor = frmYoukenWrite::open();
    editor->SETUP(1, gErrands.OneClass(1));
    platform::setSyncToDisk(false);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touchErrandFile(1000 + n);
        state.ResumeTiming();
        editor->model.YoukenList[0].Naiyou = QStringLiteral("牛乳を買う") + QString::number(++n);
        benchmark::DoNotOptimize(editor->writeErrands());
    }
    platform::setSyncToDisk(true);
    delete editor;
}
BENCHMARK(BM_ErrandSave)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
