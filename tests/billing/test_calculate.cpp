// One bill from the window's raw inputs: the order of the checks, the night switch, the
// averages that are hidden, the lists' fallbacks and the separator.

#include "billing/calculate.h"
#include "billing/parse.h"
#include "tests/billing/worked_bills.h"

#include <gtest/gtest.h>

namespace {

using kvz::Label;

// Only for an outcome that holds a bill: captions() is null after an input error, and it is
// dereferenced here unchecked.
std::string caption(const kvz::BillOutcome &outcome, Label label)
{
    return outcome.captions()->caption(label);
}

// A caption of a bill of the answer key.
std::string worked(const char *bill, Label label, const char *separator = ",")
{
    return kvz::worked::caption(
        kvz::worked::bill(bill), std::string(kvz::labelInfo(label).name), separator);
}

// Labels double as indices into the visible array, hence the cast. Like caption, it needs an
// outcome with a bill.
bool shown(const kvz::BillOutcome &outcome, Label label)
{
    return outcome.captions()->visible[static_cast<std::size_t>(label)];
}

// Rows with two bad fields fix the order of the checks: day before night, night before days. The
// other rows spoil one field each, so that every field's own message is seen.
TEST(Calculate, FirstBadFieldIsTheOnlyError)
{
    struct Row {
        const char *name;
        const char *day, *night, *days;
        kvz::Field field;
        std::string_view message;
    };
    const Row rows[] = {
        { "bad day and bad days: only the day", "12.5", "600", "0", kvz::Field::DayKwh,
            kvz::kDayFieldError },
        { "negative day", "-5", "600", "125", kvz::Field::DayKwh, kvz::kDayFieldError },
        { "empty day", "", "600", "125", kvz::Field::DayKwh, kvz::kDayFieldError },
        { "bad night and bad days: only the night", "1100", "x", "-3", kvz::Field::NightKwh,
            kvz::kNightFieldError },
        { "night with trailing space", "1100", "600 ", "125", kvz::Field::NightKwh,
            kvz::kNightFieldError },
        { "zero days", "1100", "600", "0", kvz::Field::Days, kvz::kDaysFieldError },
        { "negative days", "1100", "600", "-3", kvz::Field::Days, kvz::kDaysFieldError },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The inputs not named here keep their defaults; the night switch is on by default, as the
        // enabled night field below confirms.
        const auto outcome
            = kvz::calculate({ .dayText = r.day, .nightText = r.night, .daysText = r.days }, ",");
        // An assertion rather than an expectation, because the lines below dereference the error.
        // A failure here ends the test and skips the remaining rows.
        ASSERT_NE(outcome.error(), nullptr);
        EXPECT_EQ(outcome.captions(), nullptr);
        EXPECT_EQ(outcome.error()->field, r.field);
        EXPECT_EQ(outcome.error()->message, r.message);
        // An unset text means that the night field's content is left alone, even in the rows where
        // that field is the bad one.
        EXPECT_FALSE(outcome.night.text);
        EXPECT_TRUE(outcome.night.enabled);
    }
}

TEST(Calculate, NightSwitchZeroesAndDisablesTheNightFieldWhateverTheOutcome)
{
    // The bill fails on the days; the night field is still reset.
    auto outcome
        = kvz::calculate({ .nightTariff = false, .nightText = "350", .daysText = "0" }, ",");
    // The reset does not depend on a bill being made: 350 becomes 0 although the calculation stops
    // at the days.
    EXPECT_EQ(outcome.night.text, "0");
    EXPECT_FALSE(outcome.night.enabled);
    ASSERT_NE(outcome.error(), nullptr);
    EXPECT_EQ(outcome.error()->message, kvz::kDaysFieldError);

    // Whatever the disabled field holds counts as 0.
    outcome = kvz::calculate(
        { .nightTariff = false, .nightText = "garbage typed into a disabled field" }, ",");
    EXPECT_EQ(outcome.night.text, "0");
    // Reaching a caption at all shows that the garbage was not parsed as a night figure, which
    // would have ended in the night field's error.
    EXPECT_EQ(
        caption(outcome, Label::NightEnergia), worked("night tariff off", Label::NightEnergia));

    // A typed 0 with the switch on also means no night consumption, but the field stays enabled
    // and its text unset: the switch decides, not the amount.
    outcome = kvz::calculate({ .nightTariff = true, .nightText = "0" }, ",");
    EXPECT_TRUE(outcome.night.enabled);
    EXPECT_FALSE(outcome.night.text);
}

TEST(Calculate, AveragesOfNoKwhAreHiddenWithoutCaption)
{
    // With 0 + 0 kWh each average would divide by zero, so all of them are hidden, while the
    // bill's total is still shown.
    auto outcome = kvz::calculate({ .dayText = "0", .nightText = "0" }, ",");
    for (Label l : kvz::kAverageLabels) {
        EXPECT_FALSE(shown(outcome, l));
        EXPECT_EQ(caption(outcome, l), "");
    }
    EXPECT_TRUE(shown(outcome, Label::SumAll));

    // Only the day's divisor is zero now, so the night's average must come back while the day's
    // stays hidden.
    outcome = kvz::calculate({ .dayText = "0", .nightText = "600" }, ",");
    EXPECT_TRUE(shown(outcome, Label::AverageNight));
    EXPECT_EQ(
        caption(outcome, Label::AverageNight), worked("no day consumption", Label::AverageNight));
    EXPECT_FALSE(shown(outcome, Label::AverageDay));
}

TEST(Calculate, UnselectedListsFallBack)
{
    // No VAT item counts as 13%; no supply item as 3X80 (56 kVA, three-phase: the fixed charge
    // of every three-phase supply, 3X35's of the answer key among them).
    const auto none = kvz::calculate({ .vatIndex = -1, .supplyIndex = -1 }, ",");
    // The same bill with the fallback items chosen explicitly; all amounts are compared, so a
    // fallback to an item with other figures shows up.
    const auto chosen = kvz::calculate({ .vatIndex = 0, .supplyIndex = 4 }, ",");
    EXPECT_EQ(none.captions()->amounts, chosen.captions()->amounts);
    // The comparison above would miss a mistake common to both bills, so one amount is also held
    // to the answer key.
    EXPECT_EQ(caption(none, Label::DayPagio), worked("three-phase 3X35", Label::DayPagio));
}

TEST(Calculate, SeparatorIsPassedThrough)
{
    // Empty braces take every input's default, so this also ties those defaults to the answer
    // key's "start values" bill.
    const auto outcome = kvz::calculate({}, ".");
    // The point is passed to the helper as well, since its own default is a comma.
    EXPECT_EQ(caption(outcome, Label::SumAll), worked("start values", Label::SumAll, "."));
    EXPECT_EQ(caption(outcome, Label::AverageAll), worked("start values", Label::AverageAll, "."));
}

} // namespace
