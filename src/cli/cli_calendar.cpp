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

std::optional<QDate> parseDate(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

int badArguments(Context& c, const QString& usage) {
    *c.err << "usage: rupa-cli " << usage << '\n';
    return 2;
}

} // namespace

int lunar(Context& c) {
    const QString usage = QStringLiteral("lunar FROM [TO]   (dates as YYYY-MM-DD)");
    if (c.args.isEmpty() || c.args.size() > 2)
        return badArguments(c, usage);
    const auto from = parseDate(c.args[0]);
    const auto to = c.args.size() > 1 ? parseDate(c.args[1]) : from;
    if (!from || !to || *to < *from)
        return badArguments(c, usage);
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
    const auto date = c.args.size() == 1 ? parseDate(c.args[0]) : std::nullopt;
    if (!date)
        return badArguments(c, QStringLiteral("describe YYYY-MM-DD"));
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
