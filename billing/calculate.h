#pragma once

#include "billing/bill.h"

#include <array>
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

// What the bill needs of the window: the handful of operations it reads and writes through.
class BillView {
public:
    virtual ~BillView() = default;
    virtual bool nightTariffSelected() const = 0;
    virtual void setNightText(std::string_view text) = 0;
    virtual void setNightEnabled(bool enabled) = 0;
    virtual int vatIndex() const = 0;
    virtual int supplyIndex() const = 0;
    virtual std::string fieldText(Field field) const = 0;
    virtual void showError(std::string_view message) = 0;
    virtual void setCaption(Label label, std::string_view caption) = 0;
    virtual void setLabelVisible(Label label, bool visible) = 0;
};

// The captions of one bill, and which labels are shown. A hidden average has no caption.
struct BillCaptions {
    std::array<std::string, kLabelCount> captions;
    std::array<bool, kLabelCount> visible {};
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

// Recomputes the whole bill from the view's inputs and writes it back. With the night
// tariff off the night field becomes "0" and is disabled whatever the outcome. At the first
// bad field the view shows its error and nothing else is written.
void Calculate(BillView &view, std::string_view decimalSeparator);

} // namespace kvz
