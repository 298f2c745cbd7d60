// Writes NatKyu.his, the holiday file the program folder ships: the
// holidays of the present law that a yearly record can hold, in the data
// file format the program reads (CP932, CR LF). The year-dependent holidays
// are written into it by the program for the year it shows.
//
// Usage: rupa-make-natkyu [output path]   (default: NatKyu.his)
#include "app/text_file.h"
#include "data/data_file.h"
#include "data/holidays.h"

#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    using namespace rupa;
    const QString path = QString::fromLocal8Bit(argc > 1 ? argv[1] : "NatKyu.his");
    const QFileInfo info(path);
    DATACLASS file;
    file.SETUP(kHolidayDataName, info.fileName(), info.absolutePath(), 0, kTypeSchedules);
    for (const HolidayRecord& holiday : ShippedHolidayRecords())
        file.addLoadedRecord(MakeHolidayRecord(holiday));
    QString error;
    if (!writeTextFile(path, file.composeText(), &error)) {
        std::fprintf(stderr, "rupa-make-natkyu: cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    return 0;
}
