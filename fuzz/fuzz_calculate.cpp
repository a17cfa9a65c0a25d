// Arbitrary field texts and list choices through the bill: no crash, no sanitizer report,
// and an accepted bill has finite, non-negative amounts in every caption shown.
#include "billing/calculate.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size < 3)
        return 0;
    kvz::RawInputs raw;
    raw.nightTariff = (data[0] & 1) != 0;
    raw.vatIndex = static_cast<int>(data[1] % 11) - 1;
    raw.supplyIndex = static_cast<int>(data[2] % 7) - 1;
    std::string rest(reinterpret_cast<const char *>(data) + 3, size - 3);
    std::string *fields[3] = { &raw.dayText, &raw.nightText, &raw.daysText };
    for (std::string *field : fields)
        field->clear();
    int k = 0;
    for (char c : rest) {
        if (c == '\n' && k < 2)
            ++k;
        else
            *fields[k] += c;
    }

    const kvz::BillOutcome outcome = kvz::calculate(raw, ",");
    if (const kvz::BillCaptions *bill = outcome.captions()) {
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            if (!bill->visible[static_cast<std::size_t>(i)])
                continue;
            const std::string &amount = bill->amounts[static_cast<std::size_t>(i)];
            if (amount.find_first_not_of("0123456789,") != std::string::npos)
                std::abort(); // a sign, "nan" or "inf"
        }
    }
    return 0;
}
