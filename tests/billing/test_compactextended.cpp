// The compact extended type against the two it must equal: the software type on MPFR, whose
// every operation is correctly rounded by definition, and the x87 unit's long double, which
// also has the format's exponent range (its subnormal numbers and its overflow). Every
// operation on random operands and on the hard ones: ties at the 64th bit, carries into a
// new power of two, cancellations, quotients just below and above a tie, the largest and
// the smallest amounts; the conversions; the decimal figures of the tariff.

#include "billing/compactextended.h"
#include "billing/extended.h"
#include "billing/tariff.h"
#include "tests/billing/softextended.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using kvz::CompactExtended;
using kvz::SoftExtended;

// A value's parts, normalised: (-1)^negative × mantissa × 2^exponent with the mantissa's top
// bit set, or a kind of its own.
struct Parts {
    std::string kind; // "zero", "finite", "inf", "nan"
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool operator==(const Parts &) const = default;
};

std::string show(const Parts &p)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%s 0x%016llx×2^%d", p.negative ? "-" : "+", p.kind.c_str(),
        static_cast<unsigned long long>(p.mantissa), p.exponent);
    return buf;
}

Parts normalised(bool negative, std::uint64_t mantissa, int exponent)
{
    Parts p { "finite", negative, mantissa, exponent };
    while (!(p.mantissa >> 63)) {
        p.mantissa <<= 1;
        --p.exponent;
    }
    return p;
}

Parts partsOf(const CompactExtended &v)
{
    if (v.isNaN())
        return { "nan" };
    if (v.isInfinite())
        return { "inf", v.isNegative() };
    if (v.significand() == 0)
        return { "zero", v.isNegative() };
    return normalised(v.isNegative(), v.significand(), v.exponent() - 63);
}

Parts partsOf(long double v)
{
    if (std::isnan(v))
        return { "nan" };
    if (std::isinf(v))
        return { "inf", std::signbit(v) };
    if (v == 0)
        return { "zero", std::signbit(v) };
    int e = 0;
    const long double frac = std::frexp(std::fabs(v), &e);
    return normalised(std::signbit(v), static_cast<std::uint64_t>(std::ldexp(frac, 64)), e - 64);
}

Parts partsOf(const SoftExtended &v)
{
    if (!v.isFinite()) {
        // The software type has no NaN test of its own: a NaN is unequal to itself.
        if (!(v == v))
            return { "nan" };
        return { "inf", v < SoftExtended(0) };
    }
    const kvz::Decomposed d = kvz::decompose(v);
    if (d.mantissa == 0)
        return { "zero", d.negative };
    return normalised(d.negative, d.mantissa, d.exponent);
}

long double toLong(const CompactExtended &v)
{
    if (v.isNaN())
        return NAN;
    if (v.isInfinite())
        return v.isNegative() ? -INFINITY : INFINITY;
    const long double m = std::ldexp(static_cast<long double>(v.significand()), v.exponent() - 63);
    return v.isNegative() ? -m : m;
}

// The same finite value in the software type, exactly (its exponent range is wider).
SoftExtended toSoft(const CompactExtended &v)
{
    if (v.significand() == 0)
        return SoftExtended(v.isNegative() ? -0.0 : 0.0);
    const std::uint64_t s = v.significand();
    SoftExtended m = SoftExtended(std::int64_t(s >> 32)) * SoftExtended(4294967296.0)
        + SoftExtended(std::int64_t(s & 0xFFFFFFFFu));
    int e = v.exponent() - 63;
    while (e != 0) {
        const int step = e > 1000 ? 1000 : e < -1000 ? -1000 : e;
        m = m * SoftExtended(std::ldexp(1.0, step));
        e -= step;
    }
    return v.isNegative() ? SoftExtended(0) - m : m;
}

// The upper 64 bits of a 128-bit product, by 32-bit halves.
std::uint64_t highHalf(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t middle
        = ((a0 * b0) >> 32) + (a0 * b1 & 0xFFFFFFFFu) + (a1 * b0 & 0xFFFFFFFFu);
    return a1 * b1 + ((a0 * b1) >> 32) + ((a1 * b0) >> 32) + (middle >> 32);
}

enum class Op { Add, Subtract, Multiply, Divide };
const char *const kOpNames[] = { "+", "-", "×", "÷" };

template <class X> X apply(Op op, const X &a, const X &b)
{
    switch (op) {
    case Op::Add:
        return a + b;
    case Op::Subtract:
        return a - b;
    case Op::Multiply:
        return a * b;
    case Op::Divide:
        return a / b;
    }
    return a;
}

