// The work a sync does on this computer when nothing changed: every record
// hashed and matched against the state of the last sync (10,000 records). The
// server's part of such a sync is one request (rupa_caldav_tests counts it).
#include "data/date_code.h"
#include "exchange/sync_plan.h"

#include <benchmark/benchmark.h>

namespace {

using namespace rupa;
using namespace rupa::exchange;

void BM_SyncUnchanged(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<OneData> records;
    SyncState state;
    for (int i = 0; i < n; ++i) {
        OneData r;
        r.SetDate = codeOnce(2026, 1 + i % 12, 1 + i % 28);
        r.Naiyou = QStringLiteral("定例会議（第二会議室） %1\r\n議題の確認").arg(i);
        r.Time = QStringLiteral("1:9:00:00*");
        records.push_back(r);
        const QString href = QStringLiteral("/alice/cal/%1.ics").arg(i);
        state.items.push_back(SyncItem{QString::number(i), href, "\"e\"", {recordHash(r)}, {r.SetDate}});
    }
    const ServerView server; // the token says nothing changed there
    for (auto _ : st) {
        std::vector<LocalRecord> local;
        local.reserve(records.size());
        for (const OneData& r : records)
            local.push_back(LocalRecord{r.SetDate, recordHash(r), r});
        const SyncPlan plan = planSync(
            local, server, state, [] { return QString(); }, QStringLiteral("/alice/cal/"));
        for (const PlannedItem& p : plan.items) {
            if (p.remote != PlannedItem::Remote::None || p.local != PlannedItem::Local::None)
                st.SkipWithError("an unchanged sync planned a step");
        }
        benchmark::DoNotOptimize(plan);
    }
    st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_SyncUnchanged)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
