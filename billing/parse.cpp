/*
 * Reads a number field in one pass from left to right: spaces, sign, optional hexadecimal prefix,
 * digits. The prefix decides between a 32-bit pattern and a range-checked decimal magnitude, and
 * the first character that does not fit ends the call with no value.
 */
#include "billing/parse.h"

namespace kvz {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // Zero means decimal: a prefix takes at least one character, so hexadecimal digits never start
    // at index 0.
    std::size_t hexStart = 0;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X'))
        hexStart = i + 1;
    else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        hexStart = i + 2;

    if (hexStart != 0) {
        if (hexStart == text.size())
            return std::nullopt;
        std::uint32_t pattern = 0;
        int significant = 0;
        for (std::size_t k = hexStart; k < text.size(); ++k) {
            const int digit = hexDigit(text[k]);
            if (digit < 0)
                return std::nullopt;
            // Leading zeros are not counted, so "$00000000FF" has two significant digits and gives
            // 255.
            if (significant > 0 || digit != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
        }
        // Negating the pattern stays in 32 bits: "-$80000000" is the same pattern again.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    if (i == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (std::size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked at each digit, so the 64-bit magnitude cannot overflow however long the text is.
        // 2147483648 itself passes, for "-2147483648".
        if (magnitude > std::int64_t { 2147483648 })
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Without a minus sign, 2147483648 is one too large and is refused here.
    if (value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace kvz
