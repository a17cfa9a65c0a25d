// The bills worked by hand for the tariff (the answer key, tests/worked_bills.json), and the
// largest inputs.

#include "billing/calculate.h"
#include "tests/billing/worked_bills.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using kvz::RawInputs;

// Every bill of the answer key, each amount it was worked for: the caption the window shows,
// or for "-" an average it hides.
TEST(WorkedBills, EveryAmountOfTheAnswerKey)
{
    ASSERT_FALSE(kvz::worked::bills().empty());
    for (const kvz::worked::Bill &bill : kvz::worked::bills()) {
        SCOPED_TRACE(bill.name);
        const auto checked = kvz::validate(kvz::worked::inputsOf(bill));
        ASSERT_TRUE(std::holds_alternative<kvz::BillInputs>(checked));
        const auto result = kvz::captionsFor(std::get<kvz::BillInputs>(checked), ",");
        ASSERT_FALSE(bill.amounts.empty());
        for (const auto &[name, amount] : bill.amounts) {
            SCOPED_TRACE(name);
            int at = -1;
            for (int i = 0; i < kvz::kLabelCount; ++i) {
                if (kvz::labelInfo(static_cast<kvz::Label>(i)).name == name)
                    at = i;
            }
            ASSERT_GE(at, 0) << "no label " << name;
            const auto label = static_cast<kvz::Label>(at);
            if (amount == "-") {
                EXPECT_FALSE(result.visible[static_cast<std::size_t>(at)]);
            } else {
                EXPECT_TRUE(result.visible[static_cast<std::size_t>(at)]);
                EXPECT_EQ(result.caption(label), kvz::worked::caption(bill, name, ","));
            }
        }
    }
}

// The largest values every field accepts: no 32-bit wrap, every amount finite and not
// negative.
TEST(WorkedBills, LargestInputsGiveFiniteNonNegativeAmounts)
{
    const char *big = "2147483647";
    const RawInputs rows[] = {
        { .supplyIndex = 4, .dayText = big, .nightText = big, .daysText = big },
        { .vatIndex = 8, .dayText = "0", .nightText = big, .daysText = big },
        { .nightTariff = false,
            .vatIndex = 2,
            .supplyIndex = 2,
            .dayText = big,
            .nightText = "0",
            .daysText = "1" },
        { .dayText = "1", .nightText = "1", .daysText = "536870912" },
    };
    for (const RawInputs &raw : rows) {
        SCOPED_TRACE(raw.dayText + "/" + raw.nightText + "/" + raw.daysText);
        const auto in = std::get<kvz::BillInputs>(kvz::validate(raw));
        const auto a = kvz::computeBill(in);
        for (double v : { a.dayEnergy, a.dayFixed, a.nightFixed, a.nightEnergy, a.energySum,
                 a.transPower, a.transEnergy, a.transOther, a.transSum, a.distPower, a.distEnergy,
                 a.distSum, a.service, a.etmear, a.excise, a.dete, a.leviesSum, a.total, a.vat,
                 a.nightVat, a.nightShare }) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0.0);
        }
        EXPECT_GE(static_cast<double>(a.totalWithVat), a.total);
        for (const auto &avg : { a.averageDay, a.averageNight, a.averageAll }) {
            if (avg) {
                EXPECT_TRUE(std::isfinite(static_cast<double>(*avg)));
                EXPECT_GE(static_cast<double>(*avg), 0.0);
            }
        }
        for (const auto &amount : kvz::captionsFor(in, ",").amounts)
            EXPECT_EQ(amount.find('-'), std::string::npos) << amount;
    }
    // 4 × n × T at the largest period is the answer key's bill "the largest period: ...", not
    // a wrapped negative.
}

} // namespace
