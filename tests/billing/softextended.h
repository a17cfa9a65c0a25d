#pragma once

// The tests' judge of the bill's arithmetic: a software floating-point type with the 80-bit
// extended format's 64-bit significand, on every processor. Every operation and conversion
// is correctly rounded to nearest with ties to even, exactly as the x87 unit rounds at
// 64-bit precision. The program itself never uses it: the compact type
// (billing/compactextended.h) is held to it operation by operation and bill by bill.
//
// It is built on GNU MPFR, whose every operation and conversion (decimal text included) is
// correctly rounded by definition, at a precision of 64 bits. Its exponent range is wider
// than the 80-bit format's; no amount of a bill comes near either limit.

#include <cstdint>
#include <string_view>

#include <mpfr.h>

namespace kvz {

struct Decomposed;

class SoftExtended {
public:
    static constexpr mpfr_prec_t kPrecision = 64;

    SoftExtended();
    explicit SoftExtended(std::int64_t v);
    explicit SoftExtended(int v)
        : SoftExtended(std::int64_t { v })
    {
    }
    explicit SoftExtended(double v);
    SoftExtended(const SoftExtended &other);
    SoftExtended &operator=(const SoftExtended &other);

    // The decimal text rounded once, to nearest, to 64 bits: the value a compiler gives the
    // literal as an 80-bit `long double`.
    static SoftExtended fromDecimal(std::string_view text);

    explicit operator double() const;

    friend SoftExtended operator+(const SoftExtended &a, const SoftExtended &b);
    friend SoftExtended operator-(const SoftExtended &a, const SoftExtended &b);
    friend SoftExtended operator*(const SoftExtended &a, const SoftExtended &b);
    friend SoftExtended operator/(const SoftExtended &a, const SoftExtended &b);
    friend bool operator<(const SoftExtended &a, const SoftExtended &b);
    friend bool operator>(const SoftExtended &a, const SoftExtended &b);
    friend bool operator==(const SoftExtended &a, const SoftExtended &b);

    bool isFinite() const;
    friend Decomposed decompose(const SoftExtended &v);

    // Whether an operation since the last clear gave a NaN, an infinity or divided by zero.
    static void clearFaults();
    static bool faultRaised();

private:
    static constexpr int kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
    void initStorage();

    // The significand lives inside the object, so that no operation allocates.
    mp_limb_t limbs_[kLimbs];
    mpfr_t value_;
};

Decomposed decompose(const SoftExtended &v);

} // namespace kvz
