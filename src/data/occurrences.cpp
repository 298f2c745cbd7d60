#include "data/occurrences.h"

#include "app/colors.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/occurrence_cache.h"
#include "data/record_ops.h"

#include <algorithm>

namespace rupa {

std::array<QString, 7> codesOfDate(const QDate& date) {
    const int m = date.month();
    const int d = date.day();
    const int w = weekday0(date);
    const int k = weekOfMonth(d);
    return {codeYearly(m, d),
            codeYearlyWeekday(m, k, w),
            codeMonthlyWeekday(k, w),
            codeMonthly(d),
            codeBiweekly(w, isAWeek(date)),
            codeWeekly(w),
            codeOnce(date.year(), m, d)};
}

bool kakutyouFlag(const OneData& record, int position) {
    return position >= 1 && position <= record.Kakutyou.size() &&
           record.Kakutyou.at(position - 1) == QLatin1Char('1');
}

bool isRedRecord(const OneData& record) {
    return kakutyouFlag(record, 1) && record.Color == 1;
}

bool isHolidayMover(const OneData& record) {
    return kakutyouFlag(record, 2);
}

bool isScheduleMover(const OneData& record) {
    return kakutyouFlag(record, 3);
}

bool substituteForRedWeekdays() {
    return ValInt(dataSetting(QStringLiteral("Furikae"), QStringLiteral("1"))) != 0;
}

RecordCollection DATACLASS::GetYotei(const QDate& date) const {
    RecordCollection found;
    if (date.isValid())
        collectGroup(codeOnce(date.year(), date.month(), date.day()), found);
    return found;
}

RecordCollection DATACLASS::GetAllYotei(const QDate& date) const {
    RecordCollection found;
    if (!date.isValid())
        return found;
    for (const QString& code : codesOfDate(date))
        collectGroup(code, found);
    return found;
}

namespace {

// The inputs of the red-day rules besides the records.
struct RedDayRules {
    std::array<int, 7> weekColors{};
    bool furikae = true;
};

// A day's records and colour, before the days around it are considered.
OccurrenceDay gatherDay(const ALLDATACLASS& set, const QDate& date, const RedDayRules& rules) {
    OccurrenceDay day;
    day.date = date;
    day.weekColor = rules.weekColors[size_t(weekday0(date))];
    const std::array<QString, 7> codes = codesOfDate(date);
    for (const auto& file : set.colAllData) {
        for (const QString& code : codes)
            file->ColData.appendGroup(code, day.own);
    }
    day.redSelf = day.weekColor == 1 || std::any_of(day.own.begin(), day.own.end(),
                                                    [](const RecordPtr& r) { return isRedRecord(*r); });
    return day;
}

// Holiday movers counted against a day: the first one collides only with a
// red weekday (when substitutes are given for those), every further one with
// the holidays before it.
int collisions(const OccurrenceDay& day, bool furikae, bool redOnly) {
    int k = furikae && day.weekColor == 1 ? 1 : 0;
    int hits = 0;
    for (const RecordPtr& r : day.own) {
        if (!isHolidayMover(*r) || (redOnly && r->Color != 1))
            continue;
        if (k >= 1)
            ++hits;
        ++k;
    }
    return hits;
}

// Completes `day` (records and colour known) from the finished day before it.
void advance(const OccurrenceDay& before, OccurrenceDay& day, bool furikae) {
    // A red holiday mover of the day before that collided there reaches this day. That only
    // keeps the run of red days going; the day is a substitute holiday when a red day before it
    // still owes one (red-coloured movers on a day that is not red themselves owe nothing).
    const bool reached = !day.redSelf && collisions(before, furikae, true) > 0;
    day.substitute = !day.redSelf && before.owed > 0;
    day.breaksChain = !day.redSelf && !before.redSelf && !reached;
    day.span = before.breaksChain ? 1 : before.span + 1;
    day.owed = 0;
    day.moved.clear();
    if (!day.redSelf && !day.substitute)
        return;
    for (const RecordPtr& r : day.own) {
        if (isScheduleMover(*r))
            day.moved.push_back({r, day.date});
    }
    day.moved.insert(day.moved.end(), before.moved.begin(), before.moved.end());
    // A substitute holiday pays what was owed; a red day passes it on.
    if (!day.substitute)
        day.owed = (collisions(day, furikae, false) > 0 ? 1 : 0) + before.owed;
}

// The day before `date` and the day itself, computed from scratch: the days
// before are followed back to the last day nothing carries past.
std::pair<OccurrenceDay, OccurrenceDay> freshDays(const ALLDATACLASS& set, const QDate& date,
                                                  const RedDayRules& rules) {
    std::vector<OccurrenceDay> back; // back[i] is the day i + 1 days before `date`
    auto dayBack = [&](size_t i) -> OccurrenceDay& {
        while (back.size() <= i)
            back.push_back(gatherDay(set, date.addDays(-qint64(back.size()) - 1), rules));
        return back[i];
    };
    size_t anchor = kLongestRedChain - 1;
    for (size_t i = 0; i + 1 < size_t(kLongestRedChain); ++i) {
        dayBack(i + 1); // gathers day i too; references are taken after the vector has grown
        const OccurrenceDay& e = back[i];
        const OccurrenceDay& before = back[i + 1];
        if (!e.redSelf && !before.redSelf && collisions(before, rules.furikae, true) == 0) {
            anchor = i;
            break;
        }
    }
    OccurrenceDay state = std::move(dayBack(anchor));
    state.breaksChain = true; // nothing before it is looked at
    for (size_t i = anchor; i-- > 0;) {
        OccurrenceDay next = std::move(back[i]);
        advance(state, next, rules.furikae);
        state = std::move(next);
    }
    OccurrenceDay day = gatherDay(set, date, rules);
    advance(state, day, rules.furikae);
    return {std::move(state), std::move(day)};
}

std::vector<std::pair<const void*, quint64>> fileRevisions(const ALLDATACLASS& set) {
    std::vector<std::pair<const void*, quint64>> files;
    files.reserve(set.colAllData.size());
    for (const auto& file : set.colAllData)
        files.emplace_back(file.get(), file->ColData.revision());
    return files;
}

} // namespace

RecordCollection ALLDATACLASS::GetAllYotei(const QDate& date) {
    RecordCollection result;
    if (!date.isValid())
        return result;
    RedDayRules rules;
    std::copy(gWeekColor.begin(), gWeekColor.end(), rules.weekColors.begin());
    rules.furikae = substituteForRedWeekdays();
    auto files = fileRevisions(*this);

    OccurrenceCache& c = *cache_;
    const bool same =
        c.valid && c.files == files && c.weekColors == rules.weekColors && c.furikae == rules.furikae;
    if (same && c.day.date == date) {
        // Asked again: the remembered days stand.
    } else if (same && c.day.date == date.addDays(-1) &&
               (c.day.breaksChain || c.day.span < kLongestRedChain)) {
        OccurrenceDay day = gatherDay(*this, date, rules);
        advance(c.day, day, rules.furikae);
        c.previous = std::move(c.day);
        c.day = std::move(day);
    } else {
        auto [previous, day] = freshDays(*this, date, rules);
        c.previous = std::move(previous);
        c.day = std::move(day);
        c.files = std::move(files);
        c.weekColors = rules.weekColors;
        c.furikae = rules.furikae;
        c.valid = true;
    }

    const OccurrenceDay& day = c.day;
    for (const RecordPtr& r : day.own)
        r->Compare.clear();
    const bool ordinary = !day.redSelf && !day.substitute;
    if (ordinary) {
        // Schedules moved off the red days before, the latest day's first.
        for (const MovedRecord& m : c.previous.moved) {
            RecordPtr shown = CopyRecord(*m.record);
            shown->Compare = QString(qsizetype(m.from.daysTo(date)), QLatin1Char('1'));
            result.add(shown);
        }
    }
    for (const RecordPtr& r : day.own) {
        if (ordinary || !isScheduleMover(*r))
            result.add(r);
    }
    if (day.substitute) {
        RecordPtr holiday = CopyRecord(substituteHoliday_);
        holiday->Compare.clear();
        result.add(holiday);
    }
    return result;
}

} // namespace rupa
