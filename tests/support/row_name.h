#pragma once
// Names the rows of a TEST_P table after their own `name` field, so that a
// failing row reads "Texts/ValTest.ReadsTheLeadingNumber/HexSixteenBitIsNegative"
// rather than ".../10". The names must be identifiers (letters, digits, _).
#include <gtest/gtest.h>
#include <string>

namespace rupa::test {

struct RowName {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

} // namespace rupa::test
