#pragma once
// The schedule set in memory for occurrence and holiday tests: gSchedules
// with the three default files (個人, 共用, 国民の休日データ), nothing on disk,
// default weekday colours, and a short way to read what a day shows.
#include "app/colors.h"
#include "data/data_set.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace rupa::test {

struct ScheduleSetFixture : ::testing::Test {
    TestEnv env;
    std::array<int, 7> savedWeekColors = gWeekColor;

    ScheduleSetFixture() {
        env.useUser(QStringLiteral("u"));
        gWeekColor = {1, 0, 0, 0, 0, 0, 2}; // Sunday red, Saturday blue
        const FileList l = defaultScheduleList();
        gSchedules.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeSchedules);
    }
    ~ScheduleSetFixture() override {
        gSchedules.Release();
        gWeekColor = savedWeekColors;
    }

    DATACLASS& personal() { return *gSchedules.OneClass(1); }
    DATACLASS& shared() { return *gSchedules.OneClass(2); }
    DATACLASS& holidayFile() { return *gSchedules.OneClass(3); }

    static RecordPtr add(DATACLASS& file, const QString& code, const QString& naiyou,
                         const QString& kakutyou = QString(), int color = 0) {
        auto r = std::make_shared<OneData>();
        r->SetDate = code;
        r->Naiyou = naiyou;
        r->Kakutyou = kakutyou;
        r->Color = color;
        file.addLoadedRecord(r);
        return r;
    }
    // A national holiday as the holiday file keeps it.
    RecordPtr holiday(const QString& code, const QString& naiyou) {
        return add(holidayFile(), code, naiyou, QStringLiteral("11"), 1);
    }

    // The day's list as "Naiyou" or "Naiyou+Compare".
    static QStringList shown(const QDate& date) {
        QStringList names;
        for (const RecordPtr& r : gSchedules.GetAllYotei(date))
            names << (r->Compare.isEmpty() ? r->Naiyou : r->Naiyou + QLatin1Char('+') + r->Compare);
        return names;
    }
};

} // namespace rupa::test