// Whether the exact result of a finite operation lies in the format's normal range, where
// the software type's wider range gives the same rounding.
bool normalRange(const Parts &p)
{
    return p.kind != "finite"
        || (p.exponent + 63 >= CompactExtended::kMinExponent
            && p.exponent + 63 <= CompactExtended::kMaxExponent);
}

// Checks one operation against both judges; false (with the operands named) where it differs.
::testing::AssertionResult agrees(Op op, const CompactExtended &a, const CompactExtended &b)
{
    const CompactExtended c = apply(op, a, b);
    const Parts got = partsOf(c);
    const long double na = toLong(a), nb = toLong(b);
    const Parts native = partsOf(apply(op, na, nb));
    const std::string what = show(partsOf(a)) + " " + kOpNames[int(op)] + " " + show(partsOf(b));
    if (got != native && !(got.kind == "nan" && native.kind == "nan"))
        return ::testing::AssertionFailure()
            << what << ": " << show(got) << ", the x87 unit " << show(native);
    if (a.isFinite() && b.isFinite() && !(op == Op::Divide && b.significand() == 0)) {
        const Parts soft = partsOf(apply(op, toSoft(a), toSoft(b)));
        if (normalRange(soft) && normalRange(got) && got != soft
            && !(got.kind == "zero" && soft.kind == "zero"))
            return ::testing::AssertionFailure()
                << what << ": " << show(got) << ", MPFR " << show(soft);
    }
    return ::testing::AssertionSuccess();
}

class Operands {
public:
    explicit Operands(std::uint64_t seed)
        : random_(seed)
    {
    }
    std::uint64_t bits() { return random_(); }
    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    CompactExtended value(int exponentLow, int exponentHigh)
    {
        std::uint64_t s = bits() | (std::uint64_t { 1 } << 63);
        switch (between(0, 5)) {
        case 0: // few bits set: exact results and ties
            s &= ~((std::uint64_t { 1 } << between(1, 62)) - 1);
            break;
        case 1: // all ones at the bottom: carries
            s |= (std::uint64_t { 1 } << between(1, 63)) - 1;
            break;
        default:
            break;
        }
        return CompactExtended::fromParts(
            between(0, 1) != 0, between(exponentLow, exponentHigh), s);
    }

private:
    std::mt19937_64 random_;
};

TEST(CompactExtended, RandomOperandsRoundAsMpfrAndTheX87Unit)
{
    long count = 200000;
    if (const char *env = std::getenv("KVZ_COMPACT_OPERATIONS"))
        count = std::atol(env);
    Operands r(20270101);
    for (long i = 0; i < count; ++i) {
        const CompactExtended a = r.value(-40, 40);
        // Near exponents cancel and carry; far ones leave only sticky bits.
        const int near = a.exponent() + r.between(-3, 3);
        const CompactExtended b = r.between(0, 1) ? r.value(near, near) : r.value(-200, 200);
        for (Op op : { Op::Add, Op::Subtract, Op::Multiply, Op::Divide })
            ASSERT_TRUE(agrees(op, a, b));
    }
}

TEST(CompactExtended, RandomOperandsAtTheEndsOfTheRange)
{
    // Subnormal results and overflow, which only the x87 unit judges: operands near the least
    // and the largest exponent, and their sums, products and quotients.
    Operands r(20270102);
    for (int i = 0; i < 100000; ++i) {
        const bool low = r.between(0, 1) != 0;
        const CompactExtended a = low
            ? r.value(CompactExtended::kMinExponent - 64, CompactExtended::kMinExponent + 70)
            : r.value(16300, CompactExtended::kMaxExponent);
        const CompactExtended b = r.between(0, 1) ? r.value(-70, 3)
            : low ? r.value(CompactExtended::kMinExponent, CompactExtended::kMinExponent + 70)
                  : r.value(16300, CompactExtended::kMaxExponent);
        for (Op op : { Op::Add, Op::Subtract, Op::Multiply, Op::Divide })
            ASSERT_TRUE(agrees(op, a, b));
    }
}

