// Any bytes as a schedule or errand data file: loading must never crash and
// must end with a usable object (records or the recovery path).
#include "app/program_end.h"
#include "data/data_file.h"
#include "fuzz_env.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rupa;
    const QString folder = fuzz::programFolder() + QStringLiteral("u/");
    const bool errands = size > 0 && (data[0] & 1);
    const QString name = errands ? QStringLiteral("Personal.you") : QStringLiteral("Schedule.his");
    fuzz::writeFile(folder + name, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    DATACLASS file;
    file.SETUP(QStringLiteral("個人"), name, folder, 0, errands ? kTypeErrands : kTypeSchedules);
    file.LoadData();
    for (const RecordPtr& r : file.ColData) {
        if (r->Container != &file)
            __builtin_trap();
    }
    clearProgramEndRequest();
    return 0;
}
