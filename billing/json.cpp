#include "billing/json.h"

namespace kvz {

void JsonWriter::separate()
{
    if (needsComma_)
        out_ += ',';
}

void JsonWriter::string(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (byte < 0x20) {
            out_ += "\\u00";
            out_ += kHex[byte >> 4];
            out_ += kHex[byte & 0xF];
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

JsonWriter &JsonWriter::beginObject()
{
    separate();
    out_ += '{';
    needsComma_ = false;
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    out_ += '}';
    needsComma_ = true;
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    separate();
    out_ += '[';
    needsComma_ = false;
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    out_ += ']';
    needsComma_ = true;
    return *this;
}

JsonWriter &JsonWriter::key(std::string_view name)
{
    separate();
    string(name);
    out_ += ':';
    needsComma_ = false;
    return *this;
}

JsonWriter &JsonWriter::value(std::string_view text)
{
    separate();
    string(text);
    needsComma_ = true;
    return *this;
}

JsonWriter &JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
    needsComma_ = true;
    return *this;
}

JsonWriter &JsonWriter::null()
{
    separate();
    out_ += "null";
    needsComma_ = true;
    return *this;
}

} // namespace kvz
