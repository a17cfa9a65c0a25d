// The bills worked by hand for the tariff, all 22 captions each, with "-" for a hidden
// average.

#include "billing/calculate.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using kvz::RawInputs;

struct WorkedCase {
    const char *name;
    RawInputs inputs;
    std::array<const char *, kvz::kLabelCount> amounts;
};

RawInputs start()
{
    return RawInputs {};
}

RawInputs with(RawInputs r, auto change)
{
    change(r);
    return r;
}

// The single rate, with no night consumption.
RawInputs singleRate(const char *day, const char *days, int supply)
{
    return { .nightTariff = false,
        .supplyIndex = supply,
        .dayText = day,
        .nightText = "0",
        .daysText = days };
}

const WorkedCase kCases[] = {
    { "start values", start(),
        { "89,65", "1,58", "32,40", "4,17", "127,80", "0,44", "6,66", "0,78", "7,88", "1,62",
            "23,87", "25,49", "13,02", "14,86", "3,74", "0,81", "32,43", "193,59", "218,65",
            "0,150", "0,089", "0,129" } },
    { "night tariff off", with(start(), [](RawInputs &r) { r.nightTariff = false; }),
        { "89,65", "1,58", "0,00", "0,00", "91,23", "0,44", "6,66", "0,51", "7,60", "1,62", "23,87",
            "25,49", "7,69", "9,61", "2,42", "0,62", "20,34", "144,66", "163,39", "0,149", "-",
            "-" } },
    { "no day consumption", with(start(), [](RawInputs &r) { r.dayText = "0"; }),
        { "3,94", "1,58", "32,40", "4,17", "42,09", "0,44", "0,00", "0,28", "0,71", "1,62", "0,00",
            "1,62", "5,33", "5,24", "1,32", "0,22", "12,12", "56,54", "63,86", "-", "0,089",
            "-" } },
    { "no consumption at all",
        with(start(),
            [](RawInputs &r) {
                r.dayText = "0";
                r.nightText = "0";
            }),
        { "3,94", "1,58", "0,00", "4,17", "9,69", "0,44", "0,00", "0,00", "0,44", "1,62", "0,00",
            "1,62", "0,00", "0,00", "0,00", "0,06", "0,06", "11,80", "13,33", "-", "-", "-" } },
    { "day 800, top of the first price band",
        with(start(), [](RawInputs &r) { r.dayText = "800"; }),
        { "45,00", "1,58", "32,40", "4,17", "83,15", "0,44", "4,84", "0,64", "5,92", "1,62",
            "17,36", "18,98", "10,93", "12,24", "3,08", "0,54", "26,78", "134,83", "152,29",
            "0,123", "0,089", "0,109" } },
    { "day 801, second price band", with(start(), [](RawInputs &r) { r.dayText = "801"; }),
        { "62,88", "1,58", "32,40", "4,17", "101,03", "0,44", "4,85", "0,64", "5,93", "1,62",
            "17,38", "19,00", "10,93", "12,24", "3,08", "0,63", "26,89", "152,85", "172,63",
            "0,149", "0,089", "0,123" } },
    { "day 1600, top of the first service band",
        with(start(), [](RawInputs &r) { r.dayText = "1600"; }),
        { "130,40", "1,58", "32,40", "4,17", "168,55", "0,44", "9,68", "1,01", "11,13", "1,62",
            "34,72", "36,34", "16,52", "19,23", "4,84", "1,08", "41,67", "257,68", "291,04",
            "0,148", "0,089", "0,132" } },
    { "day 1601, second service band", with(start(), [](RawInputs &r) { r.dayText = "1601"; }),
        { "130,48", "1,58", "32,40", "4,17", "168,63", "0,44", "9,69", "1,01", "11,14", "1,62",
            "34,74", "36,36", "30,47", "19,24", "4,84", "1,08", "55,63", "271,76", "306,94",
            "0,158", "0,089", "0,139" } },
    { "three-phase 3X35", with(start(), [](RawInputs &r) { r.supplyIndex = 1; }),
        { "89,65", "9,58", "32,40", "4,17", "135,80", "1,37", "6,66", "0,78", "8,81", "5,05",
            "23,87", "28,92", "13,02", "14,86", "3,74", "0,87", "32,49", "206,02", "232,69",
            "0,163", "0,089", "0,137" } },
    { "single-phase minimum charge", singleRate("50", "120", 0),
        { "3,78", "1,52", "0,00", "0,00", "5,30", "0,42", "0,30", "0,02", "0,75", "1,55", "1,08",
            "2,64", "0,35", "0,44", "0,11", "0,04", "0,94", "9,62", "10,87", "0,217", "-", "-" } },
    { "three-phase minimum charge", singleRate("20", "120", 1),
        { "3,78", "4,80", "0,00", "0,00", "8,58", "1,32", "0,12", "0,01", "1,45", "4,85", "0,43",
            "5,28", "0,14", "0,17", "0,04", "0,08", "0,44", "15,74", "17,78", "0,889", "-", "-" } },
    { "VAT 8%", with(start(), [](RawInputs &r) { r.vatIndex = 2; }),
        { "89,65", "1,58", "32,40", "4,17", "127,80", "0,44", "6,66", "0,78", "7,88", "1,62",
            "23,87", "25,49", "13,02", "14,86", "3,74", "0,81", "32,43", "193,59", "209,01",
            "0,143", "0,085", "0,123" } },
};

