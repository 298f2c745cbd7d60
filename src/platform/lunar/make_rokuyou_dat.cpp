// Writes rokuyou.dat, the lunar month table the program folder ships.
//
// One line per lunar month, ascending, each ended by CR LF:
//
//     YYYY-MM-DD,N
//
// YYYY-MM-DD is the civil date of the month's 1日 and N its month code: the
// lunar month number 1–12, plus 50 for a leap month (閏5月 is 55). The first
// line is the month that holds 1900-01-01. A date is looked up only before
// the last line, so the table ends with the month that follows the one
// holding 2100-12-31 (it begins in 2101) and every day up to 2100-12-31
// has its lunar date.
//
// Usage: rupa-make-rokuyou [output path]   (default: rokuyou.dat)
#include "platform/lunar/lunisolar.h"

#include <cstdio>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace rupa::platform;
    const char* path = argc > 1 ? argv[1] : "rokuyou.dat";

    // Reach back far enough to catch the month already running on 1900-01-01.
    auto months = lunarMonthStarts(1899, 11, 1, 2100, 12, 31);
    const auto end = lunarMonthAfter(2100, 12, 31);
    if (!end) {
        std::cerr << "rupa-make-rokuyou: no month after 2100-12-31\n";
        return 1;
    }
    months.push_back(*end);
    std::size_t first = 0;
    while (first + 1 < months.size()) {
        const LunarMonthStart& n = months[first + 1];
        if (n.y > 1900 || (n.y == 1900 && (n.m > 1 || n.d > 1)))
            break;
        ++first;
    }

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "rupa-make-rokuyou: cannot write " << path << '\n';
        return 1;
    }
    char line[32];
    for (std::size_t i = first; i < months.size(); ++i) {
        const LunarMonthStart& s = months[i];
        const int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d,%d\r\n", s.y, s.m, s.d,
                                    s.month + (s.leap ? 50 : 0));
        out.write(line, n);
    }
    out.close();
    if (!out) {
        std::cerr << "rupa-make-rokuyou: failed writing " << path << '\n';
        return 1;
    }
    return 0;
}
