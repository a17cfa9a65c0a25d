#pragma once

// The answer key of worked bills (tests/worked_bills.json, which the build writes into
// worked_bills.inc): bills worked by hand from the tariff's sheet, the tests' independent
// witness that the program's rates are the utility's. A bill gives its inputs where they are
// not the window's start values, and the amounts it was worked for, by label, in the Greek
// form ("-" for a hidden average).

#include "billing/calculate.h"
#include "billing/tariff.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvz::worked {

struct Bill {
    std::string name;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::vector<std::pair<std::string, std::string>> amounts;
};

inline const std::vector<Bill> &bills()
{
    static const std::vector<Bill> all = {
#include "worked_bills.inc"
    };
    return all;
}

// The bill of that name; a name the key does not hold is a fault of the test.
inline const Bill &bill(std::string_view name)
{
    for (const Bill &b : bills()) {
        if (b.name == name)
            return b;
    }
    throw std::invalid_argument("no worked bill named " + std::string(name));
}

template <std::size_t N> int indexOf(const std::string_view (&items)[N], const std::string &item)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i] == item)
            return static_cast<int>(i);
    }
    throw std::invalid_argument("no list item " + item);
}

// The window's inputs for the bill: its start values, with the bill's own in their place.
inline RawInputs inputsOf(const Bill &b)
{
    RawInputs raw;
    for (const auto &[key, value] : b.inputs) {
        if (key == "nightTariff")
            raw.nightTariff = value == "true";
        else if (key == "day")
            raw.dayText = value;
        else if (key == "night")
            raw.nightText = value;
        else if (key == "days")
            raw.daysText = value;
        else if (key == "supply")
            raw.supplyIndex = indexOf(tariff::kSupplyItems, value);
        else if (key == "vat")
            raw.vatIndex = indexOf(tariff::kVatItems, value);
        else
            throw std::invalid_argument(b.name + ": no input " + key);
    }
    return raw;
}

// An amount in the window's locale: the key's Greek comma as `separator`.
inline std::string amountIn(const std::string &amount, std::string_view separator)
{
    std::string out = amount;
    if (const auto comma = out.find(','); comma != std::string::npos)
        out.replace(comma, 1, separator);
    return out;
}

// The caption of `label` in the bill, as the window writes it with `separator`.
inline std::string caption(const Bill &b, std::string_view label, std::string_view separator)
{
    for (const auto &[name, amount] : b.amounts) {
        if (name != label)
            continue;
        for (int i = 0; i < kLabelCount; ++i) {
            const LabelInfo &info = labelInfo(static_cast<Label>(i));
            if (info.name == label)
                return std::string(info.prefix) + amountIn(amount, separator);
        }
    }
    throw std::invalid_argument(b.name + ": no amount of " + std::string(label));
}

} // namespace kvz::worked
