// rupa-cli memo [--date YYYY-MM-DD]: what the message memo shows on a day,
// composed by the memo's own rules from the user's data, stars as ★.
#include "cli/cli_memo.h"

#include "cli/cli_data.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "memo/fortunes.h"
#include "memo/memo_compose.h"
#include "platform/clock.h"

namespace rupa::cli {

namespace {

// CR LF is handled before a lone CR; the other order would turn each CR LF into two line breaks.
QString lf(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString stars(int count) {
    // The count is clamped to 0..5: 7 gives five ★ and -1 gives an empty string.
    return QString(std::clamp(count, 0, 5), QChar(0x2605));
}

void print(QTextStream& out, const MemoText& m) {
    out << m.dateLine << '\n';
    const MemoFortune& f = m.fortune;
    // Captions 0, 2 and 3 are followed by stars 0, 1 and 2; caption 1 is a free text line with no
    // stars.
    out << f.captions[0] << stars(f.stars[0]) << '\n';
    out << lf(f.captions[1]) << '\n';
    out << f.captions[2] << stars(f.stars[1]) << '\n';
    out << f.captions[3] << stars(f.stars[2]) << '\n';
    for (const MemoDay& day : m.days) {
        if (!day.heading.isEmpty())
            out << lf(day.heading) << '\n';
        if (!day.text.isEmpty())
            out << lf(day.text) << '\n';
    }
    out << lf(m.errands.head) << '\n';
    for (const MemoErrand& e : m.errands.items) {
        // Errands already marked as posted are left out of the list.
        if (!e.posted)
            out << lf(e.caption) << '\n';
    }
    if (!m.errands.foot.isEmpty())
        out << lf(m.errands.foot) << '\n';
}

} // namespace

int memo(Context& c) {
    QDate date = platform::clock().today();
    // --date is accepted only as exactly two arguments with it first; any other non-empty argument
    // list is a usage error.
    const bool withDate = c.args.size() == 2 && c.args[0] == QLatin1String("--date");
    if (!c.args.isEmpty() && !withDate) {
        *c.err << "usage: rupa-cli memo [--date YYYY-MM-DD]\n";
        return 2;
    }
    if (withDate) {
        const auto parsed = parseDay(c, QStringLiteral("memo"), c.args[1]);
        if (!parsed)
            return 2;
        date = *parsed;
    }
    if (!loadDataSets(c))
        return 1;
    // The holiday file is rewritten for the memo's year before the memo is composed.
    if (DATACLASS* holidays = gSchedules.OneClass(kHolidayDataName))
        RewriteHolidays(*holidays, date.year());
    LoadFortunes();
    print(*c.out, composeMemo(date, readMemoSettings(), gFortunes, gSchedules, gErrands, QString()));
    return 0;
}

} // namespace rupa::cli
