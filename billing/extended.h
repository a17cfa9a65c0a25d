#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// The bill's arithmetic is 80-bit extended: every operation on a 64-bit significand,
// rounded to nearest with ties to even, and doubles stored between the steps. On x86 with
// GCC or Clang that is exactly `long double`. Elsewhere `KVZ_SOFT_EXTENDED` selects a
// software type with the same format (softextended.h).
// Where long double is the 80-bit format, the native type is available in any build (the
// differential test runs both side by side).
#if LDBL_MANT_DIG == 64 && !defined(KVZ_NO_NATIVE_EXTENDED)
#define KVZ_NATIVE_EXTENDED 1
#endif

#if defined(KVZ_SOFT_EXTENDED) || defined(KVZ_HAVE_MPFR)
#include "softextended.h"
#endif

#if defined(KVZ_SOFT_EXTENDED)
namespace kvz {
using Extended = SoftExtended;
}
#else
static_assert(LDBL_MANT_DIG == 64,
    "long double lacks a 64-bit significand here: configure with KVZ_SOFT_EXTENDED=ON");
namespace kvz {
using Extended = long double;
}
#endif

namespace kvz {

// A finite binary value taken apart as (-1)^negative * mantissa * 2^exponent, which the
// decimal formatter reads exactly whatever type the value came from.
struct Decomposed {
    bool negative = false;
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

inline Decomposed decompose(long double v)
{
    Decomposed d;
    d.negative = std::signbit(v);
    if (v == 0.0L)
        return d;
    int e = 0;
    long double frac = std::frexp(std::fabs(v), &e); // in [0.5, 1)
    d.mantissa = static_cast<std::uint64_t>(std::ldexp(frac, LDBL_MANT_DIG));
    d.exponent = e - LDBL_MANT_DIG;
    return d;
}

inline Decomposed decompose(double v)
{
    return decompose(static_cast<long double>(v));
}

} // namespace kvz
