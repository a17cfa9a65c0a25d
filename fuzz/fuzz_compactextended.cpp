// Two operands of any bits and an operation through the compact extended type, against the
// x87 unit's long double (the same format, its subnormal numbers and overflow included) and,
// where the result is in the format's normal range, the software type on MPFR: the same
// result to the last bit, the same kind (zero, infinity, NaN) and the same faults.
#include "billing/compactextended.h"
#include "billing/extended.h"
#include "tests/billing/softextended.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using kvz::CompactExtended;
using kvz::SoftExtended;

std::uint64_t read64(const unsigned char *p)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// An operand from 10 bytes: the sign and exponent as the 80-bit format packs them, then the
// significand; exponents are drawn to the range's ends as often as to its middle.
CompactExtended operand(const unsigned char *p)
{
    const bool negative = (p[0] & 0x80) != 0;
    int exponent = ((p[0] & 0x7F) << 8 | p[1]) - 16383;
    if ((p[0] & 0x40) == 0)
        exponent = exponent % 80; // the amounts' own range
    return CompactExtended::fromParts(negative, exponent, read64(p + 2));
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

SoftExtended toSoft(const CompactExtended &v)
{
    const std::uint64_t s = v.significand();
    SoftExtended m = SoftExtended(std::int64_t(s >> 32)) * SoftExtended(4294967296.0)
        + SoftExtended(std::int64_t(s & 0xFFFFFFFFu));
    for (int e = v.exponent() - 63; e != 0;) {
        const int step = e > 1000 ? 1000 : e < -1000 ? -1000 : e;
        m = m * SoftExtended(std::ldexp(1.0, step));
        e -= step;
    }
    return v.isNegative() ? SoftExtended(0) - m : m;
}

template <class X> X apply(int op, const X &a, const X &b)
{
    switch (op) {
    case 0:
        return a + b;
    case 1:
        return a - b;
    case 2:
        return a * b;
    default:
        return a / b;
    }
}

// Equal as values of the format: the same bits, or both NaN.
bool same(const CompactExtended &c, long double n)
{
    if (c.isNaN() || std::isnan(n))
        return c.isNaN() && std::isnan(n);
    if (c.isInfinite() || std::isinf(n))
        return c.isInfinite() && std::isinf(n) && c.isNegative() == bool(std::signbit(n));
    return toLong(c) == n && c.isNegative() == bool(std::signbit(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size < 21)
        return 0;
    const int op = data[0] & 3;
    const CompactExtended a = operand(data + 1), b = operand(data + 11);

    CompactExtended::clearFaults();
    const CompactExtended c = apply(op, a, b);
    const bool fault = CompactExtended::faultRaised();
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double n = apply(op, toLong(a), toLong(b));
    const bool nativeFault = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
    if (!same(c, n) || fault != nativeFault)
        std::abort();

    // MPFR, whose range is wider, where the result is a normal number of the format and so
    // is MPFR's: just below the least normal number the format rounds on the subnormal grid,
    // where a tie can round up to that number (the x87 unit, above, judges those).
    if (c.isFinite() && c.significand() >> 63 && !(op == 3 && b.significand() == 0)) {
        const SoftExtended s = apply(op, toSoft(a), toSoft(b));
        const kvz::Decomposed d = kvz::decompose(s);
        const kvz::Decomposed e = kvz::decompose(c);
        const bool normal = d.exponent + 63 >= CompactExtended::kMinExponent
            && d.exponent + 63 <= CompactExtended::kMaxExponent;
        if (normal
            && (d.mantissa != e.mantissa || d.exponent != e.exponent || d.negative != e.negative))
            std::abort();
    }
    return 0;
}
