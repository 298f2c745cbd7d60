// The message memo's composition: today and the next 30 days over 10,000 and
// 100,000 records in three files, with fortunes, errands and every sentence
// built. The two sizes show whether the work grows with the records alone.
#include "app/globals.h"
#include "bench_schedules.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "memo/memo_compose.h"
#include "platform/settings_backend.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace rupa;

struct MemoData {
    QTemporaryDir dir;
    ALLDATACLASS schedules;
    ALLDATACLASS errands;
    std::vector<FortuneRow> fortunes;
    MemoSettings settings;

    explicit MemoData(int records) {
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/settings.reg")));
        gProgramFolder = dir.path() + QStringLiteral("/");
        static const QString texts[] = {QStringLiteral("定例会議（第二会議室）"),
                                        QStringLiteral("歯医者の予約"), QStringLiteral("締め切り。"),
                                        QStringLiteral("髙橋さんと打ち合わせ")};
        bench::fillScheduleSet(schedules, records, 2025, [](int i, OneData& r) {
            r.Naiyou = texts[i % 4];
            r.Memo = i % 3 ? QString() : QStringLiteral("資料を持参");
            r.Kikan = 1 + i % 8;
            r.Kakutyou = QStringLiteral("0000");
        });
        const FileList e = defaultErrandList();
        errands.SETUP(e.symbolNames, e.fileNames, e.locates, kTypeErrands);
        for (int i = 0; i < 20; ++i) {
            auto r = std::make_shared<OneData>();
            r->Naiyou = i % 5 ? QStringLiteral("買い物リストの確認")
                              : QStringLiteral("試験まで_COUNTDOWN#2025/07/20#です");
            errands.OneClass(1 + i % 2)->ColData.add(r);
        }
        for (int i = 0; i < 52; ++i)
            fortunes.push_back(
                {1 + i % 5, i % 6, (i * 3) % 6, QStringLiteral("穏やかな一週間になりそうです。"), 0});
    }
};

void BM_MemoCompose(benchmark::State& state) {
    // One set per size, made on first use and kept (each replaces the settings backend).
    static std::map<int, std::unique_ptr<MemoData>> sets;
    auto& slot = sets[int(state.range(0))];
    if (!slot)
        slot = std::make_unique<MemoData>(int(state.range(0)));
    MemoData& data = *slot;
    const QDate today(2025, 6, 20);
    for (auto _ : state) {
        const MemoText m = composeMemo(today, data.settings, data.fortunes, data.schedules, data.errands,
                                       QStringLiteral("ピコラミナ"));
        benchmark::DoNotOptimize(m.days[30].text.size());
    }
}
BENCHMARK(BM_MemoCompose)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
