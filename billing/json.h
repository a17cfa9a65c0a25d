#pragma once

#include <string>
#include <string_view>

namespace kvz {

// A JSON text written front to back, members in the order given: what kvz-bill prints with
// --json and what the browser edition's bill hands its page. Strings are UTF-8 and pass
// through as they are, save for the quote, the backslash and control characters.
class JsonWriter {
public:
    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();
    JsonWriter &key(std::string_view name);
    JsonWriter &value(std::string_view text);
    JsonWriter &value(const char *text) { return value(std::string_view(text)); }
    JsonWriter &value(bool flag);
    JsonWriter &null();

    const std::string &text() const { return out_; }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);
    void literal(std::string_view text);
    void string(std::string_view text);

    std::string out_;
    bool needsComma_ = false;
};

} // namespace kvz
