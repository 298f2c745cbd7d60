#pragma once
// What the notebook does to the data files when the user drags, copies,
// deletes, divides or quick-writes a schedule: the record move engine and
// which cells have to be drawn again afterwards.
#include "data/one_data.h"
#include "schedule/notebook_layout.h"

#include <QDate>
#include <QString>
#include <vector>

namespace rupa {

enum class MoveOp { Move, Dupe, Add, Delete };

// Moves, copies, adds or deletes one record of a code group of a file and
// writes the groups back renumbered. sourceCode names the record (for Add:
// the code group it goes into); targetCode the group it lands in. False when
// the record is not in the group or the file is the national holiday data.
bool MoveInGroup(DATACLASS& file, const RecordCollection& group, const QString& sourceCode,
                 const QString& targetCode, MoveOp op, const QDate& targetDate, RecordPtr record = {});

enum class MoveOutcome { Done, FileBusy, Refused, Vanished, WriteFailed };

// The day a shown entry belongs to: shown later by one day per Compare character.
QDate sourceDayOf(const CellEntry& entry, const QDate& cellDate);

// MoveEntry's change of the data: re-reads the entry's file, moves, copies
// or deletes the record and saves the file. Messages are shown here.
MoveOutcome moveEntryData(const CellEntry& entry, const QDate& cellDate, MoveOp op, const QDate& targetDate);

// Which cells (0-based positions) to fill again after a move; wholePage when
// the page has to be rebuilt.
struct RedrawPlan {
    bool wholePage = false;
    std::vector<int> cells;
};
RedrawPlan redrawAfterMove(const CellEntry& entry, int pageDays, int sourceCell, int targetCell,
                           const QDate& targetDate);

// The question asked before deleting an entry.
QString trashQuestion(const CellEntry& entry, const QDate& cellDate);

enum class DivideOutcome { Done, Refused, Cancelled, SaveFailed, Vanished };
// Spreads a recurring schedule over the days from..till as date-only
// schedules and deletes it; an invalid from means cancelled.
DivideOutcome divideEntry(const CellEntry& entry, const QDate& cellDate, const QDate& from,
                          const QDate& till);

// frmSetPeriod's answer for two chosen months: the 1st of the first, the last day of the second.
struct Period {
    QDate from, till;
};
Period periodOfMonths(int fromYear, int fromMonth, int tillYear, int tillMonth);

// A quick-written schedule filed into the first schedule file on the date; false when the save failed.
bool fileQuickWrite(const QString& text, const QString& code, const QDate& date);

inline const QString kFileBusyText =
    QStringLiteral("ただいまデータファイルが使用されていたため変更できませんでした。\r\n"
                   "動かせるデータだけ再表示します。");
inline const QString kHolidayMoveRefusal = QStringLiteral("国民の休日のデータは変更できません");
inline const QString kVanishedText = QStringLiteral("おおっと、おかしいぞ？");
inline const QString kDivideSaveFailed =
    QStringLiteral("セーブに失敗しました。\r\n誤解を防ぐため元に戻します。");
inline const QString kReadPartlyText =
    QStringLiteral("誰かが情報を更新していたために情報の一部は更新できませんでした。");

} // namespace rupa
