#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

// The bill's arithmetic is 80-bit extended: every operation on a 64-bit significand,
// rounded to nearest with ties to even, and doubles stored between the steps. On x86 with
// GCC or Clang that is exactly `long double`; everywhere else (64-bit and 32-bit ARM,
// WebAssembly, a compiler without the format) it is the compact software type of the same
// format (compactextended.h), which `KVZ_COMPACT_EXTENDED` selects, and which every build
// has for the tests.
// Where long double is the 80-bit format, the native type is available in any build (the
// differential test runs both side by side).
#if LDBL_MANT_DIG == 64
#define KVZ_NATIVE_EXTENDED 1
#endif

#include "billing/compactextended.h"

#if defined(KVZ_COMPACT_EXTENDED)
namespace kvz {
using Extended = CompactExtended;
}
#else
static_assert(LDBL_MANT_DIG == 64,
    "long double lacks a 64-bit significand here: configure with KVZ_COMPACT_EXTENDED=ON");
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

// Takes a value of a binary type apart on its own significand width. A double is read as a
// double: going through long double would be exact on x86, but where long double has a
// 113-bit significand (64-bit ARM, POWER, s390x) the significand no longer fits 64 bits.
template <class Float> Decomposed decomposeBinary(Float v, int significandBits)
{
    Decomposed d;
    d.negative = std::signbit(v);
    if (v == Float(0))
        return d;
    int e = 0;
    const Float frac = std::frexp(std::fabs(v), &e); // in [0.5, 1)
    d.mantissa = static_cast<std::uint64_t>(std::ldexp(frac, significandBits));
    d.exponent = e - significandBits;
    return d;
}

inline Decomposed decompose(double v)
{
    static_assert(DBL_MANT_DIG <= 64);
    return decomposeBinary(v, DBL_MANT_DIG);
}

// Only where a long double's significand fits the 64 bits of `Decomposed`: the x87 format
// (64 bits) and the targets whose long double is a plain double (53 bits). A wider long
// double is not an amount of this program and has no overload to be read through.
#if LDBL_MANT_DIG <= 64
inline Decomposed decompose(long double v)
{
    return decomposeBinary(v, LDBL_MANT_DIG);
}
#endif

} // namespace kvz
