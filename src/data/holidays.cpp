#include "data/holidays.h"

#include "app/settings_store.h"
#include "app/vb.h"
#include "data/data_set.h"
#include "data/date_code.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace rupa {

namespace {

enum class Rule {
    Fixed,         // month/day every year
    Monday,        // the n-th Monday of the month ("day" holds n)
    SpringEquinox, // March, the day of the year's formula
    AutumnEquinox, // September, the day of the year's formula
    Once,          // one day only: the year of `from`
};

struct HolidayRule {
    const char16_t* name;
    Rule rule;
    int month;
    int day;
    int from; // first day in force, yyyymmdd
    int to;   // last day in force, yyyymmdd
};

constexpr int kLawStart = 19480720; // the national holidays law
constexpr int kForever = 99991231;
constexpr int kSubstitutesFrom = 19730412;      // substitute holidays begin
constexpr int kNextFreeDayFrom = 20070101;      // a substitute may pass over further holidays
constexpr int kCitizensHolidaysFrom = 19851227; // a day between two holidays is a day off

// The law and its changes. A holiday renamed or moved has one row per form;
// the years 2020 and 2021 moved three holidays for the Olympic Games.
constexpr HolidayRule kRules[] = {
    {u"元日", Rule::Fixed, 1, 1, kLawStart, kForever},
    {u"成人の日", Rule::Fixed, 1, 15, kLawStart, 19991231},
    {u"成人の日", Rule::Monday, 1, 2, 20000101, kForever},
    {u"建国記念の日", Rule::Fixed, 2, 11, 19670101, kForever},
    {u"天皇誕生日", Rule::Fixed, 2, 23, 20200101, kForever},
    {u"春分の日", Rule::SpringEquinox, 3, 0, kLawStart, kForever},
    {u"天皇誕生日", Rule::Fixed, 4, 29, kLawStart, 19881231},
    {u"みどりの日", Rule::Fixed, 4, 29, 19890101, 20061231},
    {u"昭和の日", Rule::Fixed, 4, 29, 20070101, kForever},
    {u"憲法記念日", Rule::Fixed, 5, 3, kLawStart, kForever},
    {u"みどりの日", Rule::Fixed, 5, 4, 20070101, kForever},
    {u"こどもの日", Rule::Fixed, 5, 5, kLawStart, kForever},
    {u"海の日", Rule::Fixed, 7, 20, 19960101, 20021231},
    {u"海の日", Rule::Monday, 7, 3, 20030101, 20191231},
    {u"海の日", Rule::Once, 7, 23, 20200723, 20200723},
    {u"海の日", Rule::Once, 7, 22, 20210722, 20210722},
    {u"海の日", Rule::Monday, 7, 3, 20220101, kForever},
    {u"山の日", Rule::Fixed, 8, 11, 20160101, 20191231},
    {u"山の日", Rule::Once, 8, 10, 20200810, 20200810},
    {u"山の日", Rule::Once, 8, 8, 20210808, 20210808},
    {u"山の日", Rule::Fixed, 8, 11, 20220101, kForever},
    {u"敬老の日", Rule::Fixed, 9, 15, 19660101, 20021231},
    {u"敬老の日", Rule::Monday, 9, 3, 20030101, kForever},
    {u"秋分の日", Rule::AutumnEquinox, 9, 0, kLawStart, kForever},
    {u"体育の日", Rule::Fixed, 10, 10, 19660101, 19991231},
    {u"体育の日", Rule::Monday, 10, 2, 20000101, 20191231},
    {u"スポーツの日", Rule::Once, 7, 24, 20200724, 20200724},
    {u"スポーツの日", Rule::Once, 7, 23, 20210723, 20210723},
    {u"スポーツの日", Rule::Monday, 10, 2, 20220101, kForever},
    {u"文化の日", Rule::Fixed, 11, 3, kLawStart, kForever},
    {u"勤労感謝の日", Rule::Fixed, 11, 23, kLawStart, kForever},
    {u"天皇誕生日", Rule::Fixed, 12, 23, 19890101, 20181231},
    // Days off by laws of their own.
    {u"結婚の儀", Rule::Once, 4, 10, 19590410, 19590410},
    {u"大喪の礼", Rule::Once, 2, 24, 19890224, 19890224},
    {u"即位礼正殿の儀", Rule::Once, 11, 12, 19901112, 19901112},
    {u"結婚の儀", Rule::Once, 6, 9, 19930609, 19930609},
    {u"天皇の即位の日", Rule::Once, 5, 1, 20190501, 20190501},
    {u"即位礼正殿の儀", Rule::Once, 10, 22, 20191022, 20191022},
};

int dayNumber(const QDate& date) {
    return date.year() * 10000 + date.month() * 100 + date.day();
}

int springEquinoxDay(int year) {
    return int(std::floor(0.24242 * year - year / 4 + 35.84));
}

int autumnEquinoxDay(int year) {
    return int(std::floor(0.24204 * year - year / 4 + 39.01));
}

QDate nthMonday(int year, int month, int n) {
    const QDate first(year, month, 1);
    const int toMonday = (8 - first.dayOfWeek()) % 7; // Qt: Monday = 1
    return first.addDays(toMonday + 7 * (n - 1));
}

QDate dateOfRule(const HolidayRule& rule, int year) {
    switch (rule.rule) {
    case Rule::Fixed:
        return QDate(year, rule.month, rule.day);
    case Rule::Monday:
        return nthMonday(year, rule.month, rule.day);
    case Rule::SpringEquinox:
        return QDate(year, 3, springEquinoxDay(year));
    case Rule::AutumnEquinox:
        return QDate(year, 9, autumnEquinoxDay(year));
    case Rule::Once:
        return year == rule.from / 10000 ? QDate(year, rule.month, rule.day) : QDate();
    }
    return {};
}

QString codeOfRule(const HolidayRule& rule, const QDate& date) {
    switch (rule.rule) {
    case Rule::Monday:
        return codeYearlyWeekday(rule.month, rule.day, 1);
    case Rule::Once:
        return codeOnce(date.year(), date.month(), date.day());
    default:
        return codeYearly(date.month(), date.day());
    }
}

struct RuleDay {
    const HolidayRule* rule;
    QDate date;
};

// The holidays (not the days off they bring) of the year, in date order.
std::vector<RuleDay> ruleDaysOf(int year) {
    std::vector<RuleDay> days;
    for (const HolidayRule& rule : kRules) {
        const QDate date = dateOfRule(rule, year);
        if (date.isValid() && dayNumber(date) >= rule.from && dayNumber(date) <= rule.to)
            days.push_back({&rule, date});
    }
    std::stable_sort(days.begin(), days.end(),
                     [](const RuleDay& a, const RuleDay& b) { return a.date < b.date; });
    return days;
}

struct YearOff {
    std::vector<RuleDay> holidays;
    QList<QDate> substitutes;
    QList<QDate> citizens;
};

YearOff daysOffOf(int year) {
    YearOff off;
    if (year < kLawStart / 10000 || year > 9999)
        return off; // no national holidays then; no dates after
    off.holidays = ruleDaysOf(year);
    QSet<QDate> holiday;
    for (const RuleDay& h : off.holidays)
        holiday.insert(h.date);
    for (const RuleDay& h : off.holidays) {
        if (h.date.dayOfWeek() != Qt::Sunday || dayNumber(h.date) < kSubstitutesFrom)
            continue;
        QDate next = h.date.addDays(1);
        if (dayNumber(h.date) >= kNextFreeDayFrom) {
            while (holiday.contains(next))
                next = next.addDays(1);
        } else if (holiday.contains(next)) {
            continue; // only the very next day could be given
        }
        off.substitutes << next;
    }
    for (QDate d(year, 1, 2); d.year() == year; d = d.addDays(1)) {
        if (dayNumber(d) < kCitizensHolidaysFrom || holiday.contains(d) || off.substitutes.contains(d))
            continue;
        if (!holiday.contains(d.addDays(-1)) || !holiday.contains(d.addDays(1)))
            continue;
        // Until 2006 a Sunday stayed a Sunday.
        if (dayNumber(d) < kNextFreeDayFrom && d.dayOfWeek() == Qt::Sunday)
            continue;
        off.citizens << d;
    }
    return off;
}

// The names the holiday file's records are rewritten under. The four the
// file has always been rewritten for come first, in their old order.
const QStringList& managedNames() {
    static const QStringList names = [] {
        QStringList n{QStringLiteral("秋分の日"), QStringLiteral("春分の日"), QStringLiteral("成人の日"),
                      QStringLiteral("体育の日")};
        for (const HolidayRule& rule : kRules) {
            const QString name = QString::fromUtf16(rule.name);
            if (!n.contains(name))
                n << name;
        }
        n << kCitizensHolidayName;
        return n;
    }();
    return names;
}

} // namespace

