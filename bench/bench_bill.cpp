// One bill: from the window's field texts to its 22 captions, and the
// arithmetic alone. Goal: the whole bill well under 20 µs.

#include "billing/calculate.h"

#include <benchmark/benchmark.h>

namespace {

// The window's start bill (1100 kWh by day, 600 by night, 125 days, the night tariff).
constexpr kvz::BillInputs kStartBill { .dayKwh = 1100, .nightKwh = 600, .days = 125 };

void wholeBill(benchmark::State &state)
{
    const kvz::RawInputs raw;
    for (auto _ : state) {
        auto outcome = kvz::calculate(raw, ",");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(wholeBill);

void computeOnly(benchmark::State &state)
{
    for (auto _ : state) {
        auto a = kvz::computeBill(kStartBill);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(computeOnly);

void formatOnly(benchmark::State &state)
{
    const auto a = kvz::computeBill(kStartBill);
    for (auto _ : state) {
        auto c = kvz::captionsFor(a, ",");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(formatOnly);

} // namespace
