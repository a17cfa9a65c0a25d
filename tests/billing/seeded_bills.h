#pragma once

// The seeded bills of the golden table: the same numbers on every compiler and library, over
// the whole input range, the band and period limits and the 32-bit extremes.

#include "billing/bill.h"
#include "billing/tariff.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kvz::seeded {

// splitmix64: the same numbers on every compiler and library, unlike std's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : state_(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high]; the tiny bias of the modulo does not matter here.
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        return low + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    template <class Values> std::int32_t pick(const Values &values)
    {
        return values[next() % std::size(values)];
    }

private:
    std::uint64_t state_;
};

constexpr std::int32_t kMax = 2147483647;

// Where the tariff changes: no consumption, the energy and service bands and the three-phase
// fixed charge (the tariff's own list of them), the fixed and power periods; each is taken
// with its neighbours.
constexpr auto kKwhLimits = [] {
    std::array<std::int32_t, std::size(tariff::kConsumptionLimits) + 1> limits {};
    for (std::size_t i = 0; i < std::size(tariff::kConsumptionLimits); ++i)
        limits[i + 1] = tariff::kConsumptionLimits[i];
    return limits;
}();
constexpr std::int32_t kDayLimits[] = { 1, tariff::kFixedPeriodDays, tariff::kPowerPeriodDays };
constexpr std::int32_t kExtremes[]
    = { 0, 1, 2, 3, 255, 256, 65535, 65536, 1 << 24, 1 << 30, kMax / 2, kMax - 2, kMax - 1, kMax };

inline std::int32_t nearLimit(Random &r, std::int32_t limit)
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, limit + r.between(-3, 3)));
}

inline BillInputs billNumber(Random &r, std::size_t i)
{
    BillInputs in;
    in.nightSwitch = r.between(0, 3) != 0;
    in.vatFactor = tariff::vatFactor(static_cast<int>(r.between(-1, 8)));
    in.supplyIndex = static_cast<int>(r.between(-1, 4));
    switch (i % 4) {
    case 0: // a household's bill
        in.dayKwh = static_cast<std::int32_t>(r.between(0, 6000));
        in.nightKwh = static_cast<std::int32_t>(r.between(0, 4000));
        in.days = static_cast<std::int32_t>(r.between(1, 400));
        break;
    case 1: // anything a field accepts
        in.dayKwh = static_cast<std::int32_t>(r.between(0, kMax));
        in.nightKwh = static_cast<std::int32_t>(r.between(0, kMax));
        in.days = static_cast<std::int32_t>(r.between(1, kMax));
        break;
    case 2: // at the limits of the tariff
        in.dayKwh = nearLimit(r, r.pick(kKwhLimits));
        in.nightKwh = nearLimit(r, r.pick(kKwhLimits));
        in.days = std::max(1, nearLimit(r, r.pick(kDayLimits)));
        break;
    default: // 32-bit extremes, mixed with ordinary values
        in.dayKwh
            = r.between(0, 1) ? r.pick(kExtremes) : static_cast<std::int32_t>(r.between(0, 6000));
        in.nightKwh
            = r.between(0, 1) ? r.pick(kExtremes) : static_cast<std::int32_t>(r.between(0, 4000));
        in.days = std::max(
            1, r.between(0, 1) ? r.pick(kExtremes) : static_cast<std::int32_t>(r.between(1, 400)));
        break;
    }
    if (!in.nightSwitch)
        in.nightKwh = 0;
    return in;
}

} // namespace kvz::seeded
