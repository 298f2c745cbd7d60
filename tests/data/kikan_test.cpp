/*
 * Checks the reminder choice list both ways, from list position to stored Kikan value and text and
 * from value back to position, and how values outside the table are brought back into it.
 */
#include "data/kikan.h"

#include <gtest/gtest.h>

namespace rupa {
namespace {

struct ChoiceCase {
    int position;
    int value;
    const char* text;
};

// From position 9 the value stops matching the position: the week choices take 15, 22 and 29 and
// the 10/20/30-day choices 11, 21 and 31.
constexpr ChoiceCase kChoices[] = {
    {0, 0, "メモには出さなくていい"},         {1, 1, "当日になったら教えてくれ"},
    {2, 2, "前の日になったら教えてくれ"},     {3, 3, "２日前になったら教えてくれ"},
    {4, 4, "３日前になったら教えてくれ"},     {5, 5, "４日前になったら教えてくれ"},
    {6, 6, "５日前になったら教えてくれ"},     {7, 7, "６日前になったら教えてくれ"},
    {8, 8, "一週間前になったら教えてくれ"},   {9, 15, "二週間前になったら教えてくれ"},
    {10, 22, "三週間前になったら教えてくれ"}, {11, 29, "四週間前になったら教えてくれ"},
    {12, 11, "10日前になったら教えてくれ"},   {13, 21, "20日前になったら教えてくれ"},
    {14, 31, "30日前になったら教えてくれ"},
};

TEST(KikanTest, ChoicesMapBothWays) {
    ASSERT_EQ(kikanChoices().size(), std::size(kChoices));
    for (const ChoiceCase& c : kChoices) {
        EXPECT_EQ(kikanChoices().at(c.position), QString::fromUtf8(c.text)) << c.position;
        EXPECT_EQ(kikanValue(c.position), c.value) << c.position;
        EXPECT_EQ(kikanPosition(c.value), c.position) << c.value;
    }
}

TEST(KikanTest, ValuesOutsideTheListStayInsideIt) {
    // Unlisted values still give a valid position, e.g. 9 gives 11 and anything from 50 up gives
    // the last, 14; positions out of range give value 0.
    const std::pair<int, int> positions[] = {{-3, 0}, {9, 11}, {36, 12}, {43, 13}, {50, 14}, {200, 14}};
    for (const auto& [value, position] : positions)
        EXPECT_EQ(kikanPosition(value), position) << value;
    EXPECT_EQ(kikanValue(-1), 0);
    EXPECT_EQ(kikanValue(kKikanChoiceCount), 0);
}

} // namespace
} // namespace rupa
