// rupa-cli holidays and day: what the calendar shows on a day, computed by the
// same occurrence rules from the user's data sets.
#include "cli/cli_commands.h"
#include "cli/cli_data.h"
#include "data/data_set.h"
#include "data/holidays.h"

namespace rupa::cli {

namespace {

constexpr int kFirstHolidayYear = 1955;
constexpr int kLastHolidayYear = 2100;

// The holiday file holds the records of the year shown, as the calendar
// has it before it lays out a month of that year.
DATACLASS* holidaysFor(int year) {
    DATACLASS* file = gSchedules.OneClass(kHolidayDataName);
    if (file)
        RewriteHolidays(*file, year);
    return file;
}

} // namespace

int holidays(Context& c) {
    if (c.args.size() != 1) {
        *c.err << "usage: rupa-cli holidays YEAR\n";
        return 2;
    }
    bool ok = false;
    const int year = c.args[0].toInt(&ok);
    if (!ok)
        return badArgument(c, QStringLiteral("holidays"),
                           shownArgument(c.args[0]) + QStringLiteral(": not a year"));
    // The years the holiday law is known for.
    if (year < kFirstHolidayYear || year > kLastHolidayYear)
        return badArgument(c, QStringLiteral("holidays"),
                           QStringLiteral("year %1\u2013%2").arg(kFirstHolidayYear).arg(kLastHolidayYear));
    if (c.userName.isEmpty())
        loadProgramDefaults(c);
    else if (!loadDataSets(c))
        return 1;
    const DATACLASS* file = holidaysFor(year);
    if (!file) {
        *c.err << "no " << kHolidayDataName << " in the schedule files\n";
        return 1;
    }
    for (QDate d(year, 1, 1); d.isValid() && d.year() == year; d = d.addDays(1)) {
        for (const RecordPtr& r : gSchedules.GetAllYotei(d)) {
            const bool substitute = !r->Container && r->Naiyou == gSchedules.substituteHoliday().Naiyou;
            if ((r->Container == file || substitute) && r->Compare.isEmpty())
                *c.out << d.toString(Qt::ISODate) << '\t' << oneLine(r->Naiyou) << '\n';
        }
    }
    return 0;
}

int day(Context& c) {
    if (c.args.size() != 1) {
        *c.err << "usage: rupa-cli day YYYY-MM-DD\n";
        return 2;
    }
    const auto parsed = parseDay(c, QStringLiteral("day"), c.args[0]);
    if (!parsed)
        return 2;
    const QDate date = *parsed;
    if (!loadDataSets(c))
        return 1;
    holidaysFor(date.year());
    for (const RecordPtr& r : gSchedules.GetAllYotei(date)) {
        const QStringList fields{oneLine(r->Naiyou), r->SetDate,
                                 r->Container ? r->Container->SymbolName : QString(), r->Compare};
        *c.out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return 0;
}

} // namespace rupa::cli
