// Loading and saving a 10,000-record schedule file (about 1 MB of CP932 text
// with Japanese contents), next to a plain read of the same bytes as the floor.
#include "app/globals.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_file.h"
#include "data/record_pool.h"
#include "exchange/ics_export.h"
#include "exchange/ics_import.h"
#include "platform/file_io.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using namespace rupa;

struct BigFile {
    QTemporaryDir dir;
    QString folder;
    BigFile() {
        folder = dir.path() + QStringLiteral("/prog/u/");
        QDir().mkpath(folder + QStringLiteral("BackUp"));
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/s.reg")));
        gProgramFolder = dir.path() + QStringLiteral("/prog/");
        gUserName = QStringLiteral("u");
        DATACLASS file;
        setUp(file);
        static const QString texts[] = {QStringLiteral("定例会議（第二会議室）"),
                                        QStringLiteral("歯医者の予約・午後４時"),
                                        QStringLiteral("プロジェクト締め切り～最終確認"),
                                        QStringLiteral("髙橋さんと打ち合わせ①議題の確認")};
        for (int i = 0; i < 10000; ++i) {
            auto r = std::make_shared<OneData>();
            // Mostly one-time schedules over the years, a few recurring ones sharing codes.
            const QDate d = QDate(2000, 1, 1).addDays(i);
            r->SetDate = i % 10 ? QStringLiteral("Sch") + Str(d.year()) + QLatin1Char('/') + Str(d.month()) +
                                      QLatin1Char('/') + Str(d.day())
                                : QStringLiteral("Tei 0:") + Str(i % 7);
            r->Naiyou =
                texts[i % 4] + QStringLiteral("\r\n") + QString::number(i) + QStringLiteral("件目のメモ書き");
            r->Memo = i % 3 ? QString() : QStringLiteral("持ち物：資料一式、筆記用具、名刺");
            r->Kikan = 8;
            r->Color = i % 8;
            r->Icon = i % 72;
            r->Mark = QStringLiteral("○");
            r->Kakutyou = QStringLiteral("1000");
            r->Time = QStringLiteral("2:9:30:00*10:15:00*");
            file.addLoadedRecord(r);
        }
        file.SaveData();
    }
    void setUp(DATACLASS& file) const {
        file.SETUP(QStringLiteral("個人"), QStringLiteral("Schedule.his"), folder, 0, kTypeSchedules);
    }
};

BigFile& bigFile() {
    static BigFile f;
    return f;
}

void BM_LoadDataFile(benchmark::State& state) {
    BigFile& f = bigFile();
    for (auto _ : state) {
        DATACLASS file;
        f.setUp(file);
        file.LoadData();
        benchmark::DoNotOptimize(file.ColData.count());
    }
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

void saveDataFile(benchmark::State& state, bool durable) {
    BigFile& f = bigFile();
    DATACLASS file;
    f.setUp(file);
    file.LoadData();
    platform::setSyncToDisk(durable);
    for (auto _ : state)
        benchmark::DoNotOptimize(file.SaveData());
    platform::setSyncToDisk(true);
}

// Composing, encoding and replacing the file, without waiting for the disk.
void BM_SaveDataFile(benchmark::State& state) {
    saveDataFile(state, false);
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

// The same with the file and its folder synced to disk, as the program saves.
void BM_SaveDataFileDurable(benchmark::State& state) {
    saveDataFile(state, true);
}
BENCHMARK(BM_SaveDataFileDurable)->Unit(benchmark::kMillisecond);

// The same 10,000 records out as an iCalendar file: within ten times a save.
const exchange::IcsHorizon kIcsHorizon{QDate(2000, 1, 1), QDate(2031, 12, 31)};

QByteArray exportBigFile(const DATACLASS& file) {
    exchange::IcsExportInput in;
    in.files = {&file};
    in.horizon = kIcsHorizon;
    in.stamp = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return exchange::exportIcs(in).bytes;
}

void BM_ExportIcs(benchmark::State& state) {
    BigFile& f = bigFile();
    DATACLASS file;
    f.setUp(file);
    file.LoadData();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportBigFile(file).size());
}
BENCHMARK(BM_ExportIcs)->Unit(benchmark::kMillisecond);

// And back in: the file checked and parsed, the records built and filed into
// an empty schedule file through the checked save, as import-ics does.
void BM_ImportIcs(benchmark::State& state) {
    BigFile& f = bigFile();
    DATACLASS source;
    f.setUp(source);
    source.LoadData();
    const QByteArray bytes = exportBigFile(source);
    platform::setSyncToDisk(false);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.folder + QStringLiteral("Imported.his"));
        DATACLASS target;
        target.SETUP(QStringLiteral("取り込み"), QStringLiteral("Imported.his"), f.folder, 1, kTypeSchedules);
        state.ResumeTiming();
        exchange::IcsImportResult plan = exchange::planIcsImport(bytes, kIcsHorizon);
        const SaveResult saved = target.Commit([&](DATACLASS& into) {
            for (OneData& r : plan.plan.records)
                into.addLoadedRecord(std::make_shared<OneData>(std::move(r)));
            return ChangeResult::Applied;
        });
        if (!plan.ok() || !saved.ok() || target.ColData.count() != 10000)
            state.SkipWithError("the import did not file every record");
    }
    platform::setSyncToDisk(true);
}
BENCHMARK(BM_ImportIcs)->Unit(benchmark::kMillisecond);