std::string expectedCaption(kvz::Label label, const char *amount)
{
    return std::string(kvz::labelInfo(label).prefix) + amount;
}

TEST(WorkedBills, EveryCaptionAndVisibility)
{
    for (const WorkedCase &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto checked = kvz::validate(c.inputs);
        ASSERT_TRUE(std::holds_alternative<kvz::BillInputs>(checked));
        const auto result = kvz::captionsFor(std::get<kvz::BillInputs>(checked), ",");
        for (int i = 0; i < kvz::kLabelCount; ++i) {
            const auto label = static_cast<kvz::Label>(i);
            SCOPED_TRACE(std::string(kvz::labelInfo(label).name));
            const std::string amount = c.amounts[static_cast<std::size_t>(i)];
            if (amount == "-") {
                EXPECT_FALSE(result.visible[static_cast<std::size_t>(i)]);
            } else {
                EXPECT_TRUE(result.visible[static_cast<std::size_t>(i)]);
                EXPECT_EQ(result.caption(label), expectedCaption(label, amount.c_str()));
            }
        }
    }
}

// The minimum day energy charge only ever raises the charge: it compares the day energy
// charge brought to 120 days with the class minimum, without taking the fixed charge off.
TEST(WorkedBills, MinimumChargeNeverLowersTheDayEnergy)
{
    struct Row {
        const char *name;
        const char *day;
        const char *days;
        int supply;
        const char *dayEnergy;
    };
    const Row rows[] = {
        { "single-phase above the minimum stays", "80", "120", 0, "4,50" },
        { "single-phase just below the minimum is raised", "67", "120", 0, "3,78" },
        { "three-phase above 8.58 - 4.80 stays", "100", "120", 1, "5,63" },
        { "three-phase with fixed 9.20 never turns negative", "801", "880", 1, "62,88" },
        { "three-phase below 3.78 is raised", "60", "120", 3, "3,78" },
        { "minimum prorated over a long period", "0", "365", 0, "11,50" },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const RawInputs raw = singleRate(r.day, r.days, r.supply);
        const auto result = kvz::captionsFor(std::get<kvz::BillInputs>(kvz::validate(raw)), ",");
        EXPECT_EQ(result.caption(kvz::Label::DayEnergia),
            expectedCaption(kvz::Label::DayEnergia, r.dayEnergy));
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
    // 4 × n × T at the largest period: 4 × 2147483647 / 120, not a wrapped negative.
    const auto in = std::get<kvz::BillInputs>(
        kvz::validate({ .dayText = "0", .nightText = "0", .daysText = big }));
    EXPECT_EQ(
        kvz::captionsFor(in, ",").caption(kvz::Label::NightPagio), "Πάγιο νύχτας: 71582788,23");
}

} // namespace
