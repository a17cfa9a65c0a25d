#pragma once

// The captions of one bill's amounts, generic over the extended type, as the bill's own
// types are instantiated in calculate.cpp: the tests' judge on MPFR is shown by the very
// same code.

#include "billing/calculate.h"
#include "billing/format.h"

#include <cstddef>
#include <string>

namespace kvz {

template <class X> BillCaptions captionsFor(const BillAmounts<X> &a, std::string_view separator)
{
    BillCaptions out;
    const auto put = [&](Label label, const auto &value) {
        const LabelInfo &info = labelInfo(label);
        out.amounts[static_cast<std::size_t>(label)] = formatFixed(value, info.decimals, separator);
        out.visible[static_cast<std::size_t>(label)] = true;
    };
    put(Label::DayEnergia, a.dayEnergy);
    put(Label::DayPagio, a.dayFixed);
    put(Label::NightEnergia, a.nightEnergy);
    put(Label::NightPagio, a.nightFixed);
    put(Label::Sum1, a.energySum);
    put(Label::MetPow, a.transPower);
    put(Label::MetEnerg, a.transEnergy);
    put(Label::MetLoipa, a.transOther);
    put(Label::MetSum2, a.transSum);
    put(Label::DianPow, a.distPower);
    put(Label::DianEnerg, a.distEnergy);
    put(Label::DianSum3, a.distSum);
    put(Label::Skata1, a.service);
    put(Label::Skata2, a.etmear);
    put(Label::Skata3, a.excise);
    put(Label::Skata4, a.dete);
    put(Label::SkataSum4, a.leviesSum);
    put(Label::SumAllNoFPA, a.total);
    put(Label::SumAll, decompose(a.totalWithVat));
    if (a.averageDay)
        put(Label::AverageDay, decompose(*a.averageDay));
    if (a.averageNight)
        put(Label::AverageNight, decompose(*a.averageNight));
    if (a.averageAll)
        put(Label::AverageAll, decompose(*a.averageAll));
    return out;
}

} // namespace kvz