QList<JapaneseHoliday> JapaneseHolidays(int year) {
    const YearOff off = daysOffOf(year);
    QList<JapaneseHoliday> days;
    for (const RuleDay& h : off.holidays)
        days.append({h.date, QString::fromUtf16(h.rule->name), JapaneseHoliday::National});
    for (const QDate& d : off.substitutes)
        days.append({d, kSubstituteHolidayName, JapaneseHoliday::Substitute});
    for (const QDate& d : off.citizens)
        days.append({d, kCitizensHolidayName, JapaneseHoliday::Citizens});
    std::stable_sort(days.begin(), days.end(),
                     [](const JapaneseHoliday& a, const JapaneseHoliday& b) { return a.date < b.date; });
    return days;
}

QList<HolidayRecord> HolidayRecordsOfYear(int year) {
    const YearOff off = daysOffOf(year);
    std::vector<std::pair<QDate, HolidayRecord>> records;
    for (const RuleDay& h : off.holidays) {
        // Holidays before substitutes existed stay red but never move. The
        // occurrence rules pass a substitute over further red days, which
        // the law allowed only from 2007; no Sunday holiday between 1973 and
        // 2006 was followed by another holiday, so "11" gives the law's days.
        const bool moves = dayNumber(h.date) >= kSubstitutesFrom;
        records.push_back({h.date,
                           {QString::fromUtf16(h.rule->name), codeOfRule(*h.rule, h.date),
                            moves ? QStringLiteral("11") : QStringLiteral("10")}});
    }
    // A day between two holidays is a day off, not a holiday: it never moves.
    for (const QDate& d : off.citizens)
        records.push_back(
            {d, {kCitizensHolidayName, codeOnce(d.year(), d.month(), d.day()), QStringLiteral("10")}});
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HolidayRecord> list;
    for (auto& r : records)
        list << r.second;
    return list;
}

