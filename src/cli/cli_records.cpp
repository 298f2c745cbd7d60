// rupa-cli records: every record of both data sets, one per line.
#include "cli/cli_commands.h"
#include "cli/cli_data.h"
#include "data/data_set.h"

namespace rupa::cli {

namespace {

// Prints every record of each file in the set in ColData order, prefixed by the file's symbol name
// and the record's key. Only Naiyou goes through oneLine; the other text fields are written as
// stored.
void printSet(Context& c, const ALLDATACLASS& set) {
    for (const auto& file : set.colAllData) {
        for (qsizetype i = 0; i < file->ColData.count(); ++i) {
            const RecordPtr r = file->ColData.at(i);
            const QStringList fields{file->SymbolName,
                                     file->ColData.keyAt(i),
                                     r->Syubetu,
                                     oneLine(r->Naiyou),
                                     QString::number(r->Kikan),
                                     QString::number(r->Color),
                                     QString::number(r->Icon),
                                     r->Mark,
                                     r->Kakutyou,
                                     r->Time,
                                     r->Command};
            *c.out << fields.join(QLatin1Char('\t')) << '\n';
        }
    }
}

} // namespace

int records(Context& c) {
    if (!loadDataSets(c))
        return 1;
    // Schedules come first, then errands, each under its own file names.
    printSet(c, gSchedules);
    printSet(c, gErrands);
    return 0;
}

} // namespace rupa::cli
