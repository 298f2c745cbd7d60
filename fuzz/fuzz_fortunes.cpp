// Any bytes as the fortune table (and grp/alldata.ini, which names the file
// and the pictures): loading must never crash and the row of any week lies in
// the table.
//
// Input: alldata.ini, "\n#--#\n", the fortune file.
#include "app/globals.h"
#include "app/paths.h"
#include "fuzz_env.h"
#include "memo/fortunes.h"

#include <QDir>
#include <QFileInfo>
#include <cstdint>

using namespace rupa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetFolders();
    const QList<QByteArray> parts = fuzz::splitParts(fuzz::bytesOf(data, size), 2);
    const QByteArray table = parts.size() > 1 ? parts[1] : parts[0];
    if (parts.size() > 1)
        fuzz::writeFile(gAllDataIni, parts[0]);
    // The table goes where the ini file says, as long as that stays inside
    // the program folder (elsewhere the loader just finds no file).
    const QString path = QDir::cleanPath(fortuneFilePath(1));
    if (path.startsWith(QDir::cleanPath(gProgramFolder) + QLatin1Char('/'))) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        fuzz::writeFile(path, table);
    }

    gFortunes.clear();
    LoadFortunes();
    const int rows = int(gFortunes.size());
    const QDate weekStart = readFortuneWeekStart();
    for (const QDate& today : {QDate(2024, 6, 15), QDate(1999, 1, 1), weekStart, weekStart.addDays(-1)}) {
        const int row = fortuneRowOfWeek(today, weekStart, rows);
        if (row < -1 || row >= rows || (rows > 0 && row < 0))
            fuzz::fail("the week's fortune row lies outside the table");
    }
    return 0;
}
