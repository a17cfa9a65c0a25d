// The bill for the browser edition: the page hands over what its controls hold and gets back,
// as JSON, everything the window's Calculate would have written into them.
#include "billing/calculate.h"
#include "texts/infotexts.h"

#include <cstdio>
#include <string>
#include <string_view>

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define KVZ_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define KVZ_EXPORT extern "C"
#endif

namespace {

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The page's controls as the bill sees them; what the bill writes is kept, in order.
class PageView : public kvz::BillView {
public:
    PageView(
        bool night, int vat, int supply, std::string day, std::string nightKwh, std::string days)
        : night_(night)
        , vat_(vat)
        , supply_(supply)
        , texts_ { std::move(day), std::move(nightKwh), std::move(days) }
    {
    }

    bool nightTariffSelected() const override { return night_; }
    void setNightText(std::string_view text) override
    {
        texts_[1] = std::string(text);
        nightTextSet_ = true;
    }
    void setNightEnabled(bool enabled) override { nightEnabled_ = enabled; }
    int vatIndex() const override { return vat_; }
    int supplyIndex() const override { return supply_; }
    std::string fieldText(kvz::Field field) const override
    {
        return texts_[static_cast<int>(field)];
    }
    void showError(std::string_view message) override
    {
        error_ = std::string(message);
        hasError_ = true;
    }
    void setCaption(kvz::Label label, std::string_view caption) override
    {
        labels_ += labels_.empty() ? "" : ",";
        labels_ += "{\"name\":";
        appendJsonString(labels_, kvz::labelInfo(label).name);
        labels_ += ",\"caption\":";
        appendJsonString(labels_, caption);
        labels_ += '}';
    }
    void setLabelVisible(kvz::Label label, bool visible) override
    {
        visibility_ += visibility_.empty() ? "" : ",";
        appendJsonString(visibility_, kvz::labelInfo(label).name);
        visibility_ += visible ? ":true" : ":false";
    }

    std::string json() const
    {
        std::string out = "{\"nightEnabled\":";
        out += nightEnabled_ ? "true" : "false";
        if (nightTextSet_) {
            out += ",\"nightText\":";
            appendJsonString(out, texts_[1]);
        }
        if (hasError_) {
            out += ",\"error\":";
            appendJsonString(out, error_);
        }
        out += ",\"labels\":[" + labels_ + "],\"visible\":{" + visibility_ + "}}";
        return out;
    }

private:
    bool night_;
    int vat_;
    int supply_;
    std::string texts_[3];
    bool nightTextSet_ = false;
    bool nightEnabled_ = true;
    bool hasError_ = false;
    std::string error_;
    std::string labels_;
    std::string visibility_;
};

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
    PageView view(nightTariff != 0, vatIndex, supplyIndex, day, night, days);
    kvz::Calculate(view, separator);
    reply() = view.json();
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
