/*
 * Does 80-bit extended arithmetic on plain 64-bit integers. The operators first settle NaN,
 * infinity and zero, then unpack finite operands so that the top significand bit is set, compute a
 * 128-bit result exactly or with its lost part kept as a sticky bit, and hand it to round, which
 * cuts it to 64 bits once. Decimal text takes the same last step after a long division on big
 * integers, while the conversion to double does its own rounding to 53 bits or fewer. Faults
 * gather in a thread-local record that stays set until clearFaults, so a caller clears it,
 * computes, then asks faultRaised.
 */
#include "billing/compactextended.h"

#include "billing/extended.h"

#include <bit>
#include <cstring>
#include <vector>

namespace kvz {

namespace {

// Flags are only ever set by the arithmetic, so one query after a long calculation covers all its
// steps. Reaching zero by underflow sets none of them.
struct Faults {
    bool nan = false;
    bool overflow = false;
    bool divideByZero = false;
};
thread_local Faults faults;

// Zero is excluded because callers shift by the result, and a shift of 64 on a 64-bit number is
// undefined.
int leadingZeros(std::uint64_t x) // x != 0
{
    return std::countl_zero(x);
}

// Shifts the 128-bit hi:lo right by n, jamming every bit shifted out into the lowest bit:
// the result is odd where the exact one has a part below it, which is all that rounding
// 64 bits further up needs to know of that part.
void shiftRightJam(std::uint64_t &hi, std::uint64_t &lo, int n)
{
    // Besides saving work, this keeps n = 0 (operands of equal exponent) out of the last branch,
    // where 64 - n would be an undefined shift by 64.
    if (n <= 0)
        return;
    bool lost = false;
    if (n >= 128) {
        lost = (hi | lo) != 0;
        hi = lo = 0;
    } else if (n >= 64) {
        // At n = 64 exactly, hi moves whole into lo and loses nothing; the n > 64 test also keeps
        // 128 - n below 64.
        lost = lo != 0 || (n > 64 && (hi << (128 - n)) != 0);
        lo = hi >> (n - 64);
        hi = 0;
    } else {
        lost = (lo << (64 - n)) != 0;
        lo = (lo >> n) | (hi << (64 - n));
        hi >>= n;
    }
    if (lost)
        lo |= 1;
}

// The full 128-bit product of two 64-bit numbers.
void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo)
{
    // Schoolbook multiplication on 32-bit halves. Each partial product fits 64 bits, and middle
    // adds three numbers below 2^32, so it can't overflow; what it holds above 32 bits is the
    // carry into hi.
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// A finite non-zero value with its significand's top bit set: a subnormal one is brought to
// that form with an exponent below the format's least.
struct Unpacked {
    // The value is significand × 2^(exponent - 63), so exponent is the power of two of the top
    // bit.
    bool negative;
    int exponent;
    std::uint64_t significand;
};

} // namespace

// A NaN raises its fault here, even when it merely passes on a NaN operand. An infinity raises
// none, since it may come from an infinite operand; code that creates one by overflow or division
// by zero sets the flag itself.
CompactExtended CompactExtended::special(Kind kind, bool negative)
{
    CompactExtended r;
    r.kind_ = kind;
    r.negative_ = negative;
    if (kind == Kind::NaN)
        faults.nan = true;
    return r;
}

// hi becomes the significand and lo decides the rounding: its top bit is worth half a unit in hi's
// last place, and the other 63 bits tell a tie from more than a half.
CompactExtended CompactExtended::round(
    bool negative, int exponent, std::uint64_t hi, std::uint64_t lo, bool sticky)
{
    // Merged before the subnormal shift, so that the jam carries it along with the other low bits.
    if (sticky)
        lo |= 1;
    if (exponent > kMaxExponent) {
        faults.overflow = true;
        return special(Kind::Infinite, negative);
    }
    // Shifting before rounding means a subnormal result is rounded only once. With exponent -16446
    // the shift is 64: hi is 0 and lo holds the old significand, so exactly half the least
    // subnormal ties to even and gives zero, while anything more gives significand 1.
    if (exponent < kMinExponent) {
        // Subnormal: fewer bits of the significand are left, at the least exponent.
        shiftRightJam(hi, lo, kMinExponent - exponent);
        exponent = kMinExponent;
    }
    std::uint64_t significand = hi;
    const bool half = (lo >> 63) != 0;
    const bool rest = (lo << 1) != 0;
    // Exactly half goes up only from an odd significand, which leaves the even neighbour.
    if (half && (rest || (significand & 1))) {
        ++significand;
        // Only a significand of all ones wraps to 0. A subnormal that rounds up to 2^63 needs no
        // such step: with the exponent already at kMinExponent it is the least normal number.
        if (significand == 0) { // carried into a new power of two
            significand = std::uint64_t { 1 } << 63;
            if (++exponent > kMaxExponent) {
                faults.overflow = true;
                return special(Kind::Infinite, negative);
            }
        }
    }
    CompactExtended r;
    r.negative_ = negative;
    // The sign survives, so a tiny negative result becomes -0.
    if (significand == 0)
        return r; // rounded to zero
    r.kind_ = Kind::Finite;
    r.exponent_ = exponent;
    r.significand_ = significand;
    return r;
}

namespace {

// Leaves the value unchanged and needs a non-zero significand. The least subnormal, exponent
// -16382 with significand 1, shifts by 63 and comes out as exponent -16445 with only the top bit
// set.
Unpacked unpack(bool negative, int exponent, std::uint64_t significand)
{
    const int shift = leadingZeros(significand);
    return { negative, exponent - shift, significand << shift };
}

} // namespace

CompactExtended CompactExtended::fromParts(bool negative, int exponent, std::uint64_t significand)
{
    if (significand == 0) {
        CompactExtended z;
        z.negative_ = negative;
        return z;
    }
    // Normalised first because round expects hi's top bit set; parts of a subnormal are shifted
    // back down there to the same bits.
    const Unpacked u = unpack(negative, exponent, significand);
    return round(negative, u.exponent, u.significand, 0, false);
}

CompactExtended::CompactExtended(std::int64_t v)
{
    if (v == 0)
        return;
    // Any 64-bit magnitude fits the significand, so nothing is rounded. For 10 the shift is 60,
    // giving exponent 3 and the bits 1010 at the top.
    negative_ = v < 0;
    // Negating the least int64 would overflow. Adding 1 before the negation and 1 after it, as
    // unsigned, gives 2^63 for it.
    const std::uint64_t magnitude
        = negative_ ? std::uint64_t(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
    const int shift = leadingZeros(magnitude);
    kind_ = Kind::Finite;
    exponent_ = 63 - shift;
    significand_ = magnitude << shift;
}

CompactExtended::CompactExtended(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    negative_ = (bits >> 63) != 0;
    const int field = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t { 1 } << 52) - 1);
    if (field == 0x7FF) {
        *this = special(fraction ? Kind::NaN : Kind::Infinite, negative_);
        return;
    }
    // A zero returns with kind_ still Zero and the sign already stored, so -0.0 stays -0.
    if (field == 0) {
        if (fraction == 0)
            return;
        // The 63 offsets the convention that exponent belongs to bit 63: fraction 1 shifts by 63
        // and ends with exponent -1074. Every double subnormal is a normal number here.
        const Unpacked u = unpack(negative_, -1074 + 63, fraction); // fraction × 2^-1074
        kind_ = Kind::Finite;
        exponent_ = u.exponent;
        significand_ = u.significand;
        return;
    }
    kind_ = Kind::Finite;
    exponent_ = field - 1023;
    // Restores the implicit leading bit at position 52, then moves it to bit 63.
    significand_ = ((std::uint64_t { 1 } << 52) | fraction) << 11;
}

