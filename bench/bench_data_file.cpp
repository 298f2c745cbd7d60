// Loading and saving a 10,000-record schedule file (about 1 MB of CP932 text
// with Japanese contents), next to a plain read of the same bytes as the floor.
#include "app/globals.h"
#include "app/vb.h"
#include "data/data_file.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
        file.SaveFlag = true;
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

void BM_SaveDataFile(benchmark::State& state) {
    BigFile& f = bigFile();
    DATACLASS file;
    f.setUp(file);
    file.LoadData();
    for (auto _ : state)
        benchmark::DoNotOptimize(file.SaveData());
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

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

} // namespace
