#include "cli/cli_calendar.h"

#include "calendar/japanese_texts.h"
#include "calendar/rokuyo_table.h"
#include "cli/cli_data.h"
#include "data/data_set.h"
#include "data/holidays.h"

#include <QDate>
#include <optional>

namespace rupa::cli {

namespace {

int usage(Context& c, const QString& text) {
    *c.err << "usage: rupa-cli " << text << '\n';
    return 2;
}

// The days the rokuyo and the lunar date are known for.
bool inRokuyoRange(Context& c, const QString& command, const QDate& day) {
    if (day >= kRokuyoComputedFirst && day <= kRokuyoComputedLast)
        return true;
    *c.err << command << ": " << day.toString(QStringLiteral("yyyy-MM-dd")) << ": days from "
           << kRokuyoComputedFirst.toString(QStringLiteral("yyyy-MM-dd")) << " to "
           << kRokuyoComputedLast.toString(QStringLiteral("yyyy-MM-dd")) << " only\n";
    return false;
}

} // namespace

int lunar(Context& c) {
    if (c.args.isEmpty() || c.args.size() > 2)
        return usage(c, QStringLiteral("lunar FROM [TO]   (dates as YYYY-MM-DD)"));
    const auto from = parseDay(c, c.args[0]);
    if (!from)
        return 2;
    const auto to = c.args.size() > 1 ? parseDay(c, c.args[1]) : from;
    if (!to)
        return 2;
    if (*to < *from)
        return badArgument(c, QStringLiteral("lunar"), QStringLiteral("the range runs backwards"));
    if (!inRokuyoRange(c, QStringLiteral("lunar"), *from) || !inRokuyoRange(c, QStringLiteral("lunar"), *to))
        return 2;
    LoadRokuyoTable();
    for (QDate day = *from; day <= *to; day = day.addDays(1)) {
        int month = 0;
        int lunarDay = 0;
        const QString name = GetRokuyoText(day, month, lunarDay);
        *c.out << day.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << name << '\t'
               << (month > 50 ? month - 50 : month) << '\t' << lunarDay << '\t' << (month > 50 ? 1 : 0)
               << '\n';
    }
    return 0;
}

int describe(Context& c) {
    if (c.args.size() != 1)
        return usage(c, QStringLiteral("describe YYYY-MM-DD"));
    const auto date = parseDay(c, c.args[0]);
    if (!date)
        return 2;
    if (!inRokuyoRange(c, QStringLiteral("describe"), *date))
        return 2;
    if (!loadDataSets(c))
        return 1;
    // The holiday file holds the shown year's holidays, as in the calendar.
    if (DATACLASS* holidayFile = gSchedules.OneClass(kHolidayDataName))
        RewriteHolidays(*holidayFile, date->year());
    LoadRokuyoTable();
    QString text = DescribeDay(*date, dayRecordTexts(gSchedules.GetAllYotei(*date)));
    *c.out << text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
    return 0;
}

} // namespace rupa::cli
