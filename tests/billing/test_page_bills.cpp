// The bills the page's tests type into the page at every size in every engine, with the
// amounts this program shows for them (tests/web/page_bills.json): the averages in each of
// their cases, the band and period limits, a hexadecimal field, then seeded bills of the
// golden table's generator. This test holds the file to the bill of today, so that the page is
// never judged against figures that the bill no longer gives.
//
// To make it again after a change to the bill (x86-64, native type):
//   KVZ_PAGE_BILLS_WRITE=tests/web/page_bills.json build/ci/tests/billing_page_bills

#include "billing/calculate.h"
#include "billing/json.h"
#include "tests/billing/seeded_bills.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 20270102;
constexpr std::size_t kSeededCount = 300;

std::vector<kvz::RawInputs> pageBills()
{
    std::vector<kvz::RawInputs> bills;
    auto add = [&](bool night, int vat, int supply, std::string day, std::string nightKwh,
                   std::string days) {
        bills.push_back(
            { night, vat, supply, std::move(day), std::move(nightKwh), std::move(days) });
    };
    // Each case of the averages, with and without the night tariff.
    for (const bool night : { true, false })
        for (const char *day : { "0", "1100" })
            for (const char *nightKwh : { "0", "600" })
                add(night, 0, 0, day, nightKwh, "125");
    // The limits of the energy bands and of the periods, and the fields' other syntax.
    for (const char *day : { "800", "801", "1600", "1601", "2000", "2001", "3000", "3001" })
        add(true, 0, 0, day, "0", "120");
    for (const char *days : { "1", "119", "120", "121", "365", "366" })
        add(false, 1, 2, "1000", "0", days);
    add(true, 8, 4, "$1F", "0x20", "x7B");
    add(true, 2, 3, "2147483647", "2147483647", "1");
    // The bills that the behaviour table's rows bring about from the start values, and the
    // start values over 30 days, which the page's total bar is seen to follow.
    add(true, 0, 0, "801", "600", "125");
    add(true, 0, 1, "1100", "600", "125");
    add(true, 0, 0, "1100", "600", "120");
    add(true, 0, 0, "1100", "600", "30");
    add(true, 0, 0, "45", "600", "125");
    kvz::seeded::Random r(kSeed);
    for (std::size_t i = 0; i < kSeededCount; ++i) {
        const kvz::BillInputs in = kvz::seeded::billNumber(r, i);
        // One draw a statement: the order in which a call's arguments are worked out is the
        // compiler's, and differs between targets.
        const int vat = static_cast<int>(r.between(0, 8));
        const int supply = static_cast<int>(r.between(0, 4));
        add(in.nightSwitch, vat, supply, std::to_string(in.dayKwh), std::to_string(in.nightKwh),
            std::to_string(in.days));
    }
    return bills;
}

// One bill a line, its amounts as the Greek page writes them; a hidden average is null.
std::string pageBillsText()
{
    std::string text = "{\"bills\": [\n";
    const std::vector<kvz::RawInputs> bills = pageBills();
    for (std::size_t i = 0; i < bills.size(); ++i) {
        const kvz::RawInputs &raw = bills[i];
        const kvz::BillOutcome outcome = kvz::calculate(raw, ",");
        const kvz::BillCaptions *c = outcome.captions();
        if (!c)
            throw std::logic_error("a page bill with a bad field: " + raw.dayText);
        kvz::JsonWriter w;
        w.beginObject();
        w.key("night").value(raw.nightTariff);
        w.key("vat").value(std::to_string(raw.vatIndex));
        w.key("supply").value(std::to_string(raw.supplyIndex));
        w.key("day").value(raw.dayText);
        w.key("nightKwh").value(raw.nightText);
        w.key("days").value(raw.daysText);
        // The amounts of the 22 labels in the bill's order, each as its caption ends.
        w.key("amounts").beginArray();
        for (int k = 0; k < kvz::kLabelCount; ++k) {
            if (c->visible[k])
                w.value(c->amounts[k]);
            else
                w.null();
        }
        w.endArray().endObject();
        text += w.text() + (i + 1 < bills.size() ? ",\n" : "\n");
    }
    return text + "]}\n";
}

TEST(PageBills, AreTheBillOfToday)
{
    std::ifstream file(KVZ_PAGE_BILLS);
    ASSERT_TRUE(file) << KVZ_PAGE_BILLS;
    std::stringstream kept;
    kept << file.rdbuf();
    EXPECT_TRUE(kept.str() == pageBillsText())
        << KVZ_PAGE_BILLS << " is not the bill of today: make it again (its header says how)";
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *path = std::getenv("KVZ_PAGE_BILLS_WRITE")) {
        std::ofstream out(path, std::ios::binary);
        out << pageBillsText();
        return out.good() ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
