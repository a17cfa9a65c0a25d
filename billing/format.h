#pragma once

#include "billing/extended.h"

#include <string>
#include <string_view>

namespace kvz {

// Writes an amount with a fixed number of decimals the way the bill shows it: the exact
// binary value is first rounded to 18 significant decimal digits (ties to even), and those
// digits are then cut to `decimals` places with halves going away from zero. `separator`
// is the locale's decimal symbol; there is no digit grouping, and an amount that shows as
// zero carries no minus sign.
std::string formatFixed(const Decomposed &value, int decimals, std::string_view separator);

#if LDBL_MANT_DIG <= 64
inline std::string formatFixed(long double value, int decimals, std::string_view separator)
{
    return formatFixed(decompose(value), decimals, separator);
}
#endif

inline std::string formatFixed(double value, int decimals, std::string_view separator)
{
    return formatFixed(decompose(value), decimals, separator);
}

// The 18 significant digits of a value and the place of its decimal point: the value is
// 0.digits × 10^point. Zero gives "0" and point 1.
struct SignificantDigits {
    std::string digits;
    int point = 0;
};
SignificantDigits toSignificantDigits(const Decomposed &value, int count = 18);

} // namespace kvz