TEST(CompactExtended, HardCases)
{
    const std::uint64_t top = std::uint64_t { 1 } << 63, ones = ~std::uint64_t { 0 };
    const auto v = [](bool negative, int exponent, std::uint64_t s) {
        return CompactExtended::fromParts(negative, exponent, s);
    };
    struct Case {
        const char *name;
        Op op;
        CompactExtended a, b;
    };
    const Case cases[] = {
        // Half an ulp added to an even and an odd significand: ties to even.
        { "tie, even stays", Op::Add, v(false, 0, top), v(false, -64, top) },
        { "tie, odd rounds up", Op::Add, v(false, 0, top | 1), v(false, -64, top) },
        { "just above a tie", Op::Add, v(false, 0, top), v(false, -64, top | 1) },
        { "just below a tie", Op::Subtract, v(false, 0, top | 2), v(false, -64, top | 1) },
        // The largest significand and half an ulp: up into the next power of two.
        { "carry into a new power of two", Op::Add, v(false, 5, ones), v(false, -59, top) },
        { "carry by a product", Op::Multiply, v(false, 0, ones), v(false, 0, ones) },
        { "exact cancellation", Op::Subtract, v(false, 3, ones), v(false, 3, ones) },
        { "cancellation to one bit", Op::Subtract, v(false, 0, top | 1), v(false, 0, top) },
        { "a long borrow", Op::Subtract, v(false, 0, top), v(false, -130, top) },
        { "one over three", Op::Divide, v(false, 0, top), v(false, 1, top | (top >> 1)) },
        { "a quotient of ones", Op::Divide, v(false, 0, ones), v(false, 0, ones - 1) },
        { "the largest amounts", Op::Multiply, CompactExtended(std::int64_t { 2147483647 }),
            CompactExtended(std::int64_t { 2147483647 }) },
        { "a power of two", Op::Divide, v(true, 10, top), v(false, -10, top) },
        // The ends of the format's range: the x87 unit judges these.
        { "overflow", Op::Multiply, v(false, 16383, ones), v(false, 1, top) },
        { "the largest finite value", Op::Add, v(false, 16383, ones), v(false, 16300, top) },
        { "a subnormal product", Op::Multiply, v(false, -16000, ones), v(false, -390, ones) },
        { "a subnormal quotient", Op::Divide, v(false, -16380, top | 12345), v(false, 20, ones) },
        { "the least subnormal and its half", Op::Multiply, v(false, -16382, 1),
            v(false, -1, top) },
        { "below the least subnormal", Op::Multiply, v(false, -16382, 1), v(false, -3, top) },
        { "a subnormal carried into a normal", Op::Add, v(false, -16382, ones >> 1),
            v(false, -16382, 1) },
        // Half-way between the largest subnormal and the least normal number: up to the even.
        { "a tie rounded up to the least normal", Op::Divide, v(false, -1, ones),
            v(true, 16382, top) },
        { "by zero", Op::Divide, v(false, 0, top), CompactExtended() },
        { "zero by zero", Op::Divide, CompactExtended(), CompactExtended() },
        { "infinity less infinity", Op::Subtract, CompactExtended(HUGE_VAL),
            CompactExtended(HUGE_VAL) },
        { "zero by infinity", Op::Multiply, CompactExtended(), CompactExtended(HUGE_VAL) },
        { "-0 plus -0", Op::Add, CompactExtended(-0.0), CompactExtended(-0.0) },
        { "-0 plus +0", Op::Add, CompactExtended(-0.0), CompactExtended() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(agrees(c.op, c.a, c.b));
    }
    // A borrow from bits beyond the 128 that are kept: where the kept bits alone make a tie,
    // the lost ones decide (a power of two less a value 64 to 70 exponents below it).
    Operands r(7);
    for (int d = 63; d <= 130; ++d)
        for (std::uint64_t low : { std::uint64_t { 0 }, std::uint64_t { 1 }, std::uint64_t { 2 },
                 std::uint64_t { 3 }, ~std::uint64_t { 0 } >> 1 })
            for (Op op : { Op::Add, Op::Subtract }) {
                SCOPED_TRACE(d);
                ASSERT_TRUE(agrees(op, v(false, 0, top), v(false, -d, top | low)));
                ASSERT_TRUE(agrees(op, v(false, 0, top | 1), v(false, -d, top | low)));
                ASSERT_TRUE(agrees(op, v(false, 0, top), v(false, -d, r.bits() | top)));
            }
    // A subnormal product whose kept bits make a tie once shifted to the least exponent, and
    // whose lowest bit, shifted out, decides: x × (1/x mod 2^64) ends in ...0001.
    for (int k = 1; k <= 10; ++k) {
        int found = 0;
        for (int i = 0; i < 200000 && found < 3; ++i) {
            const std::uint64_t x = r.bits() | top | 1;
            std::uint64_t y = x; // Newton's iteration for the inverse modulo 2^64
            for (int n = 0; n < 6; ++n)
                y *= 2 - x * y;
            const std::uint64_t hi = highHalf(x, y);
            const std::uint64_t mask = (std::uint64_t { 1 } << k) - 1;
            if (!(y >> 63) || !(hi >> 63) || (hi & mask) != (std::uint64_t { 1 } << (k - 1)))
                continue;
            ++found;
            SCOPED_TRACE(k);
            const int ea = -8000, eb = CompactExtended::kMinExponent - k - 1 - ea;
            ASSERT_TRUE(agrees(Op::Multiply, v(false, ea, x), v(false, eb, y)));
        }
        EXPECT_EQ(found, 3) << k;
    }
    // Quotients just below and above a tie: a = b × (q + half an ulp), rounded, so that a / b
    // falls a hair either side of the tie, for many b and q.
    for (int i = 0; i < 20000; ++i) {
        const CompactExtended b = r.value(-5, 5);
        const CompactExtended q = CompactExtended::fromParts(false, 0, r.bits() | top);
        const CompactExtended tie = q + CompactExtended::fromParts(false, -64, top);
        const CompactExtended a = tie * b;
        ASSERT_TRUE(agrees(Op::Divide, a, b));
        ASSERT_TRUE(agrees(Op::Multiply, tie, b));
    }
}

TEST(CompactExtended, FaultsAsTheX87Unit)
{
    struct Case {
        const char *name;
        Op op;
        double a, b;
        bool fault;
    };
    const Case cases[] = {
        { "an ordinary product", Op::Multiply, 3.5, 1e10, false },
        { "by zero", Op::Divide, 1.0, 0.0, true },
        { "zero by zero", Op::Divide, 0.0, 0.0, true },
        { "infinity less infinity", Op::Subtract, HUGE_VAL, HUGE_VAL, true },
        { "infinity by zero", Op::Multiply, HUGE_VAL, 0.0, true },
        { "infinity plus one", Op::Add, HUGE_VAL, 1.0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CompactExtended::clearFaults();
        (void)apply(c.op, CompactExtended(c.a), CompactExtended(c.b));
        EXPECT_EQ(CompactExtended::faultRaised(), c.fault);
        SoftExtended::clearFaults();
        (void)apply(c.op, SoftExtended(c.a), SoftExtended(c.b));
        EXPECT_EQ(SoftExtended::faultRaised(), c.fault);
    }
    // Overflow, in an operation and in the store to a double.
    CompactExtended::clearFaults();
    const CompactExtended big = CompactExtended::fromParts(false, 16383, ~std::uint64_t { 0 });
    EXPECT_TRUE((big * CompactExtended(2.0)).isInfinite());
    EXPECT_TRUE(CompactExtended::faultRaised());
    CompactExtended::clearFaults();
    const CompactExtended beyondDouble
        = CompactExtended::fromParts(false, 1100, std::uint64_t { 1 } << 63);
    EXPECT_FALSE(CompactExtended::faultRaised());
    EXPECT_TRUE(std::isinf(static_cast<double>(beyondDouble)));
    EXPECT_TRUE(CompactExtended::faultRaised());
}

TEST(CompactExtended, ConversionsAsTheX87Unit)
{
    // From 64-bit integers, exactly.
    Operands r(11);
    for (std::int64_t n :
        { std::int64_t { 0 }, std::int64_t { 1 }, std::int64_t { -1 }, std::int64_t { INT64_MAX },
            std::int64_t { INT64_MIN }, std::int64_t { 2147483647 } }) {
        SCOPED_TRACE(n);
        EXPECT_EQ(partsOf(CompactExtended(n)), partsOf(static_cast<long double>(n)));
    }
    for (int i = 0; i < 20000; ++i) {
        const auto n = static_cast<std::int64_t>(r.bits()) >> r.between(0, 62);
        ASSERT_EQ(partsOf(CompactExtended(n)), partsOf(static_cast<long double>(n))) << n;
    }
    // From doubles, exactly (subnormal ones too), and back.
    for (int i = 0; i < 50000; ++i) {
        std::uint64_t bits = r.bits();
        if (i % 7 == 0)
            bits &= 0x800FFFFFFFFFFFFFull; // subnormal or zero
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isnan(d))
            continue;
        const CompactExtended c(d);
        ASSERT_EQ(partsOf(c), partsOf(static_cast<long double>(d))) << d;
        ASSERT_EQ(std::memcmp(&d, &bits, sizeof d), 0);
        const double back = static_cast<double>(c);
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d;
    }
    // To doubles, rounded once: ties at the 53rd bit, the double's subnormal range and its
    // overflow.
    for (int i = 0; i < 100000; ++i) {
        std::uint64_t s = r.bits() | (std::uint64_t { 1 } << 63);
        if (i % 3 == 0)
            s = (s & ~std::uint64_t { 0x7FF }) | 0x400; // exactly half way
        const int exponent = i % 5 == 0 ? r.between(-1090, -1010)
            : i % 5 == 1                ? r.between(1015, 1030)
                                        : r.between(-60, 60);
        const CompactExtended c = CompactExtended::fromParts(r.between(0, 1) != 0, exponent, s);
        const double got = static_cast<double>(c);
        const double want = static_cast<double>(toLong(c));
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << show(partsOf(c));
        ASSERT_EQ(got, static_cast<double>(toSoft(c))) << show(partsOf(c));
    }
}

TEST(CompactExtended, ComparisonsAsTheX87Unit)
{
    Operands r(13);
    for (int i = 0; i < 50000; ++i) {
        const CompactExtended a = r.value(-3, 3);
        const CompactExtended b = r.between(0, 3) == 0 ? a : r.value(-3, 3);
        const long double x = toLong(a), y = toLong(b);
        ASSERT_EQ(a < b, x < y);
        ASSERT_EQ(a > b, x > y);
        ASSERT_EQ(a == b, x == y);
    }
    EXPECT_TRUE(CompactExtended(0.0) == CompactExtended(-0.0));
    EXPECT_FALSE(CompactExtended(-0.0) < CompactExtended(0.0));
    const CompactExtended nan = CompactExtended(0.0) / CompactExtended(0.0);
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < CompactExtended(1) || nan > CompactExtended(1));
    EXPECT_TRUE(CompactExtended(-HUGE_VAL) < CompactExtended(-1e300));
}

