#pragma once
// The list mode of the list window without a window: which records are
// shown, the date text of each, the five sort keys, the search that moves
// found rows to the top, the day the editor opens on for a record.
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <iterator>
#include <vector>

namespace rupa {

class ALLDATACLASS;

inline const QString kHolidaySymbol = QStringLiteral("国民の休日データ");
inline const QString kHolidayRefusal = QStringLiteral("国民の休日のデータは変更できません。");

// The kinds list: "全部" then one item per kind (item k ≥ 1 is kind k − 1).
const QStringList& listKindItems();
// The announce-period texts of column 3, by period item.
const QStringList& listPeriodTexts();
const QStringList& weekdayLongNames(); // 日曜日 … 土曜日

// The date text of a record's code: "2000年 10月  5日", " 5月 15日", " 10月第 1水曜日",
// "毎月      5日", "毎月第1水曜日", "隔週 B 水曜日", "毎週   水曜日".
QString listDateText(const QString& setDate);

enum ListColumn { ColDate = 0, ColMark = 1, ColColor = 2, ColKikan = 3, ColNaiyou = 4 };
inline constexpr int kListColumns = 5;

struct ShownList;

// The rows of the list in their shown order. A row holds the record it shows,
// shared with its file (whose records are replaced, never changed, once
// stored), and the date text worked out once per distinct code; the row's
// independent copy, with its sort key in Compare, is made the first time the
// row is asked for. So a list of a hundred thousand records is built without
// copying them, and only the rows on screen are ever turned into texts.
class ShownRows {
public:
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The row's copy: the record with Compare = date text + ":" + its position before sorting,
    // right-aligned in 5 characters.
    const RecordPtr& operator[](size_t i) const;
    // What the row shows, read without a copy.
    const OneData& source(size_t i) const { return *rows_[i].source; }
    const QString& dateText(size_t i) const { return texts_[size_t(rows_[i].text)]; }

    class const_iterator {
    public:
        using value_type = RecordPtr;
        using difference_type = std::ptrdiff_t;
        using reference = const RecordPtr&;
        using pointer = const RecordPtr*;
        using iterator_category = std::forward_iterator_tag;
        const_iterator(const ShownRows* rows, size_t i) : rows_(rows), i_(i) {}
        reference operator*() const { return (*rows_)[i_]; }
        pointer operator->() const { return &(*rows_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const ShownRows* rows_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, rows_.size()}; }

private:
    friend ShownList buildShownList(const ALLDATACLASS& set, int fileItem, int kindItem);
    friend void sortShown(ShownList& list, int column);
    friend int searchShown(ShownList& list, const QString& text);

    struct Row {
        RecordPtr source;
        int position = 0; // in the list before sorting
        int text = 0;     // the date text's index
        mutable RecordPtr copy;
    };
    std::vector<Row> rows_;
    std::vector<QString> texts_; // the distinct date texts
    std::vector<int> textRanks_; // each date text's place in the date column's order
};

// The records the list shows, each with its sort key.
struct ShownList {
    ShownRows rows;
    int sortColumn = 0;
    QString status;
};

// fileItem: position in the set (0-based), or the set's file count for "全部".
// kindItem: 0 = every kind, k ≥ 1 = kind k − 1.
ShownList buildShownList(const ALLDATACLASS& set, int fileItem, int kindItem);
// Stable ascending order of a column's key; equal keys by SetDate.
void sortShown(ShownList& list, int column);
// Header text of a column: "  △" + name (or "△" when the button is too narrow) for the sorted one.
QString sortHeader(int column, bool sorted, bool wideEnough);
const QStringList& columnNames();
// Moves the rows whose Naiyou contains the text (letter case ignored) to the
// top, the last found first. Returns the found count; the status is set.
// The found rows are the first count rows afterwards.
int searchShown(ShownList& list, const QString& text);
// The date text part of a row's Compare.
QString rowDateText(const OneData& row);
// The text a cell shows (column 2 uses the colour names given).
QString cellText(const OneData& row, int column, const QStringList& colorNames);
// The same for a row of the list, without making the row's copy.
QString shownCellText(const ShownList& list, size_t row, int column, const QStringList& colorNames);

// The day the editor opens on for a record, and its row (0 or the group number).
QDate editDayFor(const QString& setDate, const QDate& today);
int editRowFor(const QString& setDate);

} // namespace rupa
