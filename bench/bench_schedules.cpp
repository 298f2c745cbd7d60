/*
 * Builds the schedule set and window sandbox the benchmarks run against. sampleCode turns a record
 * index into a date code; fillScheduleSet sets up the default file list, rewrites the holiday file
 * for one year and tops the set up to the requested total with generated records. useScheduleSet
 * wraps that with a cache keyed on the filler pointer and total and writes the files.
 * prepareWindowSandbox points the program's globals, settings and clock at a temporary folder.
 */
#include "bench_schedules.h"

#include "app/globals.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "platform/clock.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QFile>

#include <QHash>
#include <array>

namespace rupa::bench {

QString sampleCode(int i) {
    // 4018 days run from 2020-01-01 through 2030-12-31; stepping by 37 spreads consecutive
    // indices, e.g. i = 1 gives 2020-02-07.
    const QDate d = QDate(2020, 1, 1).addDays((i * 37) % 4018);
    const int w = weekday0(d);
    // Indices with i % 20 below 5 get recurring codes, the remaining 15 in every 20 are one-time.
    switch (i % 20) {
    case 0:
    case 1:
        return codeYearly(d.month(), d.day());
    case 2:
        return codeMonthly(d.day());
    case 3:
        return codeMonthlyWeekday(weekOfMonth(d.day()), w);
    case 4:
        // Blocks of 20 alternate, so i = 4 is weekly and i = 24 biweekly.
        return i % 40 < 20 ? codeWeekly(w) : codeBiweekly(w, isAWeek(d));
    default:
        return codeOnce(d.year(), d.month(), d.day());
    }
}

void fillScheduleSet(ALLDATACLASS& set, int total, int holidayYear,
                     const std::function<void(int i, OneData& record)>& decorate) {
    const FileList l = defaultScheduleList();
    set.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    DATACLASS& holidays = *set.OneClass(kHolidayDataName);
    RewriteHolidays(holidays, holidayYear);
    // Holiday records count toward total; when they already reach it, own is zero or negative and
    // no records are added.
    const int own = total - int(holidays.ColData.count());
    for (int i = 0; i < own; ++i) {
        auto r = std::make_shared<OneData>();
        r->SetDate = sampleCode(i);
        r->Kikan = 8;
        decorate(i, *r);
        // Indices 0-2 of every five go to file 1 and 3-4 to file 2, giving the 3 : 2 split.
        const int file = i % 5 < 3 ? 1 : 2;
        set.OneClass(file)->addLoadedRecord(r);
    }
}

void useScheduleSet(const void* filler, int total, int holidayYear,
                    const std::function<void(int i, OneData& record)>& decorate) {
    static const void* lastFiller = nullptr;
    static int lastTotal = -1;
    // The size check refills a set that was emptied elsewhere even when filler and total match.
    if (filler == lastFiller && total == lastTotal && gSchedules.colAllData.size() > 0)
        return;
    fillScheduleSet(gSchedules, total, holidayYear, decorate);
    gSchedules.SaveData();
    lastFiller = filler;
    lastTotal = total;
}

void prepareWindowSandbox(const QTemporaryDir& dir, std::unique_ptr<QApplication>& app,
                          const QStringList& pictureFolders) {
    // Only one QApplication may exist per process, and the offscreen platform must be set before
    // it is built.
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must outlive it.
        static int argc = 1;
        static char name[] = "rupa-bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
    }
    platform::setSettingsBackend(
        std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/settings.reg")));
    // A fixed clock keeps date-dependent drawing the same on every run.
    platform::setClock(std::make_shared<platform::ManualClock>(QDateTime(QDate(2025, 5, 14), QTime(9, 0))));
    gProgramFolder = dir.path() + QStringLiteral("/");
    gAllDataIni = gProgramFolder + QStringLiteral("grp/alldata.ini");
    gUserName = QStringLiteral("u");
    QDir().mkpath(gProgramFolder + QStringLiteral("u"));
    for (const QString& folder : pictureFolders) {
        QDir().mkpath(gProgramFolder + folder);
        const QDir built(QStringLiteral(RUPA_DIST_DIR "/") + folder);
        for (const QString& f : built.entryList(QDir::Files))
            QFile::copy(built.filePath(f), gProgramFolder + folder + QLatin1Char('/') + f);
    }
}

} // namespace rupa::bench
