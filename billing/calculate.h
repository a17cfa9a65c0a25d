#pragma once

#include "billing/bill.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kvz {

// The 22 result labels of the window, in the order the bill writes them.
enum class Label {
    DayEnergia,
    DayPagio,
    NightEnergia,
    NightPagio,
    Sum1,
    MetPow,
    MetEnerg,
    MetLoipa,
    MetSum2,
    DianPow,
    DianEnerg,
    DianSum3,
    Skata1,
    Skata2,
    Skata3,
    Skata4,
    SkataSum4,
    SumAllNoFPA,
    SumAll,
    AverageDay,
    AverageNight,
    AverageAll,
};
inline constexpr int kLabelCount = 22;

struct LabelInfo {
    std::string_view name; // the control's name in the window
    std::string_view prefix; // the caption before the amount
    int decimals;
};

const LabelInfo &labelInfo(Label label);
inline constexpr std::array<Label, 3> kAverageLabels
    = { Label::AverageDay, Label::AverageNight, Label::AverageAll };
bool isAverage(Label label);

enum class Field { DayKwh, NightKwh, Days };

// The amounts of one bill as text, each as its label shows it after the label's prefix
// (labelInfo), and which labels are shown. A hidden average has no amount and no caption. A
// front end joins a prefix and its amount as it shows them; caption() joins them as the
// window does.
struct BillCaptions {
    std::array<std::string, kLabelCount> amounts;
    std::array<bool, kLabelCount> visible {};

    std::string caption(Label label) const;
};

struct InputError {
    Field field;
    std::string_view message;
};

// The window's raw inputs: option, list items and field texts.
struct RawInputs {
    bool nightTariff = true;
    int vatIndex = 0;
    int supplyIndex = 0;
    std::string dayText = "1100";
    std::string nightText = "600";
    std::string daysText = "125";
};

// Reads and checks the fields in order; the first bad one is the error.
std::variant<BillInputs, InputError> validate(const RawInputs &raw);

template <class X>
BillCaptions captionsFor(const BillAmounts<X> &amounts, std::string_view separator);

BillCaptions captionsFor(const BillInputs &inputs, std::string_view separator);

// What the night field shows after a bill: with the night tariff off it holds "0" and is
// disabled, whatever the outcome.
struct NightField {
    std::optional<std::string_view> text; // set only with the night tariff off
    bool enabled = true;
};

// One bill as the window shows it: the night field first, then either the first bad field's
// error or every caption.
struct BillOutcome {
    NightField night;
    std::variant<BillCaptions, InputError> result;

    const InputError *error() const { return std::get_if<InputError>(&result); }
    const BillCaptions *captions() const { return std::get_if<BillCaptions>(&result); }
};

// Recomputes the whole bill from the window's raw inputs. The captions are all formatted
// before any is shown, so a fault in the arithmetic (an exception) leaves the previous bill
// whole on screen.
BillOutcome calculate(const RawInputs &raw, std::string_view decimalSeparator);

} // namespace kvz
