// Calculate against a window stand-in: the order of the checks, what an error leaves alone,
// the night switch, and the average labels that are hidden without being written.

#include "billing/parse.h"
#include "support/fakeview.h"

#include <gtest/gtest.h>

namespace {

using kvz::Label;

TEST(Calculate, FirstBadFieldIsTheOnlyErrorAndNothingIsWritten)
{
    struct Row {
        const char *name;
        const char *day, *night, *days;
        std::string_view message;
    };
    const Row rows[] = {
        { "bad day and bad days: only the day", "12.5", "600", "0", kvz::kDayFieldError },
        { "negative day", "-5", "600", "125", kvz::kDayFieldError },
        { "empty day", "", "600", "125", kvz::kDayFieldError },
        { "bad night and bad days: only the night", "1100", "x", "-3", kvz::kNightFieldError },
        { "night with trailing space", "1100", "600 ", "125", kvz::kNightFieldError },
        { "zero days", "1100", "600", "0", kvz::kDaysFieldError },
        { "negative days", "1100", "600", "-3", kvz::kDaysFieldError },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeView view;
        view.dayText = r.day;
        view.nightText = r.night;
        view.daysText = r.days;
        kvz::Calculate(view, ",");
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_EQ(view.errors[0], r.message);
        EXPECT_EQ(view.writes, 0);
        EXPECT_EQ(view.caption(Label::DayEnergia), "sample");
        EXPECT_EQ(view.dayText, r.day);
    }
}

TEST(Calculate, ErrorKeepsThePreviousBillAndACorrectionUpdatesIt)
{
    FakeView view;
    kvz::Calculate(view, ",");
    const auto before = view.captions;
    view.dayText = "1100 ";
    kvz::Calculate(view, ",");
    EXPECT_EQ(view.captions, before);
    view.dayText = "800";
    kvz::Calculate(view, ",");
    EXPECT_EQ(view.caption(Label::DayEnergia), "Ενέργεια ημέρας: 45,00");
    EXPECT_EQ(view.caption(Label::SumAll), "Σύνολο όλων με ΦΠΑ: 152,29");
    EXPECT_EQ(view.errors.size(), 1u);
}

TEST(Calculate, NightSwitchWritesZeroAndDisablesWhateverTheOutcome)
{
    FakeView view;
    view.night = false;
    view.nightText = "350";
    view.daysText = "0"; // the bill fails, the night field is still reset
    kvz::Calculate(view, ",");
    EXPECT_EQ(view.nightText, "0");
    EXPECT_FALSE(view.nightEnabled);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0], kvz::kDaysFieldError);

    view.daysText = "125";
    view.nightText = "garbage typed into a disabled field";
    kvz::Calculate(view, ",");
    EXPECT_EQ(view.nightText, "0");
    EXPECT_EQ(view.caption(Label::NightEnergia), "Ενέργεια νύχτας: 0,00");

    view.night = true;
    kvz::Calculate(view, ",");
    EXPECT_TRUE(view.nightEnabled);
    EXPECT_EQ(view.nightText, "0");
}

TEST(Calculate, HiddenAveragesKeepTheirCaptionAndShowAgain)
{
    FakeView view;
    view.dayText = "0";
    view.nightText = "0";
    kvz::Calculate(view, ",");
    for (Label l : kvz::kAverageLabels) {
        EXPECT_FALSE(view.isVisible(l));
        EXPECT_EQ(view.caption(l), "sample");
    }
    view.nightText = "600";
    kvz::Calculate(view, ",");
    EXPECT_TRUE(view.isVisible(Label::AverageNight));
    EXPECT_EQ(view.caption(Label::AverageNight), "Μέση τιμή kWh νύχτας με ΦΠΑ: 0,089");
    EXPECT_FALSE(view.isVisible(Label::AverageDay));
    EXPECT_EQ(view.caption(Label::AverageDay), "sample");
}

TEST(Calculate, UnselectedListsFallBack)
{
    // No VAT item counts as 13%; no supply item as 3X80 (56 kVA, three-phase).
    FakeView none, chosen;
    none.vat = -1;
    none.supply = -1;
    chosen.vat = 0;
    chosen.supply = 4;
    kvz::Calculate(none, ",");
    kvz::Calculate(chosen, ",");
    EXPECT_EQ(none.captions, chosen.captions);
    EXPECT_EQ(none.caption(Label::DayPagio), "Πάγιο ημέρας: 9,58");
}

TEST(Calculate, SeparatorIsPassedThrough)
{
    FakeView view;
    kvz::Calculate(view, ".");
    EXPECT_EQ(view.caption(Label::SumAll), "Σύνολο όλων με ΦΠΑ: 218.65");
    EXPECT_EQ(view.caption(Label::AverageAll), "Μέση τιμή kWh όλων με ΦΠΑ: 0.129");
}

} // namespace
