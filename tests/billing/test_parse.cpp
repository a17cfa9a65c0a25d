// The number fields' conversion rule.

#include "billing/parse.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An expected std::nullopt means that the text is refused, which is a different result from 0.
struct Row {
    const char *text;
    std::optional<std::int32_t> expected;
};

TEST(ParseInteger, Table)
{
    // Leading spaces are skipped, but a tab or anything after the digits is refused. Hexadecimal
    // takes any 32-bit pattern, read as signed, and the sign is applied afterwards: $FFFFFFFF is
    // -1, so -$FFFFFFFF is 1. Decimal must lie within the signed range. Leading zeros do not count
    // towards either limit. The lowest value is written -2147483647 - 1 because 2147483648 does
    // not fit an int.
    const Row rows[] = {
        { "1100", 1100 },
        { " 1100", 1100 },
        { "   +5", 5 },
        { "1100 ", std::nullopt },
        { "\t1100", std::nullopt },
        { "", std::nullopt },
        { " ", std::nullopt },
        { "+", std::nullopt },
        { "-", std::nullopt },
        { "+5", 5 },
        { "0", 0 },
        { "-0", 0 },
        { "-3", -3 },
        { "007", 7 },
        { "- 5", std::nullopt },
        { "+-5", std::nullopt },
        { "$10", 16 },
        { "x10", 16 },
        { "X10", 16 },
        { "0x10", 16 },
        { "0X10", 16 },
        { "0x", std::nullopt },
        { "$", std::nullopt },
        { "0x1g", std::nullopt },
        { "00x10", std::nullopt },
        { " 0x44C", 1100 },
        { "-$10", -16 },
        { "$FFFFFFFF", -1 },
        { "-$FFFFFFFF", 1 },
        { "$7FFFFFFF", 2147483647 },
        { "$80000000", -2147483647 - 1 },
        { "$000000000001", 1 },
        { "$100000000", std::nullopt },
        { "$abcdef", 0xABCDEF },
        { "12.5", std::nullopt },
        { "1.100", std::nullopt },
        { "1,100", std::nullopt },
        { "1e3", std::nullopt },
        { "2147483647", 2147483647 },
        { "2147483648", std::nullopt },
        { "-2147483648", -2147483647 - 1 },
        { "-2147483649", std::nullopt },
        { "0000000000002147483647", 2147483647 },
        { "99999999999999999999999", std::nullopt },
        { "１２", std::nullopt },
        { "12\n", std::nullopt },
    };
    for (const Row &r : rows) {
        // The quotes make leading and trailing spaces visible in a failure message.
        SCOPED_TRACE(std::string("'") + r.text + "'");
        EXPECT_EQ(kvz::parseInteger(r.text), r.expected);
    }
}

} // namespace
