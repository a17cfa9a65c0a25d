// The native 80-bit type, the software extended type and the compact one give the same
// captions, byte for byte: the worked bills, the band and minimum-charge limits, half-cent ties,
// the largest inputs, and a seeded random sample. KVZ_DIFFERENTIAL_BILLS sets the sample size (a
// long run: KVZ_DIFFERENTIAL_BILLS=1000000).

#include "billing/bill.h"
#include "billing/calculate.h"
#include "billing/format.h"
#include "billing/tariff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using kvz::BillInputs;

// The native type, the software type on MPFR and the compact one.
bool sameCaptions(const BillInputs &in, std::string *first = nullptr)
{
    const auto native = kvz::captionsFor(kvz::computeBillWith<long double>(in), ",");
    const auto soft = kvz::captionsFor(kvz::computeBillWith<kvz::SoftExtended>(in), ",");
    const auto compact = kvz::captionsFor(kvz::computeBillWith<kvz::CompactExtended>(in), ",");
    for (int i = 0; i < kvz::kLabelCount; ++i) {
        if (native.visible[i] != soft.visible[i] || native.captions[i] != soft.captions[i]
            || native.visible[i] != compact.visible[i]
            || native.captions[i] != compact.captions[i]) {
            if (first)
                *first
                    = native.captions[i] + " | " + soft.captions[i] + " | " + compact.captions[i];
            return false;
        }
    }
    return true;
}

std::string describe(const BillInputs &in)
{
    return "n=" + std::to_string(in.nightSwitch) + " V=" + std::to_string(in.vatFactor)
        + " D=" + std::to_string(in.dayKwh) + " N=" + std::to_string(in.nightKwh)
        + " T=" + std::to_string(in.days) + " S=" + std::to_string(in.supplyIndex);
}

TEST(SoftExtended, RoundsLikeTheX87Unit)
{
    using kvz::SoftExtended;
    for (const char *text : { "0.05625", "0.0785", "0.0815", "0.09155", "0.054", "3.78", "8.58",
             "0.16", "0.00605", "0.00046", "0.59", "0.0217", "0.00699", "0.0157", "0.03987",
             "0.04488", "0.00889", "0.00874", "0.0022", "0.005", "0.07209" }) {
        SCOPED_TRACE(text);
        const long double native = std::strtold(text, nullptr);
        const auto a = kvz::decompose(native);
        const auto b = kvz::decompose(SoftExtended::fromDecimal(text));
        EXPECT_EQ(a.mantissa, b.mantissa);
        EXPECT_EQ(a.exponent, b.exponent);
    }
    // Products and quotients round once, ties to even, at 64 bits.
    const long double x = 1100.0L * 0.00605L;
    const SoftExtended y
        = SoftExtended(std::int64_t { 1100 }) * SoftExtended::fromDecimal("0.00605");
    EXPECT_EQ(static_cast<double>(x), static_cast<double>(y));
    const long double q = 1.0L / 3.0L;
    const auto dq
        = kvz::decompose(SoftExtended(std::int64_t { 1 }) / SoftExtended(std::int64_t { 3 }));
    EXPECT_EQ(kvz::decompose(q).mantissa, dq.mantissa);
    EXPECT_EQ(kvz::formatFixed(q, 3, "."),
        kvz::formatFixed(
            kvz::decompose(SoftExtended(std::int64_t { 1 }) / SoftExtended(std::int64_t { 3 })), 3,
            "."));
}

TEST(Differential, ChosenBills)
{
    std::vector<BillInputs> bills;
    const std::int32_t days[] = { 1, 119, 120, 121, 125, 365, 880, 3650, 2147483647 };
    const std::int32_t dayKwh[]
        = { 0, 1, 67, 80, 800, 801, 1000, 1001, 1600, 1601, 2000, 2001, 3000, 3001, 2147483647 };
    const std::int32_t nightKwh[] = { 0, 1, 600, 2147483647 };
    for (std::int32_t T : days)
        for (std::int32_t D : dayKwh)
            for (std::int32_t N : nightKwh)
                for (int supply = -1; supply < 5; ++supply)
                    bills.push_back({ .nightSwitch = N > 0 || D % 2 != 0,
                        .vatFactor = kvz::tariff::vatFactor(int(T % 9)),
                        .dayKwh = D,
                        .nightKwh = N,
                        .days = T,
                        .supplyIndex = supply });
    for (const BillInputs &in : bills) {
        std::string diff;
        ASSERT_TRUE(sameCaptions(in, &diff)) << describe(in) << ": " << diff;
    }
}

TEST(Differential, SeededRandomBills)
{
    long count = 5000;
    if (const char *env = std::getenv("KVZ_DIFFERENTIAL_BILLS"))
        count = std::atol(env);
    std::mt19937_64 random(20121009);
    std::uniform_int_distribution<int> small(0, 5000), days(1, 400), vat(-1, 8), supply(-1, 4),
        shape(0, 9);
    std::uniform_int_distribution<std::int32_t> any(0, 2147483647);
    long differences = 0;
    for (long i = 0; i < count; ++i) {
        BillInputs in;
        const bool wide = shape(random) == 0;
        in.nightSwitch = shape(random) < 7;
        in.dayKwh = wide ? any(random) : small(random);
        in.nightKwh = in.nightSwitch ? (wide ? any(random) : small(random)) : 0;
        in.days = wide ? std::max(1, any(random)) : days(random);
        in.vatFactor = kvz::tariff::vatFactor(vat(random));
        in.supplyIndex = supply(random);
        std::string diff;
        if (!sameCaptions(in, &diff)) {
            ++differences;
            ADD_FAILURE() << describe(in) << ": " << diff;
        }
    }
    std::printf("differential: %ld bills compared, %ld differences\n", count, differences);
    EXPECT_EQ(differences, 0);
}

} // namespace
