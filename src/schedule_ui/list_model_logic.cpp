/*
 * Turns the data set into the rows the list window shows and back into an editor position.
 * buildShownList filters records by file and kind into copies and gives each a Compare key of its
 * date text, ':' and its pick-up index. It then sorts them by date through sortShown. searchShown
 * reorders those rows, and cellText and rowDateText render them; rowDateText relies on the ':'
 * that buildShownList put in Compare. editDayFor and editRowFor read a record's code to find the
 * day and group row the editor should open on.
 */
#include "schedule_ui/list_model_logic.h"

#include "data/data_set.h"
#include "data/date_code.h"
#include "data/kikan.h"
#include "data/record_groups.h"
#include "data/record_ops.h"

#include <QRegularExpression>
#include <algorithm>

namespace rupa {

namespace {

// The numbers of a code after its "Sch"/"Tei", without its group suffix.
std::vector<int> codeNumbers(const QString& setDate) {
    // BaseSetDate removes the group suffix and mid(3) drops the three-letter prefix, so a body
    // "2000/10/5" splits into {2000, 10, 5}. A part that is not a number becomes 0.
    const QString body = BaseSetDate(setDate).mid(3);
    std::vector<int> out;
    static const QRegularExpression sep(QStringLiteral("[/:]"));
    for (const QString& part : body.split(sep))
        out.push_back(part.trimmed().toInt());
    return out;
}

QString pad(int n, int width) {
    // Pads on the left and never truncates: pad(5, 3) is "  5", while pad(2000, 3) stays "2000".
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

QString weekdayName(int w) {
    // Wraps any integer into 0..6 before the lookup, so -1 gives index 6 (土曜日) and 9 gives index 2
    // (火曜日).
    return weekdayLongNames().value(((w % 7) + 7) % 7);
}

int number(const std::vector<int>& v, size_t i) {
    // A code with fewer numbers than expected reads the missing ones as 0, so malformed codes
    // still produce text instead of indexing out of range.
    return i < v.size() ? v[i] : 0;
}

} // namespace

const QStringList& listKindItems() {
    static const QStringList items = {
        QStringLiteral("全部"),
        QStringLiteral("○年○月○日の予定"),
        QStringLiteral("毎年○月○日の予定"),
        QStringLiteral("毎年○月第○ ○曜日の予定"),
        QStringLiteral("毎月○日の予定"),
        QStringLiteral("毎月第○ ○曜日の予定"),
        QStringLiteral("隔週○曜日の予定"),
        QStringLiteral("毎週○曜日の予定"),
    };
    return items;
}

const QStringList& listPeriodTexts() {
    static const QStringList texts = {
        QStringLiteral("伝言メモには出さない"),
        QStringLiteral("当日"),
        QStringLiteral("前の日"),
        QStringLiteral("２日前"),
        QStringLiteral("３日前"),
        QStringLiteral("４日前"),
        QStringLiteral("５日前"),
        QStringLiteral("６日前"),
        QStringLiteral("一週間前"),
        QStringLiteral("二週間前"),
        QStringLiteral("三週間前"),
        QStringLiteral("四週間前"),
        QStringLiteral("10日前"),
        QStringLiteral("20日前"),
        QStringLiteral("30日前"),
    };
    return texts;
}

const QStringList& weekdayLongNames() {
    static const QStringList names = {QStringLiteral("日曜日"), QStringLiteral("月曜日"),
                                      QStringLiteral("火曜日"), QStringLiteral("水曜日"),
                                      QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                                      QStringLiteral("土曜日")};
    return names;
}

const QStringList& columnNames() {
    static const QStringList names = {QStringLiteral("日付"), QStringLiteral("印"), QStringLiteral("色"),
                                      QStringLiteral("期間"), QStringLiteral("内容")};
    return names;
}

// Counts are right-justified so texts of one kind line up and compare as strings in a fixed
// layout. None of these texts contains ':', which rowDateText depends on.
QString listDateText(const QString& setDate) {
    const std::vector<int> n = codeNumbers(setDate);
    switch (SetDateKind(setDate)) {
    case KindOnce:
        return pad(number(n, 0), 4) + QStringLiteral("年") + pad(number(n, 1), 3) + QStringLiteral("月") +
               pad(number(n, 2), 3) + QStringLiteral("日");
    case KindYearly:
        return pad(number(n, 0), 2) + QStringLiteral("月") + pad(number(n, 1), 3) + QStringLiteral("日");
    case KindYearlyWeekday:
        return pad(number(n, 0), 3) + QStringLiteral("月第") + pad(number(n, 2), 2) +
               weekdayName(number(n, 3));
    case KindMonthly:
        return QStringLiteral("毎月    ") + pad(number(n, 1), 3) + QStringLiteral("日");
    case KindMonthlyWeekday:
        return QStringLiteral("毎月第") + pad(number(n, 0), 1) + weekdayName(number(n, 1));
    case KindBiweekly: {
        // The second number carries both the A/B week, through its tens digit, and the weekday,
        // through its last digit: 23 gives "隔週 B " plus weekdayName(3), 水曜日, and 5 gives "隔週 A "
        // plus 金曜日.
        const int v = number(n, 1);
        return (v >= 20 ? QStringLiteral("隔週 B ") : QStringLiteral("隔週 A ")) + weekdayName(v % 10);
    }
    default:
        // Every kind not listed above, weekly included, is shown as weekly.
        return QStringLiteral("毎週   ") + weekdayName(number(n, 1));
    }
}

ShownList buildShownList(const ALLDATACLASS& set, int fileItem, int kindItem) {
    ShownList list;
    const int files = int(set.colAllData.size());
    QString name;
    // Copies each record so that writing Compare and reordering rows never touches the data set.
    // Kind item k keeps only records of kind k − 1.
    auto take = [&](const DATACLASS& file) {
        for (const RecordPtr& r : file.ColData) {
            if (kindItem >= 1 && SetDateKind(r->SetDate) != kindItem - 1)
                continue;
            list.rows.push_back(CopyRecord(*r));
        }
    };
    // Any fileItem at or past the file count means every file. A negative fileItem adds no rows
    // and leaves the name empty, so the status then starts with the kind text or the count.
    if (fileItem >= files) {
        name = QStringLiteral("全部");
        for (const auto& f : set.colAllData)
            take(*f);
    } else if (fileItem >= 0) {
        name = set.colAllData[size_t(fileItem)]->SymbolName;
        take(*set.colAllData[size_t(fileItem)]);
    }
    list.status = name;
    if (kindItem >= 1)
        list.status += QLatin1Char(' ') + listKindItems().value(kindItem);
    list.status += QStringLiteral(" はただいま") + QString::number(list.rows.size()) +
                   QStringLiteral("件承っております。");
    // The 5-wide pick-up index after ':' makes every Compare unique and keeps equal date texts in
    // pick-up order, e.g. " 5月 15日:    3".
    int i = 0;
    for (const RecordPtr& r : list.rows)
        r->Compare = listDateText(r->SetDate) + QLatin1Char(':') + pad(i++, 5);
    // Rows are always handed back sorted by the date column.
    sortShown(list, 0);
    return list;
}

void sortShown(ShownList& list, int column) {
    list.sortColumn = column;
    // Rows with equal column values fall back to SetDate, and std::stable_sort keeps their current
    // order when SetDate is equal too.
    auto tie = [](const RecordPtr& a, const RecordPtr& b) { return a->SetDate < b->SetDate; };
    auto less = [&](const RecordPtr& a, const RecordPtr& b) {
        switch (column) {
        case ColMark:
            return a->Mark != b->Mark ? a->Mark < b->Mark : tie(a, b);
        case ColColor:
            return a->Color != b->Color ? a->Color < b->Color : tie(a, b);
        case ColKikan:
            return a->Kikan != b->Kikan ? a->Kikan < b->Kikan : tie(a, b);
        case ColNaiyou:
            return a->Naiyou != b->Naiyou ? a->Naiyou < b->Naiyou : tie(a, b);
        default:
            return a->Compare != b->Compare ? a->Compare < b->Compare : tie(a, b);
        }
    };
    std::stable_sort(list.rows.begin(), list.rows.end(), less);
}

QString sortHeader(int column, bool sorted, bool wideEnough) {
    const QString name = columnNames().value(column);
    if (!sorted)
        return name;
    return wideEnough ? QStringLiteral("  △") + name : QStringLiteral("△");
}

int searchShown(ShownList& list, const QString& text) {
    std::vector<RecordPtr> found, rest;
    // Matching ignores letter case. An empty search text is contained in every Naiyou, so then all
    // rows count as found and their order is reversed.
    for (const RecordPtr& r : list.rows)
        (r->Naiyou.contains(text, Qt::CaseInsensitive) ? found : rest).push_back(r);
    // Each found row goes ahead of those found before it.
    std::reverse(found.begin(), found.end());
    const int count = int(found.size());
    found.insert(found.end(), rest.begin(), rest.end());
    list.rows = std::move(found);
    list.status = count == 0
                      ? QStringLiteral(" 見付かりませんでした。")
                      : QLatin1Char(' ') + QString::number(count) + QStringLiteral("件見付かりました。");
    return count;
}

QString rowDateText(const OneData& row) {
    // The first ':' is the one buildShownList added, because date texts contain none. A Compare
    // without ':' is returned whole.
    const qsizetype colon = row.Compare.indexOf(QLatin1Char(':'));
    return colon < 0 ? row.Compare : row.Compare.left(colon);
}

QString cellText(const OneData& row, int column, const QStringList& colorNames) {
    switch (column) {
    case ColDate:
        return rowDateText(row);
    case ColMark:
        return row.Mark;
    case ColColor:
        // QStringList::value gives an empty text for a colour number outside the names given.
        return colorNames.value(row.Color);
    case ColKikan:
        return listPeriodTexts().value(kikanPosition(row.Kikan));
    default:
        return row.Naiyou;
    }
}

QDate editDayFor(const QString& setDate, const QDate& today) {
    const int kind = SetDateKind(setDate);
    const QString base = BaseSetDate(setDate);
    const std::vector<int> n = codeNumbers(setDate);
    // Walks forward one day at a time, up to 62 days from d, to the first day whose code of this
    // kind equals the record's base code. If no day in that run matches, it falls back to today.
    auto firstMatch = [&](QDate d) {
        for (int i = 0; i < 62; ++i, d = d.addDays(1))
            if (MakeSetDate(kind, d).code == base)
                return d;
        return today;
    };
    switch (kind) {
    case KindOnce: {
        const QDate d(number(n, 0), number(n, 1), number(n, 2));
        return d.isValid() ? d : today;
    }
    case KindYearly: {
        // Yearly dates use this year. A day that does not exist this year, such as 29 February
        // outside a leap year, opens on today instead.
        const QDate d(today.year(), number(n, 0), number(n, 1));
        return d.isValid() ? d : today;
    }
    case KindYearlyWeekday:
        // The month is clamped to 1..12, so a bad month still starts the search at the 1st of a
        // real month of this year.
        return QDate(today.year(), std::clamp(number(n, 0), 1, 12), 1).isValid()
                   ? firstMatch(QDate(today.year(), std::clamp(number(n, 0), 1, 12), 1))
                   : today;
    case KindMonthly: {
        // Uses the current month, so day 31 in a 30-day month is invalid and the editor opens on
        // today.
        const QDate d(today.year(), today.month(), number(n, 1));
        return d.isValid() ? d : today;
    }
    default:
        return firstMatch(QDate(today.year(), today.month(), 1));
    }
}

int editRowFor(const QString& setDate) {
    const QString base = BaseSetDate(setDate);
    // When BaseSetDate removed nothing, the code has no group suffix and the row is 0. Otherwise
    // the row is the number after the last ':', e.g. a suffix ":2" gives row 2.
    if (base.size() == setDate.size())
        return 0;
    return setDate.mid(setDate.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toInt();
}

} // namespace rupa
