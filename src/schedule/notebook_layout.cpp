/*
 * Does the notebook's page arithmetic and cell content without a window. ShowPeriod and TurnPage
 * decide which run of days a page covers. FillDay and FillDayFrom turn one day's records into
 * DayContent, with its header colour, tint, property text and entries in kind order. fitFontSize
 * picks the label size by binary search over half-point steps, using a height callback that the
 * page supplies.
 */
#include "schedule/notebook_layout.h"

#include "app/date_format.h"
#include "app/settings_store.h"
#include "calendar/japanese_texts.h"
#include "calendar/rokuyo_table.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "data/occurrences.h"
#include "data/record_groups.h"

#include <cmath>

namespace rupa {

int MonthLength(const QDate& date) {
    // Each month takes two digits, at positions 2m-2 and 2m-1. February gains one day in every
    // year divisible by 4.
    static const char table[] = "312831303130313130313031";
    const int m = date.month();
    int n = (table[2 * m - 2] - '0') * 10 + (table[2 * m - 1] - '0');
    if (m == 2 && date.year() % 4 == 0)
        ++n;
    return n;
}

namespace {

QDate weekStartOf(const QDate& d, int w) {
    // Steps back to the nearest day on week start w. If weekday0(d) is 3 and w is 1, it goes back
    // 2 days.
    return d.addDays(-((weekday0(d) - w + 7) % 7));
}

} // namespace

PagePlan ShowPeriod(const QDate& refDate, int periodIndex, int weekStart) {
    PagePlan p;
    switch (periodIndex) {
    case PeriodOneWeek:
    case PeriodTwoWeeks:
    case PeriodFourWeeks:
        p.rows = periodIndex == PeriodOneWeek ? 1 : periodIndex == PeriodTwoWeeks ? 2 : 4;
        p.days = 7 * p.rows;
        p.start = weekStartOf(refDate, weekStart);
        return p;
    default: {
        const QDate first(refDate.year(), refDate.month(), 1);
        // h is the number of days shown before the 1st. If the 1st falls on weekday 3 with week
        // start 0, then h = 3, and a 31-day month needs (31+3+6)/7 = 5 rows, or 35 days.
        const int h = (weekday0(first) - weekStart + 7) % 7;
        p.rows = (MonthLength(refDate) + h + 6) / 7;
        p.days = 7 * p.rows;
        p.start = first.addDays(-h);
        return p;
    }
    }
}

QDate TurnPage(const QDate& refDate, int periodIndex, int direction, const QDate& today) {
    if (direction == 0)
        return today;
    if (periodIndex == PeriodMonth) {
        const QDate first(refDate.year(), refDate.month(), 1);
        // Going back lands on the last day of the previous month; going forward lands on the 1st
        // of the next month.
        return direction < 0 ? first.addDays(-1) : first.addMonths(1);
    }
    // Week pages of every length move by seven days.
    return refDate.addDays(direction < 0 ? -7 : 7);
}

namespace {

// The records in cell order, each with its kind: every code is read once, and a full day holds a
// thousand records.
std::vector<std::pair<RecordPtr, int>> orderedWithKinds(const RecordCollection& records) {
    std::vector<int> kinds;
    kinds.reserve(size_t(records.count()));
    for (const RecordPtr& r : records)
        kinds.push_back(SetDateKind(r->SetDate));
    std::vector<std::pair<RecordPtr, int>> out;
    out.reserve(kinds.size());
    // Kinds 1 to 6 come first and 0 last; within a kind, the collection's order is kept. Records
    // of any other kind are left out.
    for (int kind : {1, 2, 3, 4, 5, 6, 0}) {
        size_t i = 0;
        for (const RecordPtr& r : records)
            if (kinds[i++] == kind)
                out.emplace_back(r, kind);
    }
    return out;
}

} // namespace

std::vector<RecordPtr> orderedForCell(const RecordCollection& records) {
    std::vector<RecordPtr> out;
    for (auto& [r, kind] : orderedWithKinds(records))
        out.push_back(std::move(r));
    return out;
}

DayContent FillDay(const QDate& date, const QDate& refDate, const QDate& today, const PageColors& colors) {
    // The holidays of the date's year are brought up to date before its records are read.
    UpdateHolidays(date.year());
    return FillDayFrom(date, refDate, today, colors, gSchedules.GetAllYotei(date));
}

DayContent FillDayFrom(const QDate& date, const QDate& refDate, const QDate& today, const PageColors& colors,
                       const RecordCollection& records) {
    DayContent c;
    c.date = date;
    const int wd = weekday0(date);
    // The weekday's colour index is clamped to 0..7, so it stays inside gColorBase.
    c.headerColor = gColorBase[size_t(std::clamp(gWeekColor[size_t(wd)], 0, 7))];
    c.dayNumber = QString::number(date.day());
    int lm = 0, ld = 0;
    static const QString days = QStringLiteral("日月火水木金土");
    // The lunar month and day written into lm and ld are not used here.
    c.property = QLatin1Char('(') + days[wd] + QStringLiteral(") ") + GetRokuyoText(date, lm, ld);
    // Today's tint takes priority over the other-month tint.
    if (date == today) {
        c.background = colors.todayTint();
        c.windowBackground = false;
    } else if (date.month() != refDate.month()) {
        c.background = colors.otherMonthTint();
        c.windowBackground = false;
    } else {
        c.background = colors.window;
    }
    const std::vector<std::pair<RecordPtr, int>> ordered = orderedWithKinds(records);
    c.entries.reserve(ordered.size());
    for (const auto& [r, kind] : ordered) {
        CellEntry e;
        e.Naiyou = r->Naiyou;
        e.Memo = r->Memo;
        e.SetDate = r->SetDate;
        e.Compare = r->Compare;
        e.Kakutyou = r->Kakutyou;
        e.Syubetu = r->Syubetu;
        e.file = r->Container;
        e.color = std::clamp(int(r->Color), 0, 7);
        // Icon values of 0 or less use built-in pictures: picture 100 for texts that contain the
        // marker string, otherwise the kind's number minus one.
        if (r->Icon <= 0) {
            e.builtIn = true;
            e.icon = r->Naiyou.contains(QStringLiteral("誕生日")) ? 100 : KindNumber(kind) - 1;
        } else {
            e.builtIn = false;
            e.icon = r->Icon - 1;
        }
        e.paleBackground = kakutyouFlag(*r, 4);
        e.background = e.paleBackground ? gColorPale[size_t(e.color)] : c.background;
        // Flag 1 colours the header with the entry's colour; a later entry in kind order overrides
        // an earlier one.
        if (kakutyouFlag(*r, 1))
            c.headerColor = gColorBase[size_t(e.color)];
        c.entries.push_back(std::move(e));
    }
    return c;
}

QString entryLabelText(const CellEntry& e, int pageDays) {
    QString text = e.Naiyou;
    if (pageDays < 15 && !e.Memo.isEmpty())
        text += QStringLiteral("\r\nメモ：") + e.Memo;
    return text;
}

double fitFontSize(const std::function<int(double)>& heightAt, int cellHeight, double minimum) {
    // The sizes 9, 8.5, … down to the first at or below the minimum, which is taken unmeasured.
    const int last = minimum >= 9.0 ? 0 : int(std::ceil((9.0 - minimum) / 0.5));
    const auto size = [](int i) { return 9.0 - 0.5 * i; };
    // A minimum of 9 or more returns 9 without measuring anything.
    if (last == 0 || heightAt(size(0)) <= cellHeight)
        return size(0);
    // A smaller font never makes the entries taller: the first size that fits lies between.
    int fails = 0, fits = last;
    // fails always points to a size that does not fit (index 0 has just failed). fits always
    // points to a size that fits or to the unmeasured last one. The gap halves until they are
    // neighbours.
    while (fits - fails > 1) {
        const int mid = (fails + fits) / 2;
        (heightAt(size(mid)) <= cellHeight ? fits : fails) = mid;
    }
    return size(fits);
}

QString yearLabel(const QDate& date) {
    // A "Gengou" setting of "0", which is also the default, gives the western year.
    const bool plain = dataSetting(QStringLiteral("Gengou"), QStringLiteral("0")) == QLatin1String("0");
    return formatDate(date, plain ? QStringLiteral("yyyy") : QStringLiteral("ggge")) + QStringLiteral("年");
}

QString DayTipText(const QDate& date) {
    return yearLabel(date) + formatDate(date, QStringLiteral("m月d日aaaa")) + QStringLiteral("\r\n") +
           LunarDateText(date);
}

} // namespace rupa
