#include "billing/format.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvz {

namespace {

// A non-negative integer in base 10^9, least significant limb first: just enough big
// arithmetic to write a binary value's exact decimal expansion.
class Decimal {
public:
    explicit Decimal(std::uint64_t v)
    {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
            v /= kBase;
        } while (v != 0);
    }

    void multiply(std::uint32_t factor)
    {
        std::uint64_t carry = 0;
        for (auto &limb : limbs_) {
            const std::uint64_t p = std::uint64_t { limb } * factor + carry;
            limb = static_cast<std::uint32_t>(p % kBase);
            carry = p / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    void multiplyByPowerOf(std::uint32_t base, int exponent, int chunk)
    {
        std::uint32_t chunkFactor = 1;
        for (int i = 0; i < chunk; ++i)
            chunkFactor *= base;
        for (; exponent >= chunk; exponent -= chunk)
            multiply(chunkFactor);
        std::uint32_t rest = 1;
        for (int i = 0; i < exponent; ++i)
            rest *= base;
        multiply(rest);
    }

    std::string toString() const
    {
        std::string s = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string part = std::to_string(*it);
            s.append(9 - part.size(), '0');
            s += part;
        }
        return s;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// Adds one unit in the last place of a digit string; returns true when it carried out of
// the first digit (all nines), in which case the digits become "1" followed by zeros.
bool incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits[0] = '1';
    return true;
}

} // namespace

SignificantDigits toSignificantDigits(const Decomposed &value, int count)
{
    if (value.mantissa == 0)
        return { "0", 1 };

    // Exact expansion: m × 2^e is (m × 2^e) for e >= 0, else (m × 5^-e) / 10^-e.
    Decimal exact(value.mantissa);
    int point = 0;
    if (value.exponent >= 0)
        exact.multiplyByPowerOf(2, value.exponent, 29);
    else
        exact.multiplyByPowerOf(5, -value.exponent, 13);
    std::string digits = exact.toString();
    point = static_cast<int>(digits.size()) + std::min(value.exponent, 0);

    if (static_cast<int>(digits.size()) > count) {
        const char next = digits[static_cast<std::size_t>(count)];
        const bool restNonZero = digits.find_first_not_of('0', static_cast<std::size_t>(count) + 1)
            != std::string::npos;
        const bool lastOdd = (digits[static_cast<std::size_t>(count) - 1] - '0') % 2 == 1;
        digits.resize(static_cast<std::size_t>(count));
        if (next > '5' || (next == '5' && (restNonZero || lastOdd))) {
            if (incrementDigits(digits))
                ++point;
        }
    }
    return { digits, point };
}

std::string formatFixed(const Decomposed &value, int decimals, std::string_view separator)
{
    const SignificantDigits sig = toSignificantDigits(value);

    // Keep the digits down to the last decimal shown, then look at the next one: five or
    // more rounds the magnitude up.
    const int kept = sig.point + decimals;
    const int available = static_cast<int>(sig.digits.size());
    const int take = std::clamp(kept, 0, available);
    // Integer count of units of 10^-decimals.
    std::string shown(take > 0 ? sig.digits.substr(0, static_cast<std::size_t>(take)) : "0");
    if (kept > take)
        shown.append(static_cast<std::size_t>(kept - take), '0');
    const bool roundUp
        = kept >= 0 && kept < available && sig.digits[static_cast<std::size_t>(kept)] >= '5';
    if (roundUp) {
        if (incrementDigits(shown))
            shown.push_back('0');
    }

    // Pad so that there is at least one integer digit.
    if (shown.size() < static_cast<std::size_t>(decimals) + 1)
        shown = std::string(static_cast<std::size_t>(decimals) + 1 - shown.size(), '0') + shown;
    const bool isZero = shown.find_first_not_of('0') == std::string::npos;

    std::string out;
    if (value.negative && !isZero)
        out += '-';
    out.append(shown, 0, shown.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        out += separator;
        out.append(shown, shown.size() - static_cast<std::size_t>(decimals));
    }
    return out;
}

} // namespace kvz
