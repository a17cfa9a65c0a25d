/*
 * Appends JSON text to a single string, with needsComma_ as the only state carried from call to
 * call. Opening brackets, keys and values go through separate() first, then set the flag for
 * whatever follows. Nesting is not tracked, so the caller pairs the brackets and gives each key
 * one value.
 */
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
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the
        // control-character test below.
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

// An opening bracket, a key and its colon take no comma after them; a value or a closing
// bracket asks for one before whatever comes next.
void JsonWriter::open(char bracket)
{
    separate();
    out_ += bracket;
    needsComma_ = false;
}

void JsonWriter::close(char bracket)
{
    // No separate() here, as JSON allows no comma before a closing bracket.
    out_ += bracket;
    needsComma_ = true;
}

void JsonWriter::literal(std::string_view text)
{
    separate();
    out_ += text;
    needsComma_ = true;
}

JsonWriter &JsonWriter::beginObject()
{
    open('{');
    return *this;
}

JsonWriter &JsonWriter::endObject()
{
    close('}');
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    open('[');
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    close(']');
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
    literal(flag ? "true" : "false");
    return *this;
}

JsonWriter &JsonWriter::null()
{
    literal("null");
    return *this;
}

} // namespace kvz