TEST(CompactExtended, DecimalTextRoundsOnce)
{
    // The tariff's figures, as MPFR and the compiler's long double round them.
    for (const kvz::ExtendedConstant *figure : kvz::tariff::kExtendedFigures) {
        SCOPED_TRACE(std::string(figure->decimal));
        const Parts got = partsOf(CompactExtended::fromDecimal(figure->decimal));
        EXPECT_EQ(got, partsOf(figure->native));
        EXPECT_EQ(got, partsOf(SoftExtended::fromDecimal(figure->decimal)));
    }
    // Random decimals, short and long, with and without an exponent, against strtold and MPFR.
    Operands r(17);
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        const int length = i % 4 == 0 ? r.between(19, 60) : r.between(1, 18);
        for (int k = 0; k < length; ++k)
            digits += char('0' + r.between(0, 9));
        const int places = r.between(0, length);
        std::string text = digits.substr(0, digits.size() - places);
        if (places)
            text += "." + digits.substr(digits.size() - places);
        if (i % 3 == 0)
            text += "e" + std::to_string(r.between(-400, 400));
        const Parts got = partsOf(CompactExtended::fromDecimal(text));
        ASSERT_EQ(got, partsOf(std::strtold(text.c_str(), nullptr))) << text;
        ASSERT_EQ(got, partsOf(SoftExtended::fromDecimal(text))) << text;
    }
    // Halfway between two values of 64 bits, written out in full, and a hair either side.
    for (const char *text : { "18446744073709551617", "18446744073709551617.000000000000000001",
             "18446744073709551616.999999999999999999", "18446744073709551619", "0.1e4932",
             "1.18973149535723176502e4932", "3.6451995318824746025e-4951",
             "1.8225997659412373012e-4951", "1e-5000", "-0", "+7" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(
            partsOf(CompactExtended::fromDecimal(text)), partsOf(std::strtold(text, nullptr)));
    }
    // What it does not read is a fault, and a NaN.
    for (const char *bad : { "", ".", "e5", "1e", "1e+", "0x10", "1.2.3", "1,5", "1 ", "--1" }) {
        SCOPED_TRACE(bad);
        CompactExtended::clearFaults();
        EXPECT_TRUE(CompactExtended::fromDecimal(bad).isNaN());
        EXPECT_TRUE(CompactExtended::faultRaised());
    }
}

} // namespace
