// A day's records are gathered group by group: the record under a code, then
// "code: 1", "code: 2" … up to the first missing number. The collection
// answers that from numbers it keeps as records come and go; here it is held
// against the plain walk over the keys after every kind of change.
#include "data/one_data.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

std::vector<RecordPtr> walk(const RecordCollection& c, const QString& base) {
    std::vector<RecordPtr> out;
    RecordPtr r = c.item(base);
    for (int n = 1; r; ++n) {
        out.push_back(r);
        r = c.item(base + QStringLiteral(": ") + QString::number(n));
    }
    return out;
}

std::vector<RecordPtr> grouped(const RecordCollection& c, const QString& base) {
    std::vector<RecordPtr> out;
    c.appendGroup(base, out);
    return out;
}

RecordPtr rec() {
    return std::make_shared<OneData>();
}

TEST(DayGroups, MatchTheWalkOverTheKeysAfterEveryChange) {
    // Weekly codes hold ": " themselves, so "Tei 0: 3" is also member 3 of "Tei 0".
    const QStringList bases{QStringLiteral("Tei 0: 3"),       QStringLiteral("Tei 0"),
                            QStringLiteral("Sch 2026/ 1/ 5"), QStringLiteral("Tei 10: 7"),
                            QStringLiteral("Sch 9/ 9"),       QStringLiteral("Tei 0: 3: 1")};
    RecordCollection c;
    const auto same = [&](const char* step) {
        for (const QString& b : bases)
            EXPECT_EQ(grouped(c, b), walk(c, b)) << step << ": " << b.toStdString();
    };
    for (const QString& key :
         {QStringLiteral("Tei 0: 3"), QStringLiteral("Tei 0: 3: 1"), QStringLiteral("Tei 0: 3: 2"),
          QStringLiteral("Tei 0: 3: 4"), // a gap: 3 is missing, so 4 is not reached
          QStringLiteral("Tei 0: 3: 0"), QStringLiteral("Tei 0: 3: 01"), QStringLiteral("Tei 0: 3: -1"),
          QStringLiteral("Tei 0: 3: 1x"), QStringLiteral("Sch 2026/ 1/ 5: 1"), // no record under the base
          QStringLiteral("Tei 10: 7"), QStringLiteral("Tei 0: 1"), QStringLiteral("Tei 0: 2")})
        c.add(rec(), key);
    c.add(rec());                                              // errands carry no key
    EXPECT_FALSE(c.add(rec(), QStringLiteral("Tei 0: 3: 1"))); // a taken key changes nothing
    same("added");
    EXPECT_EQ(grouped(c, QStringLiteral("Tei 0: 3")).size(), 3u);
    EXPECT_TRUE(grouped(c, QStringLiteral("Tei 0")).empty()); // nothing under "Tei 0" itself

    c.add(rec(), QStringLiteral("Tei 0: 3: 3")); // the gap filled: 4 joins
    c.add(rec(), QStringLiteral("Sch 2026/ 1/ 5"));
    c.add(rec(), QStringLiteral("Tei 0"));
    same("gap filled");
    EXPECT_EQ(grouped(c, QStringLiteral("Tei 0: 3")).size(), 5u);

    c.remove(QStringLiteral("Tei 0: 3: 2"));
    c.removeAt(0); // "Tei 0: 3"; positions of everything after it move
    same("removed");
    c.add(rec(), QStringLiteral("Tei 0: 3"));
    c.add(rec(), QStringLiteral("Tei 0: 3: 2"));
    same("added again");
    EXPECT_EQ(grouped(c, QStringLiteral("Tei 0: 3")).size(), 5u);

    RecordCollection copy = c; // copies answer alike and apart
    c.clear();
    same("cleared");
    EXPECT_TRUE(grouped(c, QStringLiteral("Tei 0: 3")).empty());
    EXPECT_EQ(grouped(copy, QStringLiteral("Tei 0: 3")), walk(copy, QStringLiteral("Tei 0: 3")));
    EXPECT_EQ(grouped(copy, QStringLiteral("Tei 0: 3")).size(), 5u);
}

} // namespace
} // namespace rupa
