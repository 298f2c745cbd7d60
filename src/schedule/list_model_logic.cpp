/*
 * Turns a schedule set into list rows without copying records. buildShownList filters by file and
 * kind, gives each distinct date key one shared text, and ranks those texts once. sortShown then
 * orders the rows by those ranks and positions, or by a record field, and searchShown moves
 * matches to the top. ShownRows::operator[] makes a row's copy with its Compare key only when
 * asked. editDayFor and editRowFor map a record's code back to a day and a group row for the
 * editor.
 */
#include "schedule/list_model_logic.h"

#include "data/data_set.h"
#include "data/date_code.h"
#include "data/kikan.h"
#include "data/record_groups.h"
#include "data/record_ops.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <numeric>

namespace rupa {

namespace {

// What a code's date text depends on: the code's kind and the first four numbers after its
// "Sch"/"Tei", without its group suffix. Many records share one.
struct DateTextKey {
    int kind = 0;
    std::array<int, 4> n{};
    bool operator==(const DateTextKey&) const = default;
};

// Lets DateTextKey serve as a QHash key, mixing all five fields that operator== compares.
size_t qHash(const DateTextKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.kind, k.n[0], k.n[1], k.n[2], k.n[3]);
}

// Reads at most four numbers after the three prefix letters. The loop also stops at the body's
// end, so the last number counts: a body of 2000/10/ 5 gives {2000, 10, 5, 0}, and text that is no
// number gives 0.
DateTextKey dateTextKey(const QString& setDate) {
    DateTextKey key;
    key.kind = SetDateKind(setDate);
    const QString base = BaseSetDate(setDate);
    // The numbers between "/" and ":", each read without its blanks (0 when it is no number).
    const QStringView body = QStringView(base).mid(3);
    size_t i = 0;
    qsizetype from = 0;
    for (qsizetype p = 0; p <= body.size() && i < key.n.size(); ++p) {
        if (p == body.size() || body[p] == QLatin1Char('/') || body[p] == QLatin1Char(':')) {
            key.n[i++] = body.mid(from, p - from).trimmed().toInt();
            from = p + 1;
        }
    }
    return key;
}

// rightJustified does not cut, so pad(123456, 5) stays "123456".
QString pad(int n, int width) {
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

// The double modulo maps any integer to 0..6, so -1 gives 土曜日 and 8 gives 月曜日.
QString weekdayName(int w) {
    return weekdayLongNames().value(((w % 7) + 7) % 7);
}

// Each kind reads its own numbers: the yearly weekday form uses n[0], n[2] and n[3], and the
// monthly weekday form uses n[0] and n[1]. Any unlisted kind falls through to the weekly text.
QString dateTextOf(const DateTextKey& key) {
    const std::array<int, 4>& n = key.n;
    switch (key.kind) {
    case KindOnce:
        return pad(n[0], 4) + QStringLiteral("年") + pad(n[1], 3) + QStringLiteral("月") + pad(n[2], 3) +
               QStringLiteral("日");
    case KindYearly:
        return pad(n[0], 2) + QStringLiteral("月") + pad(n[1], 3) + QStringLiteral("日");
    case KindYearlyWeekday:
        return pad(n[0], 3) + QStringLiteral("月第") + pad(n[2], 2) + weekdayName(n[3]);
    case KindMonthly:
        return QStringLiteral("毎月    ") + pad(n[1], 3) + QStringLiteral("日");
    case KindMonthlyWeekday:
        return QStringLiteral("毎月第") + pad(n[0], 1) + weekdayName(n[1]);
    case KindBiweekly:
        // A second number of 20 or more is week B, and its last digit is the weekday: 23 gives 隔週
        // B 水曜日.
        return (n[1] >= 20 ? QStringLiteral("隔週 B ") : QStringLiteral("隔週 A ")) + weekdayName(n[1] % 10);
    default:
        return QStringLiteral("毎週   ") + weekdayName(n[1]);
    }
}

// The order of two rows' positions as their right-aligned texts compare: by number while
// they fit the five characters.
bool positionBefore(int a, int b) {
    if (a < 100000 && b < 100000)
        return a < b;
    return pad(a, 5) < pad(b, 5);
}

} // namespace

// Builds the copy once and caches it in the mutable field, so later calls return the same pointer.
const RecordPtr& ShownRows::operator[](size_t i) const {
    const Row& row = rows_[i];
    if (!row.copy) {
        row.copy = CopyRecord(*row.source);
        row.copy->Compare = texts_[size_t(row.text)] + QLatin1Char(':') + pad(row.position, 5);
    }
    return row.copy;
}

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

QString listDateText(const QString& setDate) {
    return dateTextOf(dateTextKey(setDate));
}

// A negative fileItem leaves the name empty and takes no rows, while the set's file count or more
// takes every file. Each row's position is its order of arrival, counted across files.
ShownList buildShownList(const ALLDATACLASS& set, int fileItem, int kindItem) {
    ShownList list;
    ShownRows& rows = list.rows;
    const int files = int(set.colAllData.size());
    QHash<DateTextKey, int> textOfKey;
    auto take = [&](const DATACLASS& file) {
        rows.rows_.reserve(rows.rows_.size() + size_t(file.ColData.count()));
        for (const RecordPtr& r : file.ColData) {
            const DateTextKey key = dateTextKey(r->SetDate);
            if (kindItem >= 1 && key.kind != kindItem - 1)
                continue;
            // Records with equal keys share one text, so dateTextOf runs once per distinct key.
            auto text = textOfKey.constFind(key);
            if (text == textOfKey.constEnd()) {
                text = textOfKey.insert(key, int(rows.texts_.size()));
                rows.texts_.push_back(dateTextOf(key));
            }
            rows.rows_.push_back({r, int(rows.rows_.size()), *text, nullptr});
        }
    };
    QString name;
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
    list.status +=
        QStringLiteral(" はただいま") + QString::number(rows.size()) + QStringLiteral("件承っております。");
    // The date column's keys are the date text, ":" and the position: as date texts hold no
    // ":", two keys of different texts compare as their texts followed by ":" do.
    std::vector<int> byText(rows.texts_.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::vector<QString> keyed;
    keyed.reserve(rows.texts_.size());
    for (const QString& t : rows.texts_)
        keyed.push_back(t + QLatin1Char(':'));
    std::sort(byText.begin(), byText.end(),
              [&](int a, int b) { return keyed[size_t(a)] < keyed[size_t(b)]; });
    // textRanks_ maps a text's index to its sorted place, so the date sort compares two ints
    // instead of strings: ranks {2, 0, 1} mean text 1 sorts first.
    rows.textRanks_.assign(rows.texts_.size(), 0);
    for (size_t rank = 0; rank < byText.size(); ++rank)
        rows.textRanks_[size_t(byText[rank])] = int(rank);
    // Leaves the list in date order with sortColumn 0.
    sortShown(list, 0);
    return list;
}

void sortShown(ShownList& list, int column) {
    list.sortColumn = column;
    using Row = ShownRows::Row;
    std::vector<Row>& rows = list.rows.rows_;
    if (column == ColDate) {
        // Every key differs (the positions do), so the order is the same whatever it was.
        const std::vector<int>& rank = list.rows.textRanks_;
        auto less = [&](const Row& a, const Row& b) {
            const int ra = rank[size_t(a.text)], rb = rank[size_t(b.text)];
            return ra != rb ? ra < rb : positionBefore(a.position, b.position);
        };
        // A list already in order returns without moving any rows.
        if (std::is_sorted(rows.begin(), rows.end(), less))
            return;
        // Above 100000 rows a position can exceed five digits, so positionBefore no longer matches
        // plain numbers and the comparator is used as it is.
        if (rows.size() > 100000) {
            std::sort(rows.begin(), rows.end(), less);
            return;
        }
        // The positions are 0 … n − 1 and compare as numbers: the keys sort as plain numbers.
        std::vector<quint64> keys;
        keys.reserve(rows.size());
        std::vector<Row> byPosition(rows.size());
        for (Row& r : rows) {
            // The rank goes in the high 32 bits and the position in the low ones. Rank 2 with
            // position 7 packs to 2·2^32 + 7, and the low half later finds the row again in
            // byPosition.
            keys.push_back(quint64(rank[size_t(r.text)]) << 32 | quint32(r.position));
            byPosition[size_t(r.position)] = std::move(r);
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < keys.size(); ++i)
            rows[i] = std::move(byPosition[size_t(keys[i] & 0xffffffffu)]);
        return;
    }
    // Other columns use stable_sort with SetDate as the tie-breaker, so rows equal in both keep
    // their earlier order. ColNaiyou and any other column number sort by Naiyou.
    auto tie = [](const OneData& a, const OneData& b) { return a.SetDate < b.SetDate; };
    auto less = [&](const Row& ra, const Row& rb) {
        const OneData& a = *ra.source;
        const OneData& b = *rb.source;
        switch (column) {
        case ColMark:
            return a.Mark != b.Mark ? a.Mark < b.Mark : tie(a, b);
        case ColColor:
            return a.Color != b.Color ? a.Color < b.Color : tie(a, b);
        case ColKikan:
            return a.Kikan != b.Kikan ? a.Kikan < b.Kikan : tie(a, b);
        default:
            return a.Naiyou != b.Naiyou ? a.Naiyou < b.Naiyou : tie(a, b);
        }
    };
    std::stable_sort(rows.begin(), rows.end(), less);
}

// A column that is not sorted shows its bare name, and an out-of-range column gives an empty name.
QString sortHeader(int column, bool sorted, bool wideEnough) {
    const QString name = columnNames().value(column);
    if (!sorted)
        return name;
    return wideEnough ? QStringLiteral("  △") + name : QStringLiteral("△");
}

// Rows are moved, not copied, into found or rest, and rest keeps its order. For found rows A, B, C
// in list order, the result starts C, B, A.
int searchShown(ShownList& list, const QString& text) {
    using Row = ShownRows::Row;
    std::vector<Row> found, rest;
    for (Row& r : list.rows.rows_)
        (r.source->Naiyou.contains(text, Qt::CaseInsensitive) ? found : rest).push_back(std::move(r));
    // Each found row goes ahead of those found before it.
    std::reverse(found.begin(), found.end());
    const int count = int(found.size());
    found.insert(found.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    list.rows.rows_ = std::move(found);
    list.status = count == 0
                      ? QStringLiteral(" 見付かりませんでした。")
                      : QLatin1Char(' ') + QString::number(count) + QStringLiteral("件見付かりました。");
    return count;
}

// Date texts hold no ':', so the first colon ends the text; a Compare without one is returned
// whole.
QString rowDateText(const OneData& row) {
    const qsizetype colon = row.Compare.indexOf(QLatin1Char(':'));
    return colon < 0 ? row.Compare : row.Compare.left(colon);
}

// value() gives an empty text for an index outside the list, as for an unknown colour or period.
QString cellText(const OneData& row, int column, const QStringList& colorNames) {
    switch (column) {
    case ColDate:
        return rowDateText(row);
    case ColMark:
        return row.Mark;
    case ColColor:
        return colorNames.value(row.Color);
    case ColKikan:
        return listPeriodTexts().value(kikanPosition(row.Kikan));
    default:
        return row.Naiyou;
    }
}

QString shownCellText(const ShownList& list, size_t row, int column, const QStringList& colorNames) {
    return column == ColDate ? list.rows.dateText(row) : cellText(list.rows.source(row), column, colorNames);
}

// A once code gives its own day, and yearly and monthly codes are placed in today's year or month.
// Other kinds scan 62 days from the first of the month for a day whose code equals the base. An
// invalid day, such as 31 in a 30-day month, or a scan with no match, gives today.
QDate editDayFor(const QString& setDate, const QDate& today) {
    const int kind = SetDateKind(setDate);
    const QString base = BaseSetDate(setDate);
    const std::array<int, 4> n = dateTextKey(setDate).n;
    auto firstMatch = [&](QDate d) {
        for (int i = 0; i < 62; ++i, d = d.addDays(1))
            if (MakeSetDate(kind, d).code == base)
                return d;
        return today;
    };
    switch (kind) {
    case KindOnce: {
        const QDate d(n[0], n[1], n[2]);
        return d.isValid() ? d : today;
    }
    case KindYearly: {
        const QDate d(today.year(), n[0], n[1]);
        return d.isValid() ? d : today;
    }
    case KindYearlyWeekday:
        return QDate(today.year(), std::clamp(n[0], 1, 12), 1).isValid()
                   ? firstMatch(QDate(today.year(), std::clamp(n[0], 1, 12), 1))
                   : today;
    case KindMonthly: {
        const QDate d(today.year(), today.month(), n[1]);
        return d.isValid() ? d : today;
    }
    default:
        return firstMatch(QDate(today.year(), today.month(), 1));
    }
}

// A code whose base is as long as itself has no group suffix and is row 0. Otherwise the number
// after the last ':' is the row.
int editRowFor(const QString& setDate) {
    const QString base = BaseSetDate(setDate);
    if (base.size() == setDate.size())
        return 0;
    return setDate.mid(setDate.lastIndexOf(QLatin1Char(':')) + 1).trimmed().toInt();
}

} // namespace rupa