CompactExtended::operator double() const
{
    double out;
    std::uint64_t bits = std::uint64_t { negative_ } << 63;
    // Bit 51 makes the NaN a quiet one; with no fraction bit set the pattern would read as
    // infinity. No fault is raised for a value that was already special.
    if (kind_ == Kind::Infinite || kind_ == Kind::NaN) {
        bits |= std::uint64_t { 0x7FF } << 52;
        if (kind_ == Kind::NaN)
            bits |= std::uint64_t { 1 } << 51;
        std::memcpy(&out, &bits, sizeof out);
        return out;
    }
    if (kind_ == Kind::Zero) {
        std::memcpy(&out, &bits, sizeof out);
        return out;
    }
    // Works from the full significand so that a result in the double's subnormal range is rounded
    // once, at its final width.
    const Unpacked u = unpack(negative_, exponent_, significand_);
    int exponent = u.exponent;
    // The bits a double keeps: 53, fewer where it is subnormal (below 2^-1022).
    const int kept = exponent >= -1022 ? 53 : 53 - (-1022 - exponent);
    // After the shift hi holds the kept bits and lo the rest, aligned so that its top bit is the
    // half. At exponent -1075 kept is 0: exactly 2^-1075 ties to zero, anything above it gives the
    // least subnormal. Far smaller values leave only the jammed bit and become zero.
    std::uint64_t hi = u.significand, lo = 0;
    shiftRightJam(hi, lo, 64 - kept);
    if ((lo >> 63) != 0 && ((lo << 1) != 0 || (hi & 1)))
        ++hi;
    if (exponent >= -1022) {
        // 53 ones rounded up give 2^53, one bit too wide. This comes before the range test because
        // the carry can lift exponent 1023 to 1024, which is an overflow.
        if (hi == (std::uint64_t { 1 } << 53)) {
            hi >>= 1;
            ++exponent;
        }
        if (exponent > 1023) {
            faults.overflow = true;
            bits |= std::uint64_t { 0x7FF } << 52;
        } else {
            bits |= std::uint64_t(exponent + 1023) << 52 | (hi & ((std::uint64_t { 1 } << 52) - 1));
        }
    } else {
        bits |= hi; // a subnormal, or the least normal where rounding carried into it
    }
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

CompactExtended CompactExtended::addMagnitudes(
    const CompactExtended &a, const CompactExtended &b, bool negative, bool subtract)
{
    // |a| >= |b|, both finite and non-zero.
    const Unpacked x = unpack(a.negative_, a.exponent_, a.significand_);
    // The order of a and b keeps the shift below from being negative and the difference from going
    // under zero. Bits are jammed only when the exponents differ by more than 64; a subtraction
    // then cancels at most one leading bit, so the jammed bit stays well below the rounding
    // position.
    const Unpacked y = unpack(b.negative_, b.exponent_, b.significand_);
    std::uint64_t yh = y.significand, yl = 0;
    shiftRightJam(yh, yl, x.exponent - y.exponent);
    std::uint64_t hi, lo;
    int exponent = x.exponent;
    if (!subtract) {
        lo = yl;
        hi = x.significand + yh;
        // The sum wrapped if it is smaller than an operand. The lost 65th bit is put back on top
        // after the shift, and the bit shifted out of lo is jammed.
        if (hi < x.significand) { // a carry out of the 128 bits
            shiftRightJam(hi, lo, 1);
            hi |= std::uint64_t { 1 } << 63;
            ++exponent;
        }
    } else {
        // Subtracts yh:yl from x.significand:0, so any non-zero yl borrows one from hi.
        lo = 0 - yl;
        hi = x.significand - yh - (yl != 0 ? 1 : 0);
        if (hi == 0 && lo == 0)
            return CompactExtended(); // an exact zero is +0 when rounding to nearest
        // Cancellation can clear leading bits, and round needs hi's top bit set. For 1 - (1 -
        // 2^-64), hi is 0 and lo is 2^63: the shift is 64 and the exponent goes from 0 to -64. A
        // shift of 0 is left alone, as lo >> 64 would be undefined.
        int shift = hi == 0 ? 64 + leadingZeros(lo) : leadingZeros(hi);
        exponent -= shift;
        if (shift >= 64) {
            hi = lo << (shift - 64);
            lo = 0;
        } else if (shift > 0) {
            hi = (hi << shift) | (lo >> (64 - shift));
            lo <<= shift;
        }
    }
    return round(negative, exponent, hi, lo, false);
}

namespace {

// The order of two magnitudes: -1, 0 or 1.
int compareMagnitudes(bool aZero, bool aInfinite, int ae, std::uint64_t as, bool bZero,
    bool bInfinite, int be, std::uint64_t bs)
{
    // Ranks zero, finite and infinite as 0, 1 and 2; exponents and significands count only between
    // two finite values.
    const int ar = aZero ? 0 : aInfinite ? 2 : 1;
    const int br = bZero ? 0 : bInfinite ? 2 : 1;
    if (ar != br || ar != 1)
        return ar < br ? -1 : ar > br ? 1 : 0;
    // Subnormals need no unpacking: they share kMinExponent with the least normal numbers and have
    // the top bit clear, so the significands order them.
    if (ae != be)
        return ae < be ? -1 : 1;
    return as < bs ? -1 : as > bs ? 1 : 0;
}

} // namespace

CompactExtended operator+(const CompactExtended &a, const CompactExtended &b)
{
    using Kind = CompactExtended::Kind;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN)
        return CompactExtended::special(Kind::NaN, false);
    // Infinities of opposite sign have no sum. Otherwise the infinite operand is the result,
    // whatever finite value is added.
    if (a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite) {
        if (a.kind_ == Kind::Infinite && b.kind_ == Kind::Infinite && a.negative_ != b.negative_)
            return CompactExtended::special(Kind::NaN, false);
        return a.kind_ == Kind::Infinite ? a : b;
    }
    // Two zeros give -0 only if both are negative. A zero must not go further, since unpack can't
    // normalise it.
    if (b.kind_ == Kind::Zero) {
        if (a.kind_ == Kind::Zero) {
            CompactExtended z;
            z.negative_ = a.negative_ && b.negative_;
            return z;
        }
        return a;
    }
    if (a.kind_ == Kind::Zero)
        return b;
    // The larger magnitude goes first, as addMagnitudes requires, and gives the result its sign.
    const int order = compareMagnitudes(
        false, false, a.exponent_, a.significand_, false, false, b.exponent_, b.significand_);
    const bool subtract = a.negative_ != b.negative_;
    if (order >= 0)
        return CompactExtended::addMagnitudes(a, b, a.negative_, subtract);
    return CompactExtended::addMagnitudes(b, a, b.negative_, subtract);
}

