/*
 * Lets the bill run without a window: the overrides answer its reads from public members that a
 * test sets beforehand, and keep its writes in members that the test checks afterwards. The night
 * text serves both ways, so what setNightText stores is what fieldText returns next.
 */
#pragma once

#include "billing/calculate.h"

#include <array>
#include <string>
#include <vector>

// A window stand-in that records what the bill reads and writes.
class FakeView : public kvz::BillView {
public:
    bool night = true;
    int vat = 0;
    int supply = 0;
    std::string dayText = "1100", nightText = "600", daysText = "125";
    bool nightEnabled = true;
    std::vector<std::string> errors;
    std::array<std::string, kvz::kLabelCount> captions;
    std::array<bool, kvz::kLabelCount> visible;
    int writes = 0;

    FakeView()
    {
        // A label that the bill never writes still reads "sample" and stays visible.
        captions.fill("sample");
        visible.fill(true);
    }

    bool nightTariffSelected() const override { return night; }
    void setNightText(std::string_view text) override { nightText = text; }
    void setNightEnabled(bool enabled) override { nightEnabled = enabled; }
    int vatIndex() const override { return vat; }
    int supplyIndex() const override { return supply; }
    std::string fieldText(kvz::Field field) const override
    {
        // Any field other than the two consumptions gets the days text.
        return field == kvz::Field::DayKwh  ? dayText
            : field == kvz::Field::NightKwh ? nightText
                                            : daysText;
    }
    void showError(std::string_view message) override { errors.emplace_back(message); }
    void setCaption(kvz::Label label, std::string_view caption) override
    {
        captions[static_cast<std::size_t>(label)] = caption;
        // Counts caption and visibility calls only, so zero means that no label was touched, even
        // if an error was shown.
        ++writes;
    }
    void setLabelVisible(kvz::Label label, bool shown) override
    {
        visible[static_cast<std::size_t>(label)] = shown;
        ++writes;
    }
    const std::string &caption(kvz::Label label) const
    {
        return captions[static_cast<std::size_t>(label)];
    }
    bool isVisible(kvz::Label label) const { return visible[static_cast<std::size_t>(label)]; }
};
