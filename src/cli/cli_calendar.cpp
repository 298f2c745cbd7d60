/*
 * Implements the lunar and describe commands. lunar checks one or two days, loads the rokuyo table
 * and prints one tab-separated line per day from FROM to TO inclusive. Consecutive days with no
 * known lunar date are gathered into a run, and each run is reported once on standard error when a
 * known day ends it or the range ends. describe loads the user's data sets, rewrites the holiday
 * file for the day's year, loads the rokuyo table and prints the day's description with CR LF
 * turned into LF. Bad arguments give exit code 2, data that cannot be loaded gives 1, and success
 * gives 0.
 */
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

// Every usage failure returns 2, the same code as badArgument.
int usage(Context& c, const QString& text) {
    *c.err << "usage: rupa-cli " << text << '\n';
    return 2;
}

// Days without a known lunar date, told once per run of such days.
void reportUnknownLunarDays(Context& c, const QDate& from, const QDate& to) {
    *c.err << "lunar: " << from.toString(Qt::ISODate);
    if (to != from)
        *c.err << " to " << to.toString(Qt::ISODate);
    *c.err << ": no lunar date known (rokuyou.dat does not reach these days); month and day left empty\n";
}

} // namespace

int lunar(Context& c) {
    if (c.args.isEmpty() || c.args.size() > 2)
        return usage(c, QStringLiteral("lunar FROM [TO]   (dates as YYYY-MM-DD)"));
    const auto from = parseDay(c, QStringLiteral("lunar"), c.args[0]);
    if (!from)
        return 2;
    // With no TO the range is the single day FROM.
    const auto to = c.args.size() > 1 ? parseDay(c, QStringLiteral("lunar"), c.args[1]) : from;
    if (!to)
        return 2;
    if (*to < *from)
        return badArgument(c, QStringLiteral("lunar"), QStringLiteral("the range runs backwards"));
    // The table is loaded only after every argument has passed, so bad input fails without
    // touching it.
    LoadRokuyoTable();
    // Where neither the table nor the computation knows a lunar date the
    // fields stay empty: a month 0 day 0 would read as a date.
    std::optional<QDate> unknownFrom;
    for (QDate day = *from; day <= *to; day = day.addDays(1)) {
        int month = 0;
        int lunarDay = 0;
        // month and lunarDay are filled through the reference parameters; a lunarDay left at 0 is
        // treated as unknown.
        const QString name = GetRokuyoText(day, month, lunarDay);
        *c.out << day.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << name << '\t';
        if (lunarDay > 0) {
            *c.out << (month > 50 ? month - 50 : month) << '\t' << lunarDay << '\t' << (month > 50 ? 1 : 0);
            // A known day closes any open run of unknown days, which is reported up to the day
            // before this one.
            if (unknownFrom)
                reportUnknownLunarDays(c, *unknownFrom, day.addDays(-1));
            unknownFrom.reset();
        } else {
            *c.out << "\t\t";
            if (!unknownFrom)
                unknownFrom = day;
        }
        *c.out << '\n';
    }
    // A run still open after the loop reaches all the way to TO.
    if (unknownFrom)
        reportUnknownLunarDays(c, *unknownFrom, *to);
    return 0;
}

int describe(Context& c) {
    if (c.args.size() != 1)
        return usage(c, QStringLiteral("describe YYYY-MM-DD"));
    // The date is checked before the data sets are loaded, so a bad date exits with 2 and reads no
    // user data.
    const auto date = parseDay(c, QStringLiteral("describe"), c.args[0]);
    if (!date)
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