CompactExtended operator-(const CompactExtended &a, const CompactExtended &b)
{
    // Flipping the sign, even of a zero, leaves all special cases to the addition: -0 - (+0)
    // becomes -0 + -0, which is -0.
    CompactExtended negated = b;
    negated.negative_ = !b.negative_;
    return a + negated;
}

CompactExtended operator*(const CompactExtended &a, const CompactExtended &b)
{
    using Kind = CompactExtended::Kind;
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN)
        return CompactExtended::special(Kind::NaN, false);
    if (a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite) {
        if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero)
            return CompactExtended::special(Kind::NaN, false);
        return CompactExtended::special(Kind::Infinite, negative);
    }
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) {
        CompactExtended z;
        z.negative_ = negative;
        return z;
    }
    const Unpacked x = unpack(a.negative_, a.exponent_, a.significand_);
    const Unpacked y = unpack(b.negative_, b.exponent_, b.significand_);
    std::uint64_t hi, lo;
    multiply(x.significand, y.significand, hi, lo);
    // Assumes a product of 2 or more, whose top bit is already set: 1.5 × 1.5 gives exponent 1 and
    // 1.125. For 1 × 1 the top bit is clear, so the shift below brings the exponent back to 0.
    int exponent = x.exponent + y.exponent + 1;
    if ((hi >> 63) == 0) { // the product is below 2: one bit to the left, exactly
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --exponent;
    }
    return CompactExtended::round(negative, exponent, hi, lo, false);
}

