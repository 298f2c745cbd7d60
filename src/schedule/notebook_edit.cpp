/*
 * Carries out the notebook's schedule edits on the data files. MoveInGroup rewrites the records of
 * one code group, giving every record of the group a new code from groupCode(base, 0, 1, …).
 * moveEntryData, divideEntry and fileQuickWrite make their changes inside the file's Commit
 * callback, so each change is applied to the file as the save reads it. Each of them checks first
 * that the pointed-at record is still there. Changes to the holiday data are refused before
 * anything is read. redrawAfterMove then chooses which cells or whole page to draw again, by the
 * entry's kind.
 */
#include "schedule/notebook_edit.h"

#include "data/data_set.h"
#include "data/date_code.h"
#include "data/occurrences.h"
#include "data/record_groups.h"
#include "data/record_ops.h"
#include "platform/message_box.h"
#include "schedule/list_model_logic.h"

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

// Holiday data is recognised either by the holiday symbol or by the file name, with case ignored.
bool isHolidayFile(const DATACLASS& file) {
    return file.SymbolName == kHolidaySymbol ||
           file.Filename.compare(QStringLiteral("NatKyu.his"), Qt::CaseInsensitive) == 0;
}

// A group as GroupOfDate gives it, without the blank record it makes for an empty day.
std::vector<RecordPtr> groupRecords(const RecordCollection& group) {
    std::vector<RecordPtr> out;
    for (const RecordPtr& r : group)
        out.push_back(r);
    // Only the first record is checked for an empty Naiyou, since that is where GroupOfDate puts
    // its blank record.
    if (!out.empty() && out.front()->Naiyou.isEmpty())
        out.erase(out.begin());
    return out;
}

RecordCollection renumbered(const std::vector<RecordPtr>& records, const QString& base) {
    RecordCollection out;
    int n = 0;
    for (const RecordPtr& r : records) {
        // Each record is copied, so the records in the caller's group keep their codes. Three
        // records with base B become groupCode(B,0), groupCode(B,1) and groupCode(B,2), with
        // Compare cleared.
        RecordPtr copy = CopyRecord(*r);
        copy->SetDate = groupCode(base, n++);
        copy->Compare.clear();
        out.add(copy, copy->SetDate);
    }
    return out;
}

} // namespace

