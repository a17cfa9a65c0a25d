// The software extended type on MPFR, the compact one and, where the processor has it, the
// native 80-bit type give the same captions, byte for byte: the worked bills, the band and
// minimum-charge limits, half-cent ties, the largest inputs, and a seeded random sample.
// KVZ_DIFFERENTIAL_BILLS sets the sample size (a long run: KVZ_DIFFERENTIAL_BILLS=1000000).

#include "billing/bill.h"
#include "billing/calculate.h"
#include "billing/format.h"
#include "billing/tariff.h"
#include "tests/billing/soft_bill.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using kvz::BillInputs;

// The software type on MPFR (the judge), the compact one and, where the processor has the
// format, the native one.
bool sameCaptions(const BillInputs &in, std::string *first = nullptr)
{
    // The software type must stay first, because the loop below takes all[0] as the reference for
    // the others; its comparison with itself always matches.
    const kvz::BillCaptions all[]
        = { kvz::captionsFor(kvz::computeBillWith<kvz::SoftExtended>(in), ","),
              kvz::captionsFor(kvz::computeBillWith<kvz::CompactExtended>(in), ","),
#if defined(KVZ_NATIVE_EXTENDED)
              kvz::captionsFor(kvz::computeBillWith<long double>(in), ","),
#endif
          };
    for (const kvz::BillCaptions &other : all) {
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            // Visibility counts as well as text, so an average that one type hides and another
            // shows is a difference even if the amounts agree.
            if (all[0].visible[i] != other.visible[i] || all[0].amounts[i] != other.amounts[i]) {
                // Only the first label that differs is reported, with its caption from each type
                // in array order. The string should come in empty, since the " | " separator is
                // left out only while it is.
                if (first) {
                    for (const kvz::BillCaptions &c : all)
                        *first += (first->empty() ? "" : " | ") + c.caption(kvz::Label(i));
                }
                return false;
            }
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

// Each tariff figure made at compile time in the compact type is MPFR's rounding of its text.
TEST(TariffFigures, CompactFromTheLiteralIsMpfrsRounding)
{
    for (const kvz::ExtendedConstant *figure : kvz::tariff::kExtendedFigures) {
        SCOPED_TRACE(std::string(figure->decimal));
        const auto compact = kvz::decompose(figure->compact);
        // Mantissa and exponent are compared rather than a formatted amount, so a difference in
        // the last bit fails here even where rounding to cents would hide it.
        const auto judge = kvz::decompose(kvz::SoftExtended::fromDecimal(figure->decimal));
        EXPECT_EQ(compact.mantissa, judge.mantissa);
        EXPECT_EQ(compact.exponent, judge.exponent);
        // The run-time parser has to land on the same value as the stored figure.
        EXPECT_TRUE(kvz::CompactExtended::fromDecimal(figure->decimal) == figure->compact);
    }
    // The literal's limits: a tie to even, and the largest literals.
    for (const char *text : { "0.1", "1", "0.5", "8.58", "123456789012345678",
             "0.00000000000000001", "9.99999999999999999" }) {
        SCOPED_TRACE(text);
        const auto compact = kvz::decompose(kvz::CompactExtended::fromLiteral(text));
        const auto judge = kvz::decompose(kvz::SoftExtended::fromDecimal(text));
        EXPECT_EQ(compact.mantissa, judge.mantissa);
        EXPECT_EQ(compact.exponent, judge.exponent);
    }
}

#if defined(KVZ_NATIVE_EXTENDED)
TEST(SoftExtended, RoundsLikeTheX87Unit)
{
    using kvz::SoftExtended;
    // None of these decimals is a finite binary fraction, so each parse has to round: 0.05625, for
    // example, is 9/160, and the factor 5 in 160 never divides out.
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
    // Both sides are narrowed to double, so this compares 53 bits; the quotient below is compared
    // on its whole mantissa.
    EXPECT_EQ(static_cast<double>(x), static_cast<double>(y));
    const long double q = 1.0L / 3.0L;
    // The bits of 1/3 repeat as 1010..., so at 64 bits the part cut off is above one half and the
    // last bits 1010 round up to 1011.
    const auto dq
        = kvz::decompose(SoftExtended(std::int64_t { 1 }) / SoftExtended(std::int64_t { 3 }));
    EXPECT_EQ(kvz::decompose(q).mantissa, dq.mantissa);
    EXPECT_EQ(kvz::formatFixed(q, 3, "."),
        kvz::formatFixed(
            kvz::decompose(SoftExtended(std::int64_t { 1 }) / SoftExtended(std::int64_t { 3 })), 3,
            "."));
}

#endif

// Crosses 9 periods, 15 day readings, 4 night readings and 6 supply indexes into 3240 bills. The
// VAT index follows the days, so 125 days gives 125 % 9 = 8. The night switch is on for any night
// consumption and also for odd day readings, which brings in bills with the switch on and no night
// kWh.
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
        // ASSERT ends the test at the first bill that differs, while the random test below goes on
        // and counts.
        ASSERT_TRUE(sameCaptions(in, &diff)) << describe(in) << ": " << diff;
    }
}

TEST(Differential, SeededRandomBills)
{
    long count = 5000;
    if (const char *env = std::getenv("KVZ_DIFFERENTIAL_BILLS"))
        count = std::atol(env);
    // The seed fixes the engine's sequence, but the standard leaves the distributions' algorithm
    // to the library, so another library may draw other bills. The comparison holds regardless,
    // since all types get the same inputs.
    std::mt19937_64 random(20121009);
    std::uniform_int_distribution<int> small(0, 5000), days(1, 400), vat(-1, 8), supply(-1, 4),
        shape(0, 9);
    std::uniform_int_distribution<std::int32_t> any(0, 2147483647);
    long differences = 0;
    for (long i = 0; i < count; ++i) {
        BillInputs in;
        // About one bill in ten is wide, with readings and days from the whole non-negative 32-bit
        // range. The draws share one engine, so adding or reordering one changes the bills after
        // it.
        const bool wide = shape(random) == 0;
        in.nightSwitch = shape(random) < 7;
        in.dayKwh = wide ? any(random) : small(random);
        in.nightKwh = in.nightSwitch ? (wide ? any(random) : small(random)) : 0;
        // The wide range can yield 0, which is raised to 1 so that a bill covers at least one day.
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
