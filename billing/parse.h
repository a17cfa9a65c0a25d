#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kvz {

// Converts a field's text to a 32-bit integer with the rules of the form's number fields:
// leading spaces (spaces only), one optional sign, then decimal digits or a hexadecimal
// number after "$", "x", "X", "0x" or "0X", and nothing after the digits. A decimal value
// must fit in 32 bits; a hexadecimal one may have up to eight significant digits and is a
// 32-bit two's-complement pattern, so "$FFFFFFFF" is -1. Returns nothing when the text is
// not such a number.
std::optional<std::int32_t> parseInteger(std::string_view text);

// The three error messages, in the order the fields are checked.
inline constexpr std::string_view kDayFieldError
    = "Λάθος αριθμός στο πεδίο kWh ημέρας. Ο αριθμός πρέπει να είναι ακέραιος και θετικός.";
inline constexpr std::string_view kNightFieldError
    = "Λάθος αριθμός στο πεδίο kWh νύχτας. Ο αριθμός πρέπει να είναι ακέραιος και θετικός.";
inline constexpr std::string_view kDaysFieldError
    = "Λάθος αριθμός στο πεδίο ημερών. Ο αριθμός πρέπει να είναι ακέραιος και όχι μηδενικός.";

} // namespace kvz