namespace {

// The quotient a / b of two significands with their top bits set, as 128 bits with the top
// one set, whether anything is left over, and by how much the exponent goes down.
void divideSignificands(std::uint64_t a, std::uint64_t b, std::uint64_t &hi, std::uint64_t &lo,
    bool &remainder, int &exponentDown)
{
    std::uint64_t r = a;
    bool carry = false; // the remainder's 65th bit
    exponentDown = 0;
    // Doubling a smaller dividend makes the first quotient bit a 1. For 1 / 1.5 the doubled
    // remainder is 2^64, so carry is set and r is 0, and exponentDown is 1.
    if (a < b) {
        carry = (r >> 63) != 0;
        r <<= 1;
        exponentDown = 1;
    }
    hi = lo = 0;
    for (int i = 0; i < 128; ++i) {
        // Before each step the 65-bit remainder is below 2b, so one subtraction suffices. With
        // carry set, r may look smaller than b, but the unsigned wraparound still leaves the right
        // difference.
        const bool bit = carry || r >= b;
        if (bit)
            r -= b; // below b, so the 65th bit goes
        hi = (hi << 1) | (lo >> 63);
        lo = (lo << 1) | (bit ? 1 : 0);
        carry = (r >> 63) != 0;
        r <<= 1;
    }
    remainder = r != 0 || carry;
}

} // namespace

