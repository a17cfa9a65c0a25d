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

#include "tests/billing/seeded_bills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using kvz::seeded::billNumber;
using kvz::seeded::Random;

constexpr std::uint32_t kGolden[] = {
#include KVZ_GOLDEN_BILLS
};
constexpr std::size_t kBillCount = sizeof kGolden / sizeof kGolden[0];

std::string captionsText(const kvz::BillInputs &in)
{
    const kvz::BillCaptions c = kvz::captionsFor(in, ".");
    std::string text;
    for (int i = 0; i < kvz::kLabelCount; ++i)
        text += (c.visible[i] ? c.caption(static_cast<kvz::Label>(i)) : std::string("-")) + '\n';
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
#if defined(KVZ_NATIVE_EXTENDED) && !defined(KVZ_COMPACT_EXTENDED)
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
