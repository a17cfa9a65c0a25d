#pragma once

#include "billing/extended.h"

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kvz {

// Validated inputs of one bill.
struct BillInputs {
    bool nightSwitch = true; // the night tariff Γ1Ν
    double vatFactor = 1.13; // 1 + VAT rate
    std::int32_t dayKwh = 0; // 0 or more
    std::int32_t nightKwh = 0; // 0 or more; 0 whenever the night tariff is off
    std::int32_t days = 1; // 1 or more
    int supplyIndex = 0; // item of the supply list, -1 for none
};

// Every amount of a bill. The charges, subtotals and totals are doubles, as the bill stores
// them between its steps; the total with VAT and the averages stay extended, as they go to
// the display without being rounded to a double. An average that is not shown is empty.
template <class X> struct BillAmounts {
    double dayEnergy = 0, dayFixed = 0, nightFixed = 0, nightEnergy = 0, energySum = 0;
    double transPower = 0, transEnergy = 0, transOther = 0, transSum = 0;
    double distPower = 0, distEnergy = 0, distSum = 0;
    double serviceDay = 0, service = 0, etmear = 0, excise = 0, dete = 0, leviesSum = 0;
    double total = 0, vat = 0, nightVat = 0, nightShare = 0;
    X totalWithVat {};
    std::optional<X> averageDay, averageNight, averageAll;
};

// Raised when the bill's arithmetic signals an invalid operation, a division by zero or an
// overflow: a fault of the program, never of the user's input.
class FloatingPointFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class X> BillAmounts<X> computeBillWith(const BillInputs &in);

inline BillAmounts<Extended> computeBill(const BillInputs &in)
{
    return computeBillWith<Extended>(in);
}

} // namespace kvz