CompactExtended operator/(const CompactExtended &a, const CompactExtended &b)
{
    using Kind = CompactExtended::Kind;
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN)
        return CompactExtended::special(Kind::NaN, false);
    if (a.kind_ == Kind::Infinite) {
        if (b.kind_ == Kind::Infinite)
            return CompactExtended::special(Kind::NaN, false);
        return CompactExtended::special(Kind::Infinite, negative);
    }
    // Tested after an infinite dividend, so infinity divided by zero is an infinity without the
    // divideByZero fault; only a finite non-zero dividend raises it.
    if (b.kind_ == Kind::Zero) {
        if (a.kind_ == Kind::Zero)
            return CompactExtended::special(Kind::NaN, false);
        faults.divideByZero = true;
        return CompactExtended::special(Kind::Infinite, negative);
    }
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Infinite) {
        CompactExtended z;
        z.negative_ = negative;
        return z;
    }
    const Unpacked x = unpack(a.negative_, a.exponent_, a.significand_);
    const Unpacked y = unpack(b.negative_, b.exponent_, b.significand_);
    std::uint64_t hi, lo;
    bool remainder;
    int down;
    divideSignificands(x.significand, y.significand, hi, lo, remainder, down);
    // The remainder is passed as the sticky part: a quotient that doesn't end within 128 bits must
    // not be taken for a tie.
    return CompactExtended::round(negative, x.exponent - y.exponent - down, hi, lo, remainder);
}

namespace {

// Whole numbers of any size for reading decimal text: 32-bit digits, the lowest first.
using Big = std::vector<std::uint32_t>;

void multiplyAdd(Big &a, std::uint32_t factor, std::uint32_t add)
{
    // A digit times the factor plus the carry stays below 2^64, so one extra digit is enough for
    // what is left.
    std::uint64_t carry = add;
    for (std::uint32_t &digit : a) {
        carry += std::uint64_t { digit } * factor;
        digit = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry)
        a.push_back(static_cast<std::uint32_t>(carry));
}

int bitLength(const Big &a)
{
    // Skips zero digits at the top. Each 32-bit digit is widened for leadingZeros, hence the 64: a
    // digit of 1 has 63 leading zeros and counts as one bit.
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i])
            return int(i) * 32 + 64 - leadingZeros(a[i]);
    return 0;
}

void shiftLeft(Big &a, int n)
{
    a.insert(a.begin(), std::size_t(n / 32), 0);
    // Skipped for whole digits, because a 32-bit shift by 32 is undefined.
    if (const int bits = n % 32) {
        std::uint32_t carry = 0;
        for (std::uint32_t &digit : a) {
            const std::uint32_t next = digit >> (32 - bits);
            digit = (digit << bits) | carry;
            carry = next;
        }
        if (carry)
            a.push_back(carry);
    }
}

void shiftRightOne(Big &a)
{
    // Runs from the lowest digit up, so a[i + 1] is still unshifted when its low bit is taken. The
    // size stays, so top digits may become zero.
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = (a[i] >> 1) | (i + 1 < a.size() ? a[i + 1] << 31 : 0);
}

