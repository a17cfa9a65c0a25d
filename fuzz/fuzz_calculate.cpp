// Arbitrary field texts and list choices through Calculate: no crash, no sanitizer report,
// and an accepted bill has finite, non-negative amounts in every caption.
#include "support/fakeview.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size < 3)
        return 0;
    FakeView view;
    view.night = (data[0] & 1) != 0;
    view.vat = static_cast<int>(data[1] % 11) - 1;
    view.supply = static_cast<int>(data[2] % 7) - 1;
    std::string rest(reinterpret_cast<const char *>(data) + 3, size - 3);
    std::string fields[3];
    int k = 0;
    for (char c : rest) {
        if (c == '\n' && k < 2)
            ++k;
        else
            fields[k] += c;
    }
    view.dayText = fields[0];
    view.nightText = fields[1];
    view.daysText = fields[2];

    kvz::Calculate(view, ",");
    if (view.errors.size() > 1)
        std::abort();
    if (view.errors.empty()) {
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            if (!view.visible[static_cast<std::size_t>(i)])
                continue;
            const std::string &caption = view.captions[static_cast<std::size_t>(i)];
            const auto amount = caption.substr(caption.rfind(": ") + 2);
            if (amount.find_first_not_of("0123456789,") != std::string::npos)
                std::abort(); // a sign, "nan" or "inf"
        }
    }
    return 0;
}
