/*
 * Computes with 64-bit significands through MPFR, on numbers whose limbs lie inside the C++
 * object. A constructor first ties value_ to its own limbs_ and then writes the number; an
 * arithmetic operator makes such an object and has MPFR round the exact result into it. Faults are
 * kept in MPFR's flags, not in the numbers, so clearFaults must come before the computation that
 * faultRaised is asked about.
 */
#include "tests/billing/softextended.h"

#include "billing/extended.h"

#include <stdexcept>
#include <string>

namespace kvz {

// Must run before value_ is used as a target. MPFR's custom interface borrows limbs_ and allocates
// nothing, which is why no destructor or mpfr_clear is needed.
void SoftExtended::initStorage()
{
    mpfr_custom_init(limbs_, kPrecision);
    mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
}

SoftExtended::SoftExtended()
{
    initStorage();
}

SoftExtended::SoftExtended(std::int64_t v)
{
    initStorage();
    mpfr_set_sj(value_, v, MPFR_RNDN); // exact: 64 bits hold any 64-bit integer
}

SoftExtended::SoftExtended(double v)
{
    initStorage();
    mpfr_set_d(value_, v, MPFR_RNDN); // exact
}

// value_ points at the limbs of its own object, so a memberwise copy would leave the new number
// reading the old one's memory.
SoftExtended::SoftExtended(const SoftExtended &other)
{
    initStorage();
    mpfr_set(value_, other.value_, MPFR_RNDN);
}

SoftExtended &SoftExtended::operator=(const SoftExtended &other)
{
    mpfr_set(value_, other.value_, MPFR_RNDN);
    return *this;
}

SoftExtended SoftExtended::fromDecimal(std::string_view text)
{
    SoftExtended r;
    // mpfr_set_str reads up to a null character, which a string_view need not have.
    const std::string s(text);
    if (mpfr_set_str(r.value_, s.c_str(), 10, MPFR_RNDN) != 0 && !mpfr_number_p(r.value_))
        throw std::invalid_argument("not a decimal number: " + s);
    return r;
}

SoftExtended::operator double() const
{
    return mpfr_get_d(value_, MPFR_RNDN);
}

SoftExtended operator+(const SoftExtended &a, const SoftExtended &b)
{
    SoftExtended r;
    mpfr_add(r.value_, a.value_, b.value_, MPFR_RNDN);
    return r;
}

SoftExtended operator-(const SoftExtended &a, const SoftExtended &b)
{
    SoftExtended r;
    mpfr_sub(r.value_, a.value_, b.value_, MPFR_RNDN);
    return r;
}

SoftExtended operator*(const SoftExtended &a, const SoftExtended &b)
{
    SoftExtended r;
    mpfr_mul(r.value_, a.value_, b.value_, MPFR_RNDN);
    return r;
}

SoftExtended operator/(const SoftExtended &a, const SoftExtended &b)
{
    SoftExtended r;
    mpfr_div(r.value_, a.value_, b.value_, MPFR_RNDN);
    return r;
}

bool operator<(const SoftExtended &a, const SoftExtended &b)
{
    return mpfr_less_p(a.value_, b.value_) != 0;
}

bool operator>(const SoftExtended &a, const SoftExtended &b)
{
    return mpfr_greater_p(a.value_, b.value_) != 0;
}

// False when either side is a NaN, so v == v tells a NaN from an infinity.
bool operator==(const SoftExtended &a, const SoftExtended &b)
{
    return mpfr_equal_p(a.value_, b.value_) != 0;
}

bool SoftExtended::isFinite() const
{
    return mpfr_number_p(value_) != 0;
}

Decomposed decompose(const SoftExtended &v)
{
    Decomposed d;
    // Read before the early return, so that -0 keeps its sign.
    d.negative = mpfr_signbit(v.value_) != 0;
    if (mpfr_zero_p(v.value_) || !mpfr_number_p(v.value_))
        return d;
    // v = 0.m × 2^e with m of 64 bits: scale to the integer m exactly, then read it.
    const mpfr_exp_t e = mpfr_get_exp(v.value_);
    SoftExtended m;
    // mpfr_get_uj reads an unsigned integer, so the sign, already saved, is dropped first.
    mpfr_abs(m.value_, v.value_, MPFR_RNDN);
    // For 3 = 0.75 × 2^2, e is 2: scaling by 2^62 gives the integer 3 × 2^62, and the exponent
    // becomes 2 - 64 = -62.
    mpfr_mul_2si(m.value_, m.value_, SoftExtended::kPrecision - e, MPFR_RNDN);
    d.mantissa = static_cast<std::uint64_t>(mpfr_get_uj(m.value_, MPFR_RNDN));
    d.exponent = static_cast<int>(e - SoftExtended::kPrecision);
    return d;
}

void SoftExtended::clearFaults()
{
    mpfr_clear_flags();
}

// Underflow and inexact results do not count: nearly every rounded operation is inexact.
bool SoftExtended::faultRaised()
{
    return mpfr_nanflag_p() || mpfr_overflow_p() || mpfr_divby0_p();
}

} // namespace kvz
