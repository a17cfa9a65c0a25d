// The display rounding: 18 significant digits with ties to even, then halves away from zero
// at the shown decimals. Rows sit on either side of each rounding boundary.

#include "billing/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

// An amount of the bill's extended type, from its decimal text rounded once to 64 bits: the
// same value whichever type computes bills on this target.
kvz::Decomposed extended(const char *text)
{
#if defined(KVZ_COMPACT_EXTENDED)
    return kvz::decompose(kvz::CompactExtended::fromDecimal(text));
#else
    return kvz::decompose(std::strtold(text, nullptr));
#endif
}

struct Row {
    const char *name;
    kvz::Decomposed value;
    int decimals;
    const char *expected;
};

TEST(FormatFixed, RoundingBoundaries)
{
    const Row rows[] = {
        { "double just above 6.655", kvz::decompose(6.655), 2, "6.66" },
        { "double just below 1.085", kvz::decompose(1.085), 2, "1.08" },
        { "double just below a half cent stays below", kvz::decompose(std::nextafter(0.125, 0.0)),
            2, "0.12" },
        { "large double, no grouping", kvz::decompose(71582788.2333333), 2, "71582788.23" },
        { "exact half goes away from zero", extended("0.125"), 2, "0.13" },
        { "exact half, negative", extended("-0.125"), 2, "-0.13" },
        { "exact half at three decimals", extended("0.0625"), 3, "0.063" },
        // 0.125 less one unit in the last of 64 bits (2^-67).
        { "extended just below a half cent reaches it at 18 digits",
            extended("0.12499999999999999999322"), 2, "0.13" },
        { "18-digit tie goes to even (down)", extended("1000000000000000005"), 0,
            "1000000000000000000" },
        { "18-digit tie goes to even (up)", extended("1000000000000000015"), 0,
            "1000000000000000020" },
        { "carry through nines", extended("9.995"), 2, "10.00" },
        { "carry at 18 digits", extended("0.99999999999999999999"), 2, "1.00" },
        { "zero", extended("0"), 2, "0.00" },
        { "negative zero has no sign", kvz::decompose(-0.0), 2, "0.00" },
        { "rounds to zero from below: no sign", extended("-0.004"), 2, "0.00" },
        { "just under a negative half cent", extended("-0.0049"), 2, "0.00" },
        { "negative half cent", extended("-0.005"), 2, "-0.01" },
        { "tiny positive", extended("1e-30"), 3, "0.000" },
        { "half of the last decimal from far below", extended("0.0005"), 3, "0.001" },
        { "large amount, no grouping", extended("71582788.2333333"), 2, "71582788.23" },
        { "whole number", extended("45"), 2, "45.00" },
        { "no decimals", extended("2.5"), 0, "3" },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(kvz::formatFixed(r.value, r.decimals, "."), r.expected);
    }
}

TEST(FormatFixed, SeparatorIsTheLocalesSymbol)
{
    EXPECT_EQ(kvz::formatFixed(1234.56, 2, ","), "1234,56");
    EXPECT_EQ(kvz::formatFixed(extended("0.129"), 3, "."), "0.129");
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