int compare(const Big &a, const Big &b)
{
    // Digits missing from the shorter number count as zero, so numbers of different sizes compare
    // by value.
    for (std::size_t i = a.size() > b.size() ? a.size() : b.size(); i-- > 0;) {
        const std::uint32_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void subtract(Big &a, const Big &b) // a >= b
{
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A negative d gets 2^32 added and borrows one from the next digit.
        std::int64_t d = std::int64_t { a[i] } - (i < b.size() ? b[i] : 0) - borrow;
        borrow = d < 0;
        a[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
}

bool isZero(const Big &a)
{
    for (std::uint32_t digit : a)
        if (digit)
            return false;
    return true;
}

} // namespace

CompactExtended CompactExtended::fromDecimal(std::string_view text)
{
    // The text is digits × 10^power, a quotient of two whole numbers: its 128 leading bits and
    // whether anything is left over are all that rounding it once needs.
    constexpr std::size_t kLongest = 200;
    constexpr int kLargestPower = 5000; // beyond the format's range either way
    if (text.size() > kLongest)
        return special(Kind::NaN, false);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    Big digits { 0 };
    int power = 0;
    bool point = false, any = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char ch = text[i];
        // A second point falls through to the digit test and is refused there.
        if (ch == '.' && !point) {
            point = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            return special(Kind::NaN, false);
        any = true;
        // The point only lowers the power: 1.5 is read as digits 15 with power -1.
        multiplyAdd(digits, 10, std::uint32_t(ch - '0'));
        if (point)
            --power;
    }
    if (!any)
        return special(Kind::NaN, false);
    if (i < text.size()) { // the exponent
        ++i;
        bool down = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            down = text[i++] == '-';
        int exponent = 0;
        if (i == text.size())
            return special(Kind::NaN, false);
        for (; i < text.size(); ++i) {
            // The limit is tested before each further digit, so exponent never exceeds 50009 and
            // can't overflow.
            if (text[i] < '0' || text[i] > '9' || exponent > kLargestPower)
                return special(Kind::NaN, false);
            exponent = exponent * 10 + (text[i] - '0');
        }
        power += down ? -exponent : exponent;
    }
    CompactExtended r;
    r.negative_ = negative;
    // Settled before the power is looked at, so 0e9999 is zero, and before the division, which
    // needs a leading bit. The sign is kept.
    if (isZero(digits))
        return r;
    if (power > kLargestPower || power < -kLargestPower)
        return power > 0 ? (faults.overflow = true, special(Kind::Infinite, negative)) : r;
    // A negative power goes into the divisor rather than the digits, so both stay whole numbers
    // and exact.
    Big divisor { 1 };
    for (int p = 0; p < (power < 0 ? -power : power); ++p)
        multiplyAdd(power < 0 ? divisor : digits, 10, 0);
    // digits × 2^shift / divisor in [2^127, 2^128).
    int shift = 127 - (bitLength(digits) - bitLength(divisor));
    // Matching the bit lengths puts the quotient between 2^126 and 2^128, and the comparison below
    // settles the last bit. For 0.1 the lengths are 1 and 4, so shift is 130; 2^130 is less than
    // 10 × 2^127, so it becomes 131 and the exponent is 127 - 131 = -4.
    if (shift > 0)
        shiftLeft(digits, shift);
    else
        shiftLeft(divisor, -shift);
    Big top = divisor;
    shiftLeft(top, 127);
    if (compare(digits, top) < 0) {
        shiftLeft(digits, 1);
        ++shift;
    }
    std::uint64_t hi = 0, lo = 0;
    // Long division, highest bit first: top goes from divisor × 2^127 down to the divisor itself
    // at the last bit, so halving it stays exact for as long as it is used.
    for (int bit = 0; bit < 128; ++bit) {
        const bool set = compare(digits, top) >= 0;
        if (set)
            subtract(digits, top);
        hi = (hi << 1) | (lo >> 63);
        lo = (lo << 1) | (set ? 1 : 0);
        shiftRightOne(top);
    }
    return round(negative, 127 - shift, hi, lo, !isZero(digits));
}

bool operator<(const CompactExtended &a, const CompactExtended &b)
{
    using Kind = CompactExtended::Kind;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN)
        return false;
    const bool aZero = a.kind_ == Kind::Zero, bZero = b.kind_ == Kind::Zero;
    if (aZero && bZero)
        return false;
    // The sign of a zero is ignored, so -0 and +0 compare alike against any number.
    const bool aNegative = a.negative_ && !aZero, bNegative = b.negative_ && !bZero;
    if (aNegative != bNegative)
        return aNegative;
    const int order = compareMagnitudes(aZero, a.kind_ == Kind::Infinite, a.exponent_,
        a.significand_, bZero, b.kind_ == Kind::Infinite, b.exponent_, b.significand_);
    // Between two negative values the larger magnitude is the lesser value.
    return aNegative ? order > 0 : order < 0;
}

bool operator==(const CompactExtended &a, const CompactExtended &b)
{
    using Kind = CompactExtended::Kind;
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN)
        return false;
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero)
        return a.kind_ == b.kind_;
    // Comparing the parts is enough because each finite value has a single representation, and
    // infinities keep exponent and significand at 0.
    return a.kind_ == b.kind_ && a.negative_ == b.negative_ && a.exponent_ == b.exponent_
        && a.significand_ == b.significand_;
}

Decomposed decompose(const CompactExtended &v)
{
    Decomposed d;
    d.negative = v.negative_;
    // Infinities and NaN come out with mantissa 0, just as a zero does, and would be formatted as
    // one; isFinite tells them apart beforehand.
    if (v.kind_ != CompactExtended::Kind::Finite)
        return d;
    d.mantissa = v.significand_;
    // Moves the exponent from the top bit to the lowest: 1 is 2^63 × 2^-63.
    d.exponent = v.exponent_ - 63;
    return d;
}

void CompactExtended::clearFaults()
{
    // Resets the calling thread's record only.
    faults = Faults {};
}

bool CompactExtended::faultRaised()
{
    return faults.nan || faults.overflow || faults.divideByZero;
}

} // namespace kvz
