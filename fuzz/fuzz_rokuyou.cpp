// Any bytes as rokuyou.dat: loading must never crash, the table's two lists
// stay parallel, and every date asked for gets a rokuyo name or none.
#include "app/globals.h"
#include "calendar/japanese_texts.h"
#include "calendar/rokuyo_table.h"
#include "fuzz_env.h"

#include <cstdint>

namespace {

using namespace rupa;

void ask(const QDate& date) {
    int month = -1;
    int day = -1;
    const QString name = GetRokuyoText(date, month, day);
    if (!name.isEmpty() && !gRokuyoNames.contains(name))
        fuzz::fail("a rokuyo name outside the table of names");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetFolders();
    fuzz::writeFile(gProgramFolder + QStringLiteral("rokuyou.dat"), fuzz::bytesOf(data, size));
    LoadRokuyoTable();
    if (gLunarStarts.size() != gLunarMonths.size())
        fuzz::fail("the lunar table's lists differ in length");

    for (const QDate& d :
         {QDate(1872, 12, 31), QDate(1873, 1, 1), QDate(2000, 2, 29), QDate(2024, 6, 15), QDate(2100, 12, 31),
          QDate(2101, 1, 1), QDate(1, 1, 1), QDate(9999, 12, 31), QDate()})
        ask(d);
    // Around the first entries, where table and computation meet.
    for (qsizetype i = 0; i < std::min<qsizetype>(gLunarStarts.size(), 8); ++i) {
        const QDate start = gLunarStarts[i];
        for (int offset : {-1, 0, 1, 29, 400})
            ask(start.addDays(offset));
    }
    if (!gLunarStarts.isEmpty())
        ask(gLunarStarts.last().addDays(-1));
    return 0;
}
