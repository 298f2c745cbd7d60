/*
 * Start-up's loading: the schedule list is read and its set loaded, then the introduction's
 * records are filed into the first schedule file inside that file's Commit. The errand list and
 * set follow, and both sets are backed up only when the result does not end the program. List
 * notices, load notices and any message from the filing all collect in one LoadResult.
 */
#include "data/data_set_loading.h"

#include "data/date_code.h"
#include "data/list_folder.h"

namespace rupa {

namespace {
// A returning user who goes through the introduction again (their settings
// were lost) gives the same birthday and days once more: they are there already.
bool alreadyFiled(const DATACLASS& file, const OneData& record) {
    // A record filed under a group code still begins with its base code and the colon: "Sch 1/ 15:
    // 2" starts with "Sch 1/ 15:".
    const QString group = record.SetDate + QLatin1Char(':');
    for (const RecordPtr& r : file.ColData) {
        if (r->Syubetu == record.Syubetu && r->Naiyou == record.Naiyou &&
            (r->SetDate == record.SetDate || r->SetDate.startsWith(group)))
            return true;
    }
    return false;
}
} // namespace

void moveFirstColInto(RecordCollection& firstCol, DATACLASS& file) {
    while (!firstCol.isEmpty()) {
        RecordPtr record = firstCol.at(0);
        if (alreadyFiled(file, *record)) {
            firstCol.removeAt(0);
            continue;
        }
        record->Container = &file;
        const QString code = record->SetDate;
        // add refuses a key that is taken. Each suffix is built from the saved code, so a taken
        // "Tei 10: 15" tries "Tei 10: 15: 1", then "Tei 10: 15: 2", and suffixes never stack.
        for (int attempt = 1; !file.ColData.add(record, record->SetDate); ++attempt)
            record->SetDate = groupCode(code, attempt);
        firstCol.removeAt(0);
    }
}

LoadResult loadDataSets(const QString& listFolder, RecordCollection& firstCol) {
    LoadResult result;
    const FileList schedules = ReadFileList(listFolder, kScheduleListFile, defaultScheduleList(), result);
    gSchedules.SETUP(schedules.symbolNames, schedules.fileNames, schedules.locates, kTypeSchedules);
    result.add(gSchedules.Load());
    if (!firstCol.isEmpty() && !gSchedules.colAllData.empty()) {
        const SaveResult filed = gSchedules.colAllData.front()->Commit([&](DATACLASS& file) {
            moveFirstColInto(firstCol, file);
            return ChangeResult::Applied;
        });
        if (!filed.message.isEmpty())
            result.notices.append(LoadNotice{filed.message});
    }
    const FileList errands = ReadFileList(listFolder, kErrandListFile, defaultErrandList(), result);
    gErrands.SETUP(errands.symbolNames, errands.fileNames, errands.locates, kTypeErrands);
    result.add(gErrands.Load());
    // Data this program cannot use must never push a good generation out.
    if (!result.endsProgram) {
        gSchedules.BackUp();
        gErrands.BackUp();
    }
    return result;
}

} // namespace rupa
