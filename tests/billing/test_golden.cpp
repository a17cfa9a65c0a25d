// The bills of every target against one golden table made on x86-64 with the x87 unit: a
// seeded sample over the whole input range, the band and period limits and the 32-bit
// extremes, one digest of the 22 captions per bill. A target that shows a different cent in
// any caption of any bill fails here and names the bill.
//
// The table is tests/billing/golden_bills.inc. To make it again (x86-64, native type only):
//   KVZ_GOLDEN_WRITE=tests/billing/golden_bills.inc build/ci/tests/billing_golden

#include "billing/bill.h"
#include "billing/calculate.h"
#include "billing/tariff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint32_t kGolden[] = {
#include "golden_bills.inc"
};
constexpr std::size_t kBillCount = sizeof kGolden / sizeof kGolden[0];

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
    template <std::size_t N> std::int32_t pick(const std::int32_t (&values)[N])
    {
        return values[next() % N];
    }

private:
    std::uint64_t state_;
};

constexpr std::int32_t kMax = 2147483647;

// Where the tariff changes: the energy and service bands, the three-phase fixed charge, the
// fixed and power periods; each is taken with its neighbours.
constexpr std::int32_t kKwhLimits[] = { 0, 800, 1000, 1600, 2000, 3000 };
constexpr std::int32_t kDayLimits[] = { 1, 120, 365 };
constexpr std::int32_t kExtremes[]
    = { 0, 1, 2, 3, 255, 256, 65535, 65536, 1 << 24, 1 << 30, kMax / 2, kMax - 2, kMax - 1, kMax };

std::int32_t nearLimit(Random &r, std::int32_t limit)
{
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, limit + r.between(-3, 3)));
}

kvz::BillInputs billNumber(Random &r, std::size_t i)
{
    kvz::BillInputs in;
    in.nightSwitch = r.between(0, 3) != 0;
    in.vatFactor = kvz::tariff::vatFactor(static_cast<int>(r.between(-1, 8)));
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

std::string captionsText(const kvz::BillInputs &in)
{
    const kvz::BillCaptions c = kvz::captionsFor(in, ".");
    std::string text;
    for (int i = 0; i < kvz::kLabelCount; ++i)
        text += (c.visible[i] ? c.captions[i] : std::string("-")) + '\n';
    return text;
}

// FNV-1a, 32 bits: a wrong cent anywhere changes it but for a chance of 2^-32.
std::uint32_t digest(const std::string &text)
{
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string describe(const kvz::BillInputs &in)
{
    return "night switch " + std::to_string(in.nightSwitch) + ", VAT factor "
        + std::to_string(in.vatFactor) + ", day " + std::to_string(in.dayKwh) + ", night "
        + std::to_string(in.nightKwh) + ", days " + std::to_string(in.days) + ", supply "
        + std::to_string(in.supplyIndex);
}

constexpr std::uint64_t kSeed = 20261215;
[[maybe_unused]] constexpr std::size_t kWrittenCount = 100000;

int writeTable(const char *path)
{
#if defined(KVZ_NATIVE_EXTENDED) && !defined(KVZ_SOFT_EXTENDED) && !defined(KVZ_COMPACT_EXTENDED)
    std::FILE *out = std::fopen(path, "w");
    if (!out)
        return 1;
    std::fprintf(out, "// Digests of %zu bills made by billing_golden on x86-64; do not edit.\n",
        kWrittenCount);
    Random r(kSeed);
    for (std::size_t i = 0; i < kWrittenCount; ++i)
        std::fprintf(
            out, "0x%08xu,%s", digest(captionsText(billNumber(r, i))), i % 8 == 7 ? "\n" : "");
    return std::fclose(out) == 0 ? 0 : 1;
#else
    (void)path;
    std::fprintf(stderr, "the golden table is made with the x87 unit's native type only\n");
    return 1;
#endif
}

TEST(GoldenBills, EveryBillShowsTheSameCents)
{
    Random r(kSeed);
    std::size_t differences = 0;
    for (std::size_t i = 0; i < kBillCount; ++i) {
        const kvz::BillInputs in = billNumber(r, i);
        const std::string text = captionsText(in);
        if (digest(text) != kGolden[i] && ++differences <= 5)
            ADD_FAILURE() << "bill " << i << " (" << describe(in) << ") differs here:\n" << text;
    }
    std::printf("golden: %zu bills compared, %zu differ\n", kBillCount, differences);
    EXPECT_EQ(differences, 0u);
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *path = std::getenv("KVZ_GOLDEN_WRITE"))
        return writeTable(path);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
