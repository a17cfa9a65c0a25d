#pragma once

// The KVZ household tariffs Γ1 and Γ1Ν. Every figure is a constant of the program; there
// is no file or setting that changes them.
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

// Day energy price by band of the day consumption; the band's price applies to the whole
// consumption, not only to the kWh inside the band.
inline constexpr Band kDayPrices[] = {
    { 800, KVZ_EXTENDED(0.05625) },
    { 1000, KVZ_EXTENDED(0.0785) },
    { 2000, KVZ_EXTENDED(0.0815) },
    { kNoTop, KVZ_EXTENDED(0.09155) },
};

inline constexpr ExtendedConstant kNightPrice = KVZ_EXTENDED(0.054);

// Fixed charge per 120 days: single-phase always 1.52; three-phase by the day consumption.
inline constexpr double kFixedSinglePhase = 1.52;
inline constexpr double kFixedThreePhaseLow = 4.80;
inline constexpr double kFixedThreePhaseHigh = 9.20;
inline constexpr std::int32_t kFixedThreePhaseLowTop = 800;
inline constexpr std::int32_t kThreePhaseFromKva = 20;

// The night fixed charge, 4 per 120 days, enters as an integer.
inline constexpr std::int64_t kNightFixed = 4;

// Minimum day energy charge per 120 days, told apart by the fixed charge against 2.00.
inline constexpr ExtendedConstant kMinimumSinglePhase = KVZ_EXTENDED(3.78);
inline constexpr ExtendedConstant kMinimumThreePhase = KVZ_EXTENDED(8.58);
inline constexpr std::int32_t kFixedClassDivide = 2;

// Transmission network.
inline constexpr ExtendedConstant kTransmissionPower = KVZ_EXTENDED(0.16);
inline constexpr ExtendedConstant kTransmissionEnergy = KVZ_EXTENDED(0.00605);
inline constexpr ExtendedConstant kTransmissionOther = KVZ_EXTENDED(0.00046);

// Distribution network.
inline constexpr ExtendedConstant kDistributionPower = KVZ_EXTENDED(0.59);
inline constexpr ExtendedConstant kDistributionEnergy = KVZ_EXTENDED(0.0217);

// Public-service obligations: the day rate has bands of its own, unlike the energy price's.
inline constexpr Band kServiceDayRates[] = {
    { 1600, KVZ_EXTENDED(0.00699) },
    { 2000, KVZ_EXTENDED(0.0157) },
    { 3000, KVZ_EXTENDED(0.03987) },
    { kNoTop, KVZ_EXTENDED(0.04488) },
};
inline constexpr ExtendedConstant kServiceNight = KVZ_EXTENDED(0.00889);

// Levies: ΕΤΜΕΑΡ (8,74 €/MWh), the excise duty ΕΦΚ, and ΔΕΤΕ at 5‰ of the first three
// groups, which itself carries no VAT.
inline constexpr ExtendedConstant kLevyEtmear = KVZ_EXTENDED(0.00874);
inline constexpr ExtendedConstant kLevyExcise = KVZ_EXTENDED(0.0022);
inline constexpr ExtendedConstant kLevyDete = KVZ_EXTENDED(0.005);

// Night energy, transmission other charges, night public service and ΕΤΜΕΑΡ lumped into
// one rate for the night average: 0.054 + 0.00046 + 0.00889 + 0.00874. Excise and ΔΕΤΕ are
// not in it. It is a figure of its own, never summed at run time.
inline constexpr ExtendedConstant kLumpedNightRate = KVZ_EXTENDED(0.07209);

inline constexpr std::int32_t kFixedPeriodDays = 120;
inline constexpr std::int32_t kPowerPeriodDays = 365;

inline constexpr int kVatItemCount = 9;
inline constexpr int kSupplyItemCount = 5;

// VAT factor by the item of the VAT list; no selection counts as the first item, 13%.
constexpr double vatFactor(int index)
{
    constexpr double factors[kVatItemCount]
        = { 1.13, 1.11, 1.08, 1.09, 1.10, 1.12, 1.14, 1.15, 1.16 };
    return index >= 0 && index < kVatItemCount ? factors[index] : factors[0];
}

// Contracted power in kVA by the item of the supply list; no selection counts as 3X80.
constexpr std::int32_t contractedPower(int index)
{
    constexpr std::int32_t kva[kSupplyItemCount] = { 8, 25, 15, 44, 56 };
    return index >= 0 && index < kSupplyItemCount ? kva[index] : 56;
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

inline constexpr std::string_view kSupplyItems[kSupplyItemCount]
    = { "1X35", "3X35", "1X63", "3X63", "3X80" };
inline constexpr std::string_view kVatItems[kVatItemCount]
    = { "13%", "11%", "8%", "9%", "10%", "12%", "14%", "15%", "16%" };

} // namespace tariff
} // namespace kvz
