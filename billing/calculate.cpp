/*
 * Turns the window's raw inputs into either a full set of captions or the first field error.
 * calculate settles the night field, then validate parses the texts into BillInputs, and
 * captionsFor runs the bill and formats its amounts. Formatting and caption() both read the label
 * table below, which nothing changes, so no state passes from one bill to the next.
 */
#include "billing/calculate.h"

#include "billing/captions_impl.h"

#include "billing/format.h"
#include "billing/parse.h"
#include "billing/tariff.h"

#include <algorithm>

namespace kvz {

namespace {

// Rows are looked up by the enumerator's value, so they must keep the order of Label: two swapped
// rows still compile but put amounts behind the wrong prefixes. The number is the decimals given
// to formatFixed.
constexpr std::array<LabelInfo, kLabelCount> kLabels = { {
    { "LabelDayEnergia", "Ενέργεια ημέρας: ", 2 },
    { "LabelDayPagio", "Πάγιο ημέρας: ", 2 },
    { "LabelNightEnergia", "Ενέργεια νύχτας: ", 2 },
    { "LabelNightPagio", "Πάγιο νύχτας: ", 2 },
    { "LabelSum1", "Σύνολο για Χρέωση ενέργειας: ", 2 },
    { "LabelMetPow", "Χρέωση ισχύος: ", 2 },
    { "LabelMetEnerg", "Χρέωση ενέργειας: ", 2 },
    { "LabelMetLoipa", "Λοιπές επιβαρύνσεις: ", 2 },
    { "LabelMetSum2", "Σύνολο για Δίκτυο μεταφοράς: ", 2 },
    { "LabelDianPow", "Χρέωση ισχύος: ", 2 },
    { "LabelDianEnerg", "Χρέωση ενέργειας: ", 2 },
    { "LabelDianSum3", "Σύνολο για Δίκτυο διανομής: ", 2 },
    { "LabelSkata1", "Υπηρεσίες κοινής ωφέλειας: ", 2 },
    { "LabelSkata2", "Ειδικό τέλος ΕΤΜΕΑΡ (πρώην ΑΠΕ): ", 2 },
    { "LabelSkata3", "ΕΦΚ Ν.3336/05: ", 2 },
    { "LabelSkata4", "ΔΕΤΕ 5%ο Ν.2093/92: ", 2 },
    { "LabelSkataSum4", "Σύνολο 4ου κονδυλιού ΥΠΚΠ: ", 2 },
    { "LabelSumAllNoFPA", "Σύνολο όλων εκτός ΦΠΑ: ", 2 },
    { "LabelSumAll", "Σύνολο όλων με ΦΠΑ: ", 2 },
    { "LabelAverageDay", "Μέση τιμή kWh ημέρας με ΦΠΑ: ", 3 },
    { "LabelAverageNight", "Μέση τιμή kWh νύχτας με ΦΠΑ: ", 3 },
    { "LabelAverageAll", "Μέση τιμή kWh όλων με ΦΠΑ: ", 3 },
} };

constexpr std::size_t index(Label label)
{
    return static_cast<std::size_t>(label);
}

} // namespace

const LabelInfo &labelInfo(Label label)
{
    return kLabels[index(label)];
}

std::string BillCaptions::caption(Label label) const
{
    // Without this test a hidden average would still show its bare prefix.
    if (!visible[index(label)])
        return {};
    return std::string(labelInfo(label).prefix) + amounts[index(label)];
}

bool isAverage(Label label)
{
    return std::find(kAverageLabels.begin(), kAverageLabels.end(), label) != kAverageLabels.end();
}

std::variant<BillInputs, InputError> validate(const RawInputs &raw)
{
    BillInputs in;
    in.nightSwitch = raw.nightTariff;
    in.vatFactor = tariff::vatFactor(raw.vatIndex);

    const auto day = parseInteger(raw.dayText);
    if (!day || *day < 0)
        return InputError { Field::DayKwh, kDayFieldError };
    in.dayKwh = *day;

    // With the night tariff off the night field holds "0" by the time it is read.
    const auto night
        = raw.nightTariff ? parseInteger(raw.nightText) : std::optional<std::int32_t>(0);
    // With the night tariff off the value is a ready 0 and the text is never parsed, so leftover
    // bad text cannot fail the bill.
    if (!night || *night < 0)
        return InputError { Field::NightKwh, kNightFieldError };
    in.nightKwh = *night;

    const auto days = parseInteger(raw.daysText);
    // Zero is refused here, unlike in the consumption fields, because the bill divides by the days
    // when it scales the day energy charge to 120 days.
    if (!days || *days <= 0)
        return InputError { Field::Days, kDaysFieldError };
    in.days = *days;

    in.supplyIndex = raw.supplyIndex;
    return in;
}

// The template's body is in captions_impl.h; this instantiation lets code that includes only
// calculate.h link against it.
template BillCaptions captionsFor<Extended>(const BillAmounts<Extended> &, std::string_view);

BillCaptions captionsFor(const BillInputs &inputs, std::string_view separator)
{
    return captionsFor(computeBill(inputs), separator);
}

BillOutcome calculate(const RawInputs &raw, std::string_view decimalSeparator)
{
    BillOutcome outcome;
    outcome.night.enabled = raw.nightTariff;
    if (!raw.nightTariff)
        outcome.night.text = "0";
    auto checked = validate(raw);
    if (auto *error = std::get_if<InputError>(&checked))
        outcome.result = *error;
    else
        outcome.result = captionsFor(std::get<BillInputs>(checked), decimalSeparator);
    return outcome;
}

} // namespace kvz