QList<HolidayRecord> ShippedHolidayRecords() {
    std::vector<const HolidayRule*> rules;
    for (const HolidayRule& rule : kRules) {
        if (rule.to == kForever && (rule.rule == Rule::Fixed || rule.rule == Rule::Monday))
            rules.push_back(&rule);
    }
    // Calendar order: a Monday rule sorts by the first day its week can start.
    auto firstDay = [](const HolidayRule* r) {
        return r->month * 100 + (r->rule == Rule::Monday ? (r->day - 1) * 7 + 1 : r->day);
    };
    std::stable_sort(rules.begin(), rules.end(),
                     [&](const HolidayRule* a, const HolidayRule* b) { return firstDay(a) < firstDay(b); });
    QList<HolidayRecord> list;
    for (const HolidayRule* r : rules) {
        const QString code =
            r->rule == Rule::Monday ? codeYearlyWeekday(r->month, r->day, 1) : codeYearly(r->month, r->day);
        list << HolidayRecord{QString::fromUtf16(r->name), code, QStringLiteral("11")};
    }
    return list;
}

RecordPtr MakeHolidayRecord(const HolidayRecord& holiday) {
    auto record = std::make_shared<OneData>();
    // A kind ending in "休日" files the record among the day's holidays.
    record->Syubetu = kCitizensHolidayName;
    record->Naiyou = holiday.name;
    record->SetDate = holiday.code;
    record->Kikan = 3;
    record->Color = 1;
    record->Kakutyou = holiday.kakutyou;
    return record;
}

void RewriteHolidays(DATACLASS& file, int year) {
    const QList<HolidayRecord> wanted = HolidayRecordsOfYear(year);
    // On backup data every write is refused with a message; one is enough.
    bool refused = false;
    auto write = [&](const QString& code, const RecordCollection& records) {
        if (refused)
            return;
        file.SetData(code, records);
        refused = file.NowMode == QLatin1String("BackUp");
    };
    auto lastNamed = [&](const QString& name) {
        RecordPtr last;
        for (const RecordPtr& r : file.ColData) {
            if (r->Naiyou == name)
                last = r;
        }
        return last;
    };
    for (const QString& name : managedNames()) {
        // The record keeps what the file gave it (its kind, icon, mark, memo).
        const RecordPtr found = lastNamed(name);
        const OneData base = found ? *found : *MakeHolidayRecord({});
        // Remove the name's records, the last one first; earlier years may
        // have left it more than one.
        for (RecordPtr r = found; r && !refused; r = lastNamed(name)) {
            const qsizetype before = file.ColData.count();
            write(r->SetDate, RecordCollection());
            if (file.ColData.count() == before)
                break;
        }
        for (const HolidayRecord& h : wanted) {
            if (h.name != name)
                continue;
            auto record = std::make_shared<OneData>(base);
            record->Naiyou = h.name;
            record->SetDate = h.code;
            record->Kikan = 3;
            record->Color = 1;
            record->Kakutyou = h.kakutyou;
            record->Compare.clear();
            RecordCollection one;
            one.add(record, h.code);
            write(h.code, one);
        }
    }
}

void UpdateHolidays(int year) {
    if (ValInt(dataSetting(QStringLiteral("OldYear"), QStringLiteral("4"))) == year)
        return;
    DATACLASS* file = gSchedules.OneClass(kHolidayDataName);
    if (!file)
        return;
    RewriteHolidays(*file, year);
    saveDataSetting(QStringLiteral("OldYear"), QString::number(year));
}

} // namespace rupa
