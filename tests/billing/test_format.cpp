// The display rounding: 18 significant digits with ties to even, then halves away from zero
// at the shown decimals. Rows sit on either side of each rounding boundary.

#include "format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

struct Row {
    const char *name;
    long double value;
    int decimals;
    const char *expected;
};

TEST(FormatFixed, RoundingBoundaries)
{
    const Row rows[] = {
        { "double just above 6.655", 6.655, 2, "6.66" },
        { "double just below 1.085", 1.085, 2, "1.08" },
        { "exact half goes away from zero", 0.125L, 2, "0.13" },
        { "exact half, negative", -0.125L, 2, "-0.13" },
        { "exact half at three decimals", 0.0625L, 3, "0.063" },
        { "double just below a half cent stays below", std::nextafter(0.125, 0.0), 2, "0.12" },
#if LDBL_MANT_DIG == 64
        { "extended just below a half cent reaches it at 18 digits", std::nextafterl(0.125L, 0.0L),
            2, "0.13" },
        { "18-digit tie goes to even (down)", 1000000000000000005.0L, 0, "1000000000000000000" },
        { "18-digit tie goes to even (up)", 1000000000000000015.0L, 0, "1000000000000000020" },
#endif
        { "carry through nines", 9.995L, 2, "10.00" },
        { "carry at 18 digits", 0.99999999999999999999L, 2, "1.00" },
        { "zero", 0.0L, 2, "0.00" },
        { "negative zero has no sign", -0.0L, 2, "0.00" },
        { "rounds to zero from below: no sign", -0.004L, 2, "0.00" },
        { "just under a negative half cent", -0.0049L, 2, "0.00" },
        { "negative half cent", -0.005L, 2, "-0.01" },
        { "tiny positive", 1e-30L, 3, "0.000" },
        { "half of the last decimal from far below", 0.0005L, 3, "0.001" },
        { "large amount, no grouping", 71582788.2333333L, 2, "71582788.23" },
        { "whole number", 45.0L, 2, "45.00" },
        { "no decimals", 2.5L, 0, "3" },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(kvz::formatFixed(r.value, r.decimals, "."), r.expected);
    }
}

TEST(FormatFixed, SeparatorIsTheLocalesSymbol)
{
    EXPECT_EQ(kvz::formatFixed(218.65, 2, ","), "218,65");
    EXPECT_EQ(kvz::formatFixed(0.129L, 3, "."), "0.129");
    EXPECT_EQ(kvz::formatFixed(1234567.891, 2, "٫"), "1234567٫89");
}

TEST(FormatFixed, EighteenSignificantDigits)
{
    // 0.1 as a double is 0.1000000000000000055511151231257827...
    const auto sig = kvz::toSignificantDigits(kvz::decompose(0.1));
    EXPECT_EQ(sig.digits, "100000000000000006");
    EXPECT_EQ(sig.point, 0);
    const auto big = kvz::toSignificantDigits(kvz::decompose(123456789.0));
    EXPECT_EQ(big.digits.substr(0, 9), "123456789");
    EXPECT_EQ(big.point, 9);
}

} // namespace
