#pragma once
// The iCalendar export and import as the program runs them: the export of
// the loaded schedule files to a file the user chose, and the import read and
// planned first, then filed into one loaded schedule file through its checked
// save, so that the calendar and the memo show the new records at once.
#include "data/data_set.h"
#include "exchange/ics_import.h"
#include "exchange/ics_rules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rupa {

// The schedule data types a user may export from or import into, in list order.
QStringList scheduleTypeNames(const ALLDATACLASS& set);
// The file name an export suggests: the data type name (or 予定 for all of
// them) with ".ics", characters a file name cannot hold replaced.
QString defaultExportFileName(const QString& typeName);

struct IcsExportRequest {
    QString typeName; // empty: every type but the national holidays
    exchange::IcsHorizon horizon;
    QString path;
};

struct IcsExportDone {
    enum class Status { Written, NoSuchType, BadRange, WriteFailed };
    Status status = Status::Written;
    int events = 0;
    int spelledOut = 0;
    QString cause; // the system's cause of a failed write
    bool ok() const { return status == Status::Written; }
};

// Writes the export through the checked file layer: the file is replaced only
// when every byte reached the disk.
IcsExportDone writeIcsExport(ALLDATACLASS& set, const IcsExportRequest& request, const QDateTime& stamp);

// An .ics file read and turned into records, nothing written yet.
struct IcsImportRead {
    QString path;
    exchange::IcsHorizon horizon;
    QString readError; // the system's cause when the file could not be read
    QString fileError; // what is wrong with the file's contents
    exchange::IcsImportPlan plan;
    bool ok() const { return readError.isEmpty() && fileError.isEmpty(); }
};
IcsImportRead readIcsImport(const QString& path, const QDate& today);

struct IcsFiled {
    enum class Status {
        Filed,      // the records were written
        Nothing,    // the plan holds no record: the file was left alone
        NoSuchType, // no schedule file of that name
        Saving,     // a save is in progress; try again
        NotLoaded,  // the file did not load cleanly (or is used from memory only)
        NoBackup,   // no backup generation could be made first
        SaveFailed, // the checked save refused or failed; message says why
    };
    Status status = Status::Filed;
    int records = 0;
    QString message;
    bool ok() const { return status == Status::Filed || status == Status::Nothing; }
};

// Files the records of plan into the schedule file typeName: after a backup
// generation of the file as it is, under the file's lock, on top of another
// computer's save, all records or none.
IcsFiled fileIcsImport(ALLDATACLASS& set, const QString& typeName, const exchange::IcsImportPlan& plan);

} // namespace rupa
