// The JSON writer: commas and nesting in the order written, and the characters a string
// must escape.

#include "billing/json.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonWriter, NestsAndSeparatesInOrder)
{
    kvz::JsonWriter out;
    out.beginObject().key("b").value(true).key("a").beginArray();
    out.beginObject().key("x").value("1").endObject();
    // An empty object still counts as an element, so null after it needs a comma, and closing it
    // must bring back the array's own separator state.
    out.beginObject().endObject().null().value(false).endArray();
    out.key("e").beginObject().endObject().key("n").null().endObject();
    EXPECT_EQ(out.text(), R"({"b":true,"a":[{"x":"1"},{},null,false],"e":{},"n":null})");
}

TEST(JsonWriter, EscapesQuoteBackslashAndControlsOnly)
{
    // The control-character row gives its length, 4, because a string_view made from the bare
    // literal would stop before the final \0.
    const struct {
        std::string_view in, out;
    } rows[] = {
        { "Σύνολο όλων με ΦΠΑ: 1234,56", "\"Σύνολο όλων με ΦΠΑ: 1234,56\"" },
        { "a\"b\\c/d", R"("a\"b\\c/d")" },
        { std::string_view("\n\t\x1f\0", 4), R"("\u000a\u0009\u001f\u0000")" },
        { "\x7f", "\"\x7f\"" },
    };
    for (const auto &r : rows) {
        kvz::JsonWriter out;
        EXPECT_EQ(out.value(r.in).text(), r.out);
    }
}

} // namespace
