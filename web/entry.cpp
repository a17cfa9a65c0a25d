// The bill for the browser edition: the page hands over what its controls hold and gets back,
// as JSON, the bill's outcome as the window shows it.
#include "billing/calculate.h"
#include "billing/json.h"
#include "texts/infotexts.h"

#include <string>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define KVZ_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define KVZ_EXPORT extern "C"
#endif

namespace {

// The control that holds a field, as the form names it.
std::string_view fieldName(kvz::Field field)
{
    switch (field) {
    case kvz::Field::DayKwh:
        return "EditDayKWH";
    case kvz::Field::NightKwh:
        return "EditNightKWH";
    case kvz::Field::Days:
        return "EditDays";
    }
    return {};
}

// The outcome as the page applies it, in the window's order: the night field, then the
// error or the captions (a hidden average has none), then which averages show.
std::string toJson(const kvz::BillOutcome &outcome)
{
    kvz::JsonWriter out;
    out.beginObject().key("nightEnabled").value(outcome.night.enabled);
    if (outcome.night.text)
        out.key("nightText").value(*outcome.night.text);
    const kvz::BillCaptions *bill = outcome.captions();
    if (const kvz::InputError *error = outcome.error()) {
        out.key("error").value(error->message).key("field").value(fieldName(error->field));
    }
    out.key("labels").beginArray();
    for (int i = 0; bill && i < kvz::kLabelCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (bill->visible[at]) {
            out.beginObject()
                .key("name")
                .value(kvz::labelInfo(static_cast<kvz::Label>(i)).name)
                .key("prefix")
                .value(kvz::labelInfo(static_cast<kvz::Label>(i)).prefix)
                .key("amount")
                .value(bill->amounts[at])
                .endObject();
        }
    }
    out.endArray().key("visible").beginObject();
    for (int i = 0; bill && i < kvz::kLabelCount; ++i) {
        const auto label = static_cast<kvz::Label>(i);
        if (kvz::isAverage(label))
            out.key(kvz::labelInfo(label).name).value(bill->visible[static_cast<std::size_t>(i)]);
    }
    return out.endObject().endObject().text();
}

std::string &reply()
{
    static std::string text;
    return text;
}

} // namespace

// One computation. The reply stays valid until the next call.
KVZ_EXPORT const char *kvz_calculate(int nightTariff, int vatIndex, int supplyIndex,
    const char *day, const char *night, const char *days, const char *separator)
{
    kvz::RawInputs raw;
    raw.nightTariff = nightTariff != 0;
    raw.vatIndex = vatIndex;
    raw.supplyIndex = supplyIndex;
    raw.dayText = day;
    raw.nightText = night;
    raw.daysText = days;
    reply() = toJson(kvz::calculate(raw, separator));
    return reply().c_str();
}

// The information texts: 0 Version, 1 About, 2 the position statement.
KVZ_EXPORT const char *kvz_text(int which)
{
    switch (which) {
    case 0:
        reply() = kvz::versionText();
        break;
    case 1:
        reply() = kvz::aboutText();
        break;
    default:
        reply() = kvz::positionStatementText();
    }
    return reply().c_str();
}