bool MoveInGroup(DATACLASS& file, const RecordCollection& group, const QString& sourceCode,
                 const QString& targetCode, MoveOp op, const QDate& targetDate, RecordPtr record) {
    if (isHolidayFile(file)) {
        MsgBox(kHolidayMoveRefusal, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    std::vector<RecordPtr> members = groupRecords(group);
    RecordPtr moving;
    if (op == MoveOp::Add) {
        moving = record;
    } else {
        // The record is copied so that erasing it from members below does not change it. If
        // several records share sourceCode, the last one wins.
        for (const RecordPtr& r : members)
            if (r->SetDate == sourceCode)
                moving = CopyRecord(*r);
    }
    // Returns false both for a code that is not in the group and for Add without a record.
    if (!moving)
        return false;

    // Move and Delete drop the source record and write back its group renumbered, so no gap is
    // left in the codes.
    if (op == MoveOp::Move || op == MoveOp::Delete) {
        std::erase_if(members, [&](const RecordPtr& r) { return r->SetDate == sourceCode; });
        const QString base = BaseSetDate(sourceCode);
        file.SetData(base, renumbered(members, base));
    }
    // The target group is read after the source group has been written, so a move within the same
    // group sees the record already removed. The target keeps the source code's kind, and the
    // record is appended last.
    if (op != MoveOp::Delete) {
        const int kind = SetDateKind(sourceCode);
        std::vector<RecordPtr> target =
            groupRecords(GroupOfDate(kind, file.GetAllYotei(targetDate), targetDate, &file));
        target.push_back(moving);
        const QString base = BaseSetDate(targetCode);
        file.SetData(base, renumbered(target, base));
    }
    return true;
}

QDate sourceDayOf(const CellEntry& entry, const QDate& cellDate) {
    // The entry moves one day back per Compare character: a Compare of length 2 shown on the 10th
    // belongs to the 8th.
    return cellDate.addDays(-entry.Compare.size());
}

namespace {

// The entry's record as the file holds it now: found by its code, and only
// if it still reads as the entry the user pointed at (another computer may
// have renumbered the day meanwhile).
RecordPtr entryRecord(const RecordCollection& group, const CellEntry& entry) {
    // The first non-empty record carrying the code decides the result: if its Naiyou differs, the
    // answer is null and the search stops.
    for (const RecordPtr& r : group)
        if (r->SetDate == entry.SetDate && !r->Naiyou.isEmpty())
            return r->Naiyou == entry.Naiyou ? r : nullptr;
    return nullptr;
}

} // namespace

MoveOutcome moveEntryData(const CellEntry& entry, const QDate& cellDate, MoveOp op, const QDate& targetDate) {
    DATACLASS* file = entry.file;
    if (!file)
        return MoveOutcome::Vanished;
    // A nonzero LoadData counts as the file being in use, and nothing is changed.
    if (file->LoadData() != 0) {
        MsgBox(kFileBusyText, MsgButtons::Ok);
        return MoveOutcome::FileBusy;
    }
    if (isHolidayFile(*file)) {
        MsgBox(kHolidayMoveRefusal, MsgButtons::Ok, MsgIcon::Critical);
        return MoveOutcome::Refused;
    }
    const int kind = SetDateKind(entry.SetDate);
    // The target code uses the entry's own kind, worked out for the target date.
    const QString targetCode = MakeSetDate(kind, targetDate).code;
    const QDate source = sourceDayOf(entry, cellDate);
    // Made on the file as the save finds it, so that a record another
    // computer wrote meanwhile stays.
    const SaveResult result = file->Commit([&](DATACLASS& f) {
        const RecordCollection group = GroupOfDate(kind, f.GetAllYotei(source), source, &f);
        // Conflict makes Commit give up. It covers a record that has gone or changed, and a
        // MoveInGroup that refused.
        if (!entryRecord(group, entry) || !MoveInGroup(f, group, entry.SetDate, targetCode, op, targetDate))
            return ChangeResult::Conflict;
        return ChangeResult::Applied;
    });
    if (result.status == SaveResult::Status::Conflict) {
        MsgBox(kVanishedText, MsgButtons::Ok);
        return MoveOutcome::Vanished;
    }
    // For other failures, a message is shown only when the save supplied one.
    if (!result.ok()) {
        if (!result.message.isEmpty())
            MsgBox(result.message);
        return MoveOutcome::WriteFailed;
    }
    return MoveOutcome::Done;
}

RedrawPlan redrawAfterMove(const CellEntry& entry, int pageDays, int sourceCell, int targetCell,
                           const QDate& targetDate) {
    RedrawPlan plan;
    OneData flags;
    flags.Kakutyou = entry.Kakutyou;
    // Kakutyou flags 1 to 3 always rebuild the whole page.
    if (kakutyouFlag(flags, 1) || kakutyouFlag(flags, 2) || kakutyouFlag(flags, 3)) {
        plan.wholePage = true;
        return plan;
    }
    // inBlocks marks the source and target positions modulo the block in every block of the page.
    // With 28 days, block 7, source 3 and target 9, it adds 3, 2, 10, 9, 17, 16, 24 and 23.
    auto inBlocks = [&](int block) {
        for (int startOfBlock = 0; startOfBlock < pageDays; startOfBlock += block)
            for (int pos : {sourceCell % block, targetCell % block})
                if (startOfBlock + pos < pageDays)
                    plan.cells.push_back(startOfBlock + pos);
    };
    switch (SetDateKind(entry.SetDate)) {
    case KindOnce:
    case KindYearly:
        plan.cells = {sourceCell, targetCell};
        break;
    case KindYearlyWeekday:
    case KindMonthly:
    case KindMonthlyWeekday:
        // Two cells are enough when the page is no longer than the target month. A 35-day page for
        // a 30-day month is rebuilt whole.
        if (pageDays <= MonthLength(targetDate))
            plan.cells = {sourceCell, targetCell};
        else
            plan.wholePage = true;
        break;
    case KindBiweekly:
        // Pages under 13 days are rebuilt whole; longer ones are refreshed every 14 cells.
        if (pageDays < 13)
            plan.wholePage = true;
        else
            inBlocks(14);
        break;
    default:
        // Every other kind is refreshed every 7 cells.
        inBlocks(7);
        break;
    }
    return plan;
}

QString trashQuestion(const CellEntry& entry, const QDate& cellDate) {
    // Entries whose Syubetu starts with "IC" get a fixed warning; the others are asked with the
    // kind phrase followed by their Naiyou.
    if (entry.Syubetu.startsWith(QStringLiteral("IC")))
        return QStringLiteral("この予定は当日になると画像を表示する特別なイベントと関連付けられています。\r\n"
                              "消去してしまうと復活できません｡\r\nそれでも消しますか?");
    return KindPhrase(cellDate, SetDateKind(entry.SetDate)) + QStringLiteral("\r\n\r\n") + entry.Naiyou +
           QStringLiteral("\r\n\r\nをけします。\r\nよろしいですか？");
}

DivideOutcome divideEntry(const CellEntry& entry, const QDate& cellDate, const QDate& from,
                          const QDate& till) {
    DATACLASS* file = entry.file;
    if (!file)
        return DivideOutcome::Vanished;
    if (isHolidayFile(*file)) {
        MsgBox(kHolidayMoveRefusal, MsgButtons::Ok, MsgIcon::Critical);
        return DivideOutcome::Refused;
    }
    // An invalid from or till cancels before the file is touched.
    if (!from.isValid() || !till.isValid())
        return DivideOutcome::Cancelled;
    const int kind = SetDateKind(entry.SetDate);
    const QString base = BaseSetDate(entry.SetDate);
    const QDate source = sourceDayOf(entry, cellDate);
    const SaveResult result = file->Commit([&](DATACLASS& f) {
        const RecordPtr original = entryRecord(GroupOfDate(kind, f.GetAllYotei(source), source, &f), entry);
        if (!original)
            return ChangeResult::Conflict;
        // From from to till, inclusive, a date-only copy is made only on days whose code in the
        // entry's kind equals the entry's base code.
        for (QDate d = from; d <= till; d = d.addDays(1)) {
            if (MakeSetDate(kind, d).code != base)
                continue;
            const QString once = MakeSetDate(KindOnce, d).code;
            RecordPtr copy = CopyRecord(*original);
            copy->SetDate = once;
            MoveInGroup(f, GroupOfDate(KindOnce, f.GetAllYotei(d), d, &f), once, once, MoveOp::Add, d, copy);
        }
        // The recurring record is deleted only after all its copies have been added, inside the
        // same commit.
        MoveInGroup(f, GroupOfDate(kind, f.GetAllYotei(source), source, &f), entry.SetDate, entry.SetDate,
                    MoveOp::Delete, source);
        return ChangeResult::Applied;
    });
    // Unlike moveEntryData, a conflict here returns Vanished without showing a message.
    if (result.status == SaveResult::Status::Conflict)
        return DivideOutcome::Vanished;
    if (!result.ok()) {
        // Nothing was divided: memory is as the file is.
        if (!result.message.isEmpty())
            MsgBox(result.message);
        MsgBox(kDivideSaveFailed, MsgButtons::Ok, MsgIcon::Critical);
        return DivideOutcome::SaveFailed;
    }
    return DivideOutcome::Done;
}

Period periodOfMonths(int fromYear, int fromMonth, int tillYear, int tillMonth) {
    const QDate till(tillYear, tillMonth, 1);
    // The end date comes from the month's own length: (2024,1)..(2024,2) gives January 1 to
    // February 29.
    return {QDate(fromYear, fromMonth, 1), QDate(tillYear, tillMonth, till.daysInMonth())};
}

bool fileQuickWrite(const QString& text, const QString& code, const QDate& date) {
    // The schedule file numbered 1 in gSchedules, or false when there is none.
    DATACLASS* file = gSchedules.OneClass(1);
    if (!file)
        return false;
    const int kind = SetDateKind(code);
    // LoadData's result is not checked here; CommitAndReport decides the outcome.
    file->LoadData();
    const SaveResult result = file->CommitAndReport([&](DATACLASS& f) {
        RecordPtr record = NewRecord(kind, code, &f);
        record->Naiyou = text;
        RecordCollection one;
        one.add(record, code);
        // Dupe finds the new record in this one-record group and appends it to the group of that
        // date. No source group is rewritten.
        MoveInGroup(f, one, code, code, MoveOp::Dupe, date);
        return ChangeResult::Applied;
    });
    return result.ok();
}

} // namespace rupa
