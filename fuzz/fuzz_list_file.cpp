// Any bytes as a data-file list: reading must never crash and the three lists stay parallel.
#include "data/data_set.h"
#include "fuzz_env.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rupa;
    fuzz::resetFolders();
    const QString folder = fuzz::userFolder();
    fuzz::writeFile(folder + QStringLiteral("FLocate.dat"),
                    QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const FileList list = ReadFileList(folder, QStringLiteral("FLocate.dat"), defaultScheduleList());
    if (list.fileNames.size() != list.symbolNames.size() || list.fileNames.size() != list.locates.size())
        __builtin_trap();
    ALLDATACLASS set;
    set.SETUP(list.symbolNames, list.fileNames, list.locates, kTypeSchedules);
    return 0;
}
