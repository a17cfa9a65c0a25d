#pragma once

// A software floating-point type in the 80-bit extended format: a 64-bit significand and
// the format's exponent range (normal numbers from 2^-16382, below them the format's
// subnormal numbers, overflow to infinity above 2^16384). Add, subtract, multiply and divide
// are each rounded once, to nearest with ties to even, as the x87 unit rounds at 64-bit
// precision; conversions from integers and doubles are exact, to a double rounded once.
//
// It is the bill's arithmetic where no hardware has the format and the bytes count: in the
// browser edition's WebAssembly, whose long double is 128-bit. Plain C++ on 64-bit integers,
// with no library. The tests hold every operation against the software type on MPFR
// (softextended.h), which stays the judge.

#include <cstdint>
#include <string_view>

namespace kvz {

struct Decomposed;

class CompactExtended {
public:
    CompactExtended() = default; // +0
    explicit CompactExtended(std::int64_t v);
    explicit CompactExtended(int v)
        : CompactExtended(std::int64_t { v })
    {
    }
    explicit CompactExtended(double v);

    // The decimal text (digits with at most one point, a sign and an exponent as in 1.5e-3
    // allowed, up to 200 characters) rounded once, to nearest, to 64 bits: the value a
    // compiler gives the literal as an 80-bit `long double`. Anything else is a fault
    // (faultRaised) and gives a NaN. For the tests and the fuzzer: the bill's figures are
    // literals, made at compile time by fromLiteral.
    static CompactExtended fromDecimal(std::string_view text);

    // A tariff figure's literal (digits with at most one point, at most 18 of them, of a
    // normal positive value or zero) rounded once, to nearest with ties to even, to 64 bits,
    // at compile time: exactly what fromDecimal gives, with no state and no allocation. A
    // literal of any other form does not compile where a constant is made from it.
    static constexpr CompactExtended fromLiteral(std::string_view text);

    explicit operator double() const;

    friend CompactExtended operator+(const CompactExtended &a, const CompactExtended &b);
    friend CompactExtended operator-(const CompactExtended &a, const CompactExtended &b);
    friend CompactExtended operator*(const CompactExtended &a, const CompactExtended &b);
    friend CompactExtended operator/(const CompactExtended &a, const CompactExtended &b);
    friend bool operator<(const CompactExtended &a, const CompactExtended &b);
    friend bool operator>(const CompactExtended &a, const CompactExtended &b) { return b < a; }
    friend bool operator==(const CompactExtended &a, const CompactExtended &b);

    bool isFinite() const { return kind_ == Kind::Zero || kind_ == Kind::Finite; }
    bool isNaN() const { return kind_ == Kind::NaN; }
    bool isInfinite() const { return kind_ == Kind::Infinite; }
    bool isNegative() const { return negative_; }
    friend Decomposed decompose(const CompactExtended &v);

    // Whether an operation since the last clear gave a NaN, overflowed to an infinity or
    // divided a number by zero: the status of this thread's arithmetic, as a processor keeps
    // its own.
    static void clearFaults();
    static bool faultRaised();

    // The value's parts, for the tests: (-1)^negative × significand × 2^(exponent - 63),
    // the significand's top bit set unless the value is subnormal (exponent -16382). A value
    // made from parts is rounded to the format as an operation's result is.
    std::uint64_t significand() const { return significand_; }
    int exponent() const { return exponent_; }
    static CompactExtended fromParts(bool negative, int exponent, std::uint64_t significand);

    static constexpr int kMinExponent = -16382;
    static constexpr int kMaxExponent = 16383;

private:
    enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };

    static CompactExtended special(Kind kind, bool negative);
    // Rounds (-1)^negative × (hi·2^64 + lo + a sticky part below lo) × 2^(exponent - 127),
    // where hi's top bit is set, to the format.
    static CompactExtended round(
        bool negative, int exponent, std::uint64_t hi, std::uint64_t lo, bool sticky);
    static CompactExtended addMagnitudes(
        const CompactExtended &a, const CompactExtended &b, bool negative, bool subtract);

    Kind kind_ = Kind::Zero;
    bool negative_ = false;
    int exponent_ = 0;
    std::uint64_t significand_ = 0;
};

Decomposed decompose(const CompactExtended &v);

constexpr CompactExtended CompactExtended::fromLiteral(std::string_view text)
{
    // The literal is whole / 10^places: its binary digits come from a long division, 64 of
    // them from the first set one, then the next one and whether anything is left below it.
    std::uint64_t whole = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (const char ch : text) {
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9' || ++digits > 18)
            throw "not a tariff literal: digits with at most one point, at most 18 of them";
        whole = whole * 10 + std::uint64_t(ch - '0');
        if (point)
            scale *= 10;
    }
    if (digits == 0)
        throw "not a tariff literal: no digits";
    CompactExtended r;
    if (whole == 0)
        return r;
    // The integer part's bits first, then the fraction's, one a step; `exponent` is the power
    // of two of the first bit taken.
    const std::uint64_t integer = whole / scale;
    std::uint64_t rest = whole % scale; // < scale <= 10^18, so twice it fits
    std::uint64_t significand = 0;
    int taken = 0, exponent = 0;
    auto take = [&](bool bit) {
        if (taken == 0 && !bit) {
            --exponent;
            return;
        }
        if (taken < 64)
            significand = (significand << 1) | (bit ? 1 : 0);
        ++taken;
    };
    int integerBits = 0;
    for (std::uint64_t v = integer; v; v >>= 1)
        ++integerBits;
    exponent = integerBits - 1;
    for (int b = integerBits - 1; b >= 0 && taken < 64; --b)
        take(((integer >> b) & 1) != 0);
    if (integerBits == 0)
        exponent = -1;
    auto nextFractionBit = [&] {
        rest *= 2;
        const bool bit = rest >= scale;
        if (bit)
            rest -= scale;
        return bit;
    };
    while (taken < 64)
        take(nextFractionBit());
    // Integer bits beyond the 64th do not occur: 18 digits are fewer than 2^64.
    const bool half = nextFractionBit();
    const bool below = rest != 0;
    if (half && (below || (significand & 1))) {
        if (++significand == 0) { // 2^64: the next power of two
            significand = std::uint64_t { 1 } << 63;
            ++exponent;
        }
    }
    if (exponent < kMinExponent)
        throw "not a tariff literal: below the format's normal numbers";
    r.kind_ = Kind::Finite;
    r.exponent_ = exponent;
    r.significand_ = significand;
    return r;
}

} // namespace kvz
