#include "data/data_set_loading.h"

#include "data/date_code.h"
#include "data/list_folder.h"

namespace rupa {

namespace {
// A returning user who goes through the introduction again (their settings
// were lost) gives the same birthday and days once more: they are there already.
bool alreadyFiled(const DATACLASS& file, const OneData& record) {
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
        for (int attempt = 1; !file.ColData.add(record, record->SetDate); ++attempt)
            record->SetDate = groupCode(code, attempt);
        firstCol.removeAt(0);
    }
}

void loadDataSets(const QString& listFolder, RecordCollection& firstCol) {
    const FileList schedules = ReadFileList(listFolder, kScheduleListFile, defaultScheduleList());
    gSchedules.SETUP(schedules.symbolNames, schedules.fileNames, schedules.locates, kTypeSchedules);
    gSchedules.LoadData();
    if (!firstCol.isEmpty() && !gSchedules.colAllData.empty()) {
        gSchedules.colAllData.front()->CommitAndReport([&](DATACLASS& file) {
            moveFirstColInto(firstCol, file);
            return ChangeResult::Applied;
        });
    }
    const FileList errands = ReadFileList(listFolder, kErrandListFile, defaultErrandList());
    gErrands.SETUP(errands.symbolNames, errands.fileNames, errands.locates, kTypeErrands);
    gErrands.LoadData();
    gSchedules.BackUp();
    gErrands.BackUp();
}

} // namespace rupa
