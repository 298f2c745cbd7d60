// The save of the schedule editor: the chosen kind's list goes back into its
// data file after a check that nobody changed the same list meanwhile; in
// range mode the list is spread over the days as date-only records.
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/unsaved_changes.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "data/record_ops.h"
#include "platform/message_box.h"
#include "schedule/editor_texts.h"
#include "schedule/schedule_editor.h"

#include <optional>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

const QString kFrom = QStringLiteral("ここから");
const QString kTo = QStringLiteral("ここまで");
const QString kHolidayFile = QStringLiteral("NatKyu.his");
const QString kUnsavedEdit = QStringLiteral("schedule-editor");

// One day's records in the order they are numbered under the day's code.
struct DayList {
    QDate day;
    std::vector<RecordPtr> records;
};

// The day's date-only records that are not versions of the range being edited.
std::vector<RecordPtr> othersOfDay(DATACLASS& file, const QDate& day, const QStringList& oldNames,
                                   const QString& suffix) {
    std::vector<RecordPtr> out;
    for (const RecordPtr& r : file.GetYotei(day)) {
        bool old = false;
        for (const QString& n : oldNames)
            old = old || r->Naiyou == n || (!suffix.isEmpty() && r->Naiyou == n + suffix);
        if (!old)
            out.push_back(CopyRecord(*r));
    }
    return out;
}

void appendEdited(DayList& list, const std::vector<RecordPtr>& newList, const QString& suffix,
                  std::optional<int> kikan) {
    for (const RecordPtr& r : newList) {
        RecordPtr copy = CopyRecord(*r);
        copy->Naiyou += suffix;
        if (kikan)
            copy->Kikan = *kikan;
        list.records.push_back(copy);
    }
}

RecordCollection numbered(const DayList& list) {
    const QString code = MakeSetDate(KindOnce, list.day).code;
    RecordCollection out;
    int n = 0;
    for (const RecordPtr& r : list.records) {
        r->SetDate = groupCode(code, n++);
        out.add(r, r->SetDate);
    }
    return out;
}

} // namespace

RecordCollection ScheduleEditor::currentList() const {
    const RecordCollection records = rangeMode() ? rangeRecords() : DataFile->GetAllYotei(StartDay);
    return GroupOfDate(KindIndex, records, StartDay, DataFile);
}

bool ScheduleEditor::saveRange(const std::vector<RecordPtr>& newList) {
    QStringList oldNames;
    for (const RecordPtr& r : Snapshot)
        oldNames << r->Naiyou;
    const bool words = dataSetting(QStringLiteral("UseKokokara"), QStringLiteral("0")) == QLatin1String("1");
    const int days = int(StartDay.daysTo(EndDay));

    // Every day is planned before any is replaced, so that a refused save
    // leaves the records in memory exactly as they were.
    std::vector<DayList> plan;
    DayList first{StartDay, othersOfDay(*DataFile, StartDay, oldNames, kFrom)};
    appendEdited(first, newList, words ? kFrom : QString(), std::nullopt);
    plan.push_back(std::move(first));
    for (QDate day = StartDay.addDays(1); day < EndDay; day = day.addDays(1)) {
        DayList middle{day, othersOfDay(*DataFile, day, oldNames, QString())};
        appendEdited(middle, newList, QString(), 1);
        plan.push_back(std::move(middle));
    }
    DayList last{EndDay, othersOfDay(*DataFile, EndDay, oldNames, kTo)};
    appendEdited(last, newList, words ? kTo : QString(), std::min(days, 7));
    plan.push_back(std::move(last));

    for (const DayList& d : plan) {
        if (int(d.records.size()) > kMaxDayRecords)
            return false;
    }
    for (const DayList& d : plan)
        DataFile->SetData(MakeSetDate(KindOnce, d.day).code, numbered(d));
    return true;
}

SaveOutcome ScheduleEditor::SaveKindList() {
    const EditorTexts& t = editorTexts();
    if (DataFile->Filename == kHolidayFile) {
        MsgBox(t.nationalHolidays, MsgButtons::Ok, MsgIcon::Critical);
        LoadDay(StartDay, EndDay, KindIndex, 0, DataFile);
        return SaveOutcome::Refused;
    }
    // The time settings of the selected record are written by their own
    // panel straight into Time and Command; nothing is pending here.

    BaseCode = BaseSetDate(WorkList[0]->SetDate);
    std::vector<RecordPtr> newList;
    for (const RecordPtr& r : WorkList) {
        if (r->Naiyou.isEmpty())
            continue;
        RecordPtr copy = CopyRecord(*r);
        copy->SetDate = groupCode(BaseCode, int(newList.size()));
        copy->Container = DataFile;
        newList.push_back(copy);
    }

    // The edit is made on the file as the save finds it under its lock, so a
    // record another computer saved meanwhile on another day stays; only a
    // change to this very list asks the user.
    bool overflow = false;
    const auto edit = [&](bool overwrite) {
        return [&, overwrite](DATACLASS&) {
            if (!overwrite && !SameRecords(Snapshot, currentList()))
                return ChangeResult::Conflict;
            if (rangeMode()) {
                overflow = !saveRange(newList);
                return overflow ? ChangeResult::Refused : ChangeResult::Applied;
            }
            RecordCollection c;
            for (const RecordPtr& r : newList)
                c.add(r, r->SetDate);
            DataFile->SetData(BaseCode, c);
            return ChangeResult::Applied;
        };
    };
    SaveResult result = DataFile->Commit(edit(false));
    if (result.status == SaveResult::Status::Conflict) {
        const QString question = t.changedBefore + optionCaptions_[KindIndex] + t.changedAfter;
        if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::Yes) {
            unsaved::clear(kUnsavedEdit);
            refreshDayRecords();
            captions();
            SelectKind(KindIndex);
            return SaveOutcome::KeptTheirs;
        }
        result = DataFile->Commit(edit(true));
    }
    if (overflow) {
        MsgBox(t.dayOverflow, MsgButtons::Ok, MsgIcon::Critical);
        return SaveOutcome::DayOverflow;
    }
    if (!result.ok()) {
        // Memory is still what the file holds; the editor keeps the typed
        // list so that a later save can try again.
        if (!result.message.isEmpty())
            MsgBox(result.message);
        unsaved::set(kUnsavedEdit, t.unsavedEdit);
        return SaveOutcome::WriteFailed;
    }
    unsaved::clear(kUnsavedEdit);
    LoadDay(StartDay, EndDay, KindIndex, SelIndex - 1, DataFile);
    return SaveOutcome::Saved;
}

void ScheduleEditor::abandonUnsaved() {
    unsaved::clear(kUnsavedEdit);
}

} // namespace rupa