// The honest floor of a load: decoding the file's bytes, nothing else.
void BM_DecodeCp932(benchmark::State& state) {
    BigFile& f = bigFile();
    QFile file(f.folder + QStringLiteral("Schedule.his"));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeCp932(bytes).size());
}
BENCHMARK(BM_DecodeCp932)->Unit(benchmark::kMillisecond);

// The floor: reading the same bytes without decoding or parsing.
void BM_ReadDataFileBytes(benchmark::State& state) {
    BigFile& f = bigFile();
    for (auto _ : state) {
        QFile file(f.folder + QStringLiteral("Schedule.his"));
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
    }
}
BENCHMARK(BM_ReadDataFileBytes)->Unit(benchmark::kMillisecond);

// Many records sharing a date: each one after the first takes the next free
// ": n" of its group. Side by side with as many records on distinct dates,
// the two must stay within a small factor (no scan for the free number).
struct DateSpreadFile {
    QTemporaryDir dir;
    QString folder;
    DateSpreadFile(int records, int dates) {
        folder = dir.path() + QStringLiteral("/");
        QByteArray bytes("\"Ver2.15\"\r\n\r\n\r\n");
        bytes.reserve(records * 80);
        for (int i = 0; i < records; ++i) {
            const int n = i % dates;
            const QDate d = QDate(2000, 1, 1).addDays(n);
            bytes += "\r\nSch" + Str(d.year()).toLatin1() + '/' + Str(d.month()).toLatin1() + '/' +
                     Str(d.day()).toLatin1() + "\r\nrecord " + QByteArray::number(i) +
                     "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n";
        }
        QFile file(folder + QStringLiteral("Spread.his"));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

void loadSpread(benchmark::State& state, int dates) {
    bigFile(); // settings and user folder in place
    DateSpreadFile f(int(state.range(0)), dates);
    for (auto _ : state) {
        DATACLASS file;
        file.SETUP(QStringLiteral("個人"), QStringLiteral("Spread.his"), f.folder, 0, kTypeSchedules);
        file.LoadData();
        benchmark::DoNotOptimize(file.ColData.count());
    }
}

void BM_LoadSameDateRecords(benchmark::State& state) {
    loadSpread(state, 84);
}
BENCHMARK(BM_LoadSameDateRecords)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadDistinctDateRecords(benchmark::State& state) {
    loadSpread(state, int(state.range(0)));
}
BENCHMARK(BM_LoadDistinctDateRecords)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// The resident budget: what 100,000 loaded records hold on the heap, per byte
// of their file (counter "heap_per_file_byte"; the budget is 4). The file has
// five records on each date, a two-line text each and a memo on every third,
// about 160 bytes a record, as a year-round diary over decades makes.
void BM_RecordsInMemory(benchmark::State& state) {
    bigFile(); // settings and user folder in place
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/");
    const int records = int(state.range(0));
    QByteArray bytes("\"Ver2.15\"\r\n\r\n\r\n");
    bytes.reserve(qsizetype(records) * 170);
    const QByteArray texts[] = {encodeCp932(QStringLiteral("定例会議（第二会議室）")),
                                encodeCp932(QStringLiteral("歯医者の予約・午後４時")),
                                encodeCp932(QStringLiteral("プロジェクト締め切り～最終確認"))};
    const QByteArray memo = encodeCp932(QStringLiteral("持ち物：資料一式、筆記用具、名刺"));
    const QByteArray mark = encodeCp932(QStringLiteral("○"));
    for (int i = 0; i < records; ++i) {
        const QDate d = QDate(2000, 1, 1).addDays(i / 5);
        bytes += "\r\nSch" + Str(d.year()).toLatin1() + '/' + Str(d.month()).toLatin1() + '/' +
                 Str(d.day()).toLatin1() + "\r\n" + texts[i % 3] + "\r\n" + QByteArray::number(i) +
                 encodeCp932(QStringLiteral("件目のメモ書き")) + "\r\n##EndNaiyou##hisnon\r\n" +
                 (i % 3 ? QByteArray() : memo + "\r\n") + "##EndMemo##hisnon\r\n8\r\n" +
                 QByteArray::number(i % 8) + "\r\n" + QByteArray::number(i % 72) + "\r\n" + mark +
                 "\r\n1000\r\n2:9:30:00*10:15:00*\r\n\r\n";
    }
    QFile file(folder + QStringLiteral("Diary.his"));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    // The heap in use, with the record pool's slabs counted as the records
    // they hold (a slab kept from an earlier load is no new memory, its
    // records are).
    const auto held = [] {
        const RecordPoolUse pool = recordPoolUse();
        return double(mallinfo2().uordblks) - double(pool.slabBytes) + double(pool.inUseBytes);
    };
    double perByte = 0;
    for (auto _ : state) {
        const double before = held();
        DATACLASS data;
        data.SETUP(QStringLiteral("個人"), QStringLiteral("Diary.his"), folder, 0, kTypeSchedules);
        data.LoadData();
        perByte = (held() - before) / double(bytes.size());
        benchmark::DoNotOptimize(data.ColData.count());
    }
    state.counters["heap_per_file_byte"] = perByte;
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_RecordsInMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
