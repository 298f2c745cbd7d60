#include "bench_schedules.h"

#include "data/date_code.h"
#include "data/holidays.h"

#include <QHash>
#include <array>

namespace rupa::bench {

QString sampleCode(int i) {
    const QDate d = QDate(2020, 1, 1).addDays((i * 37) % 4018);
    const int w = weekday0(d);
    switch (i % 20) {
    case 0:
    case 1:
        return codeYearly(d.month(), d.day());
    case 2:
        return codeMonthly(d.day());
    case 3:
        return codeMonthlyWeekday(weekOfMonth(d.day()), w);
    case 4:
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
    const int own = total - int(holidays.ColData.count());
    // Where each file's next free ": n" of a code is, as a file load keeps it;
    // without it filling many records of one code takes quadratic time.
    std::array<QHash<QString, int>, 2> nextFree;
    for (int i = 0; i < own; ++i) {
        auto r = std::make_shared<OneData>();
        r->SetDate = sampleCode(i);
        r->Kikan = 8;
        decorate(i, *r);
        const int file = i % 5 < 3 ? 1 : 2;
        set.OneClass(file)->addLoadedRecord(r, &nextFree[size_t(file - 1)]);
    }
}

} // namespace rupa::bench
