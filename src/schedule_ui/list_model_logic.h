#pragma once
// The list mode of the list window without a window: which records are
// shown, the date text of each, the five sort keys, the search that moves
// found rows to the top, the day the editor opens on for a record.
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <QStringList>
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

// The records the list shows, as independent copies, each with its sort key in Compare.
struct ShownList {
    std::vector<RecordPtr> rows;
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

// The day the editor opens on for a record, and its row (0 or the group number).
QDate editDayFor(const QString& setDate, const QDate& today);
int editRowFor(const QString& setDate);

} // namespace rupa
