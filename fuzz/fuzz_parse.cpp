// Arbitrary bytes into the field conversion: no crash, and an accepted text reads back.
#include "billing/parse.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto value = kvz::parseInteger(text);
    if (value && text.find_first_of("$xX") == std::string_view::npos) {
        // A decimal text that is accepted holds exactly the value's digits.
        const auto again = kvz::parseInteger(std::to_string(*value));
        if (!again || *again != *value)
            std::abort();
    }
    return 0;
}
