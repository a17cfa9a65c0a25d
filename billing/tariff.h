#pragma once

// The KVZ household tariffs Γ1 and Γ1Ν. Every figure is a constant of the program, written by
// the build from billing/tariff.json, where each stands once with a word on what it is
// (cmake/tariff.cmake); no file or setting changes them at run time.
//
// Each decimal figure is held at a fixed width, and the width is part of the tariff: it
// decides the last bit of an amount and with it the cent shown when an amount lies close to
// half a cent. Per-kWh prices and rates, the per-kVA power prices, the ΔΕΤΕ rate, the
// minimum-charge amounts and the lumped night rate are 80-bit extended; the fixed charges
// and the VAT factors are doubles; periods and the night fixed charge are exact integers.

#include "billing/compactextended.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kvz {

// An extended-width figure: the literal for the native 80-bit type, the same value in the
// compact software type, rounded from the literal's text at compile time, and the text
// itself, from which the tests' judge on MPFR rounds it too.
struct ExtendedConstant {
    long double native;
    CompactExtended compact;
    std::string_view decimal;
};

#define KVZ_EXTENDED(literal)                                                                      \
    ::kvz::ExtendedConstant                                                                        \
    {                                                                                              \
        literal##L, ::kvz::CompactExtended::fromLiteral(#literal), #literal                        \
    }

// One band of a rate that goes by the day consumption: `price` applies up to and including
// `top` kWh. The last band of a table has no top.
struct Band {
    std::int32_t top;
    ExtendedConstant price;
};

namespace tariff {

inline constexpr std::int32_t kNoTop = INT32_MAX;

} // namespace tariff
} // namespace kvz

// The figures themselves, from billing/tariff.json.
#include "billing/tariff_figures.h"

namespace kvz {
namespace tariff {

// VAT factor by the item of the VAT list; no selection counts as the first item.
constexpr double vatFactor(int index)
{
    return index >= 0 && index < kVatItemCount ? kVatFactors[index] : kVatFactors[0];
}

// Contracted power in kVA by the item of the supply list; no selection counts as the last.
constexpr std::int32_t contractedPower(int index)
{
    return index >= 0 && index < kSupplyItemCount ? kSupplyKva[index]
                                                  : kSupplyKva[kSupplyItemCount - 1];
}

constexpr bool isThreePhase(std::int32_t kva)
{
    return kva >= kThreePhaseFromKva;
}

// The price of the band that holds `dayKwh`: the first whose top is not below it.
template <std::size_t N>
constexpr const ExtendedConstant &bandPrice(const Band (&bands)[N], std::int32_t dayKwh)
{
    static_assert(N > 0);
    for (const Band &band : bands) {
        if (dayKwh <= band.top)
            return band.price;
    }
    return bands[N - 1].price;
}

constexpr const ExtendedConstant &dayEnergyPrice(std::int32_t dayKwh)
{
    return bandPrice(kDayPrices, dayKwh);
}

constexpr const ExtendedConstant &serviceDayRate(std::int32_t dayKwh)
{
    return bandPrice(kServiceDayRates, dayKwh);
}

constexpr double fixedCharge(std::int32_t kva, std::int32_t dayKwh)
{
    if (!isThreePhase(kva))
        return kFixedSinglePhase;
    return dayKwh <= kFixedThreePhaseLowTop ? kFixedThreePhaseLow : kFixedThreePhaseHigh;
}

} // namespace tariff
} // namespace kvz
