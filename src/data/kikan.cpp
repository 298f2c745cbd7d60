#include "data/kikan.h"

#include <array>

namespace rupa {

namespace {

constexpr std::array<int, kKikanChoiceCount> kValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 22, 29, 11, 21, 31};

} // namespace

const QStringList& kikanChoices() {
    static const QStringList choices = {
        QStringLiteral("メモには出さなくていい"),       QStringLiteral("当日になったら教えてくれ"),
        QStringLiteral("前の日になったら教えてくれ"),   QStringLiteral("２日前になったら教えてくれ"),
        QStringLiteral("３日前になったら教えてくれ"),   QStringLiteral("４日前になったら教えてくれ"),
        QStringLiteral("５日前になったら教えてくれ"),   QStringLiteral("６日前になったら教えてくれ"),
        QStringLiteral("一週間前になったら教えてくれ"), QStringLiteral("二週間前になったら教えてくれ"),
        QStringLiteral("三週間前になったら教えてくれ"), QStringLiteral("四週間前になったら教えてくれ"),
        QStringLiteral("10日前になったら教えてくれ"),   QStringLiteral("20日前になったら教えてくれ"),
        QStringLiteral("30日前になったら教えてくれ"),
    };
    return choices;
}

int kikanValue(int position) {
    return position >= 0 && position < kKikanChoiceCount ? kValues[static_cast<size_t>(position)] : 0;
}

int kikanPosition(int kikan) {
    int p;
    if (kikan <= 8)
        p = kikan;
    else if ((kikan - 1) % 7 == 0)
        p = (kikan - 1) / 7 + 7; // whole weeks
    else
        p = (kikan - 1) / 10 + 11; // tens of days
    // Values the editor never writes (typed into the file by hand, say) would
    // land outside the list; the nearest end of it is shown instead.
    return qBound(0, p, kKikanChoiceCount - 1);
}

} // namespace rupa
