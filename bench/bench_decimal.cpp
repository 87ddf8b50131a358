// Money arithmetic in DecimalNumber against long double on the same values: the pay
// screen's discount (multiply, cut down to fen), a coupon taken off, a division to a
// stated scale, and reading and writing the amount text. Each long double loop does the
// nearest binary work (floorl for the cut, strtold and snprintf for the text), so the
// ratio of a pair is what exactness costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/DecimalNumber.h"

using namespace platform;

namespace {

// Amounts as the screens see them: list prices, discount factors written "%f".
const std::vector<std::string> kAmounts = {"6",     "19.99", "648",    "0.1",    "12.345",
                                           "98.00", "30",    "4.35",   "328.50", "1288"};
const std::vector<std::string> kFactors = {"0.950000", "0.900000", "0.850000", "1.000000", "0.333333"};

std::vector<DecimalNumber> decimals(const std::vector<std::string>& texts) {
  std::vector<DecimalNumber> out;
  for (const auto& t : texts) out.push_back(DecimalNumber::fromString(t));
  return out;
}

std::vector<long double> longDoubles(const std::vector<std::string>& texts) {
  std::vector<long double> out;
  for (const auto& t : texts) out.push_back(std::strtold(t.c_str(), nullptr));
  return out;
}

constexpr DecimalBehavior kDown2{RoundingMode::Down, 2};

void BM_DecimalDiscountCutToFen(benchmark::State& s) {
  auto a = decimals(kAmounts), f = decimals(kFactors);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(a[i % a.size()].multiplying(f[i % f.size()], kDown2));
    ++i;
  }
}

void BM_LongDoubleDiscountCutToFen(benchmark::State& s) {
  auto a = longDoubles(kAmounts), f = longDoubles(kFactors);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(std::floor(a[i % a.size()] * f[i % f.size()] * 100.0L) / 100.0L);
    ++i;
  }
}

void BM_DecimalSubtract(benchmark::State& s) {
  auto a = decimals(kAmounts), b = decimals(kAmounts);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(a[i % a.size()].subtracting(b[(i + 3) % b.size()], kDown2));
    ++i;
  }
}

void BM_LongDoubleSubtract(benchmark::State& s) {
  auto a = longDoubles(kAmounts), b = longDoubles(kAmounts);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(std::floor((a[i % a.size()] - b[(i + 3) % b.size()]) * 100.0L) / 100.0L);
    ++i;
  }
}

void BM_DecimalDivide(benchmark::State& s) {
  auto a = decimals(kAmounts), f = decimals(kFactors);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(a[i % a.size()].dividing(f[i % f.size()], {RoundingMode::Plain, 2}));
    ++i;
  }
}

void BM_LongDoubleDivide(benchmark::State& s) {
  auto a = longDoubles(kAmounts), f = longDoubles(kFactors);
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(std::round(a[i % a.size()] / f[i % f.size()] * 100.0L) / 100.0L);
    ++i;
  }
}

void BM_DecimalTextRoundTrip(benchmark::State& s) {
  std::size_t i = 0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(DecimalNumber::fromString(kAmounts[i % kAmounts.size()]).description());
    ++i;
  }
}

void BM_LongDoubleTextRoundTrip(benchmark::State& s) {
  std::size_t i = 0;
  char buf[64];
  for (auto _ : s) {
    long double v = std::strtold(kAmounts[i % kAmounts.size()].c_str(), nullptr);
    std::snprintf(buf, sizeof buf, "%.2Lf", v);
    benchmark::DoNotOptimize(std::string(buf));
    ++i;
  }
}

}  // namespace

BENCHMARK(BM_DecimalDiscountCutToFen);
BENCHMARK(BM_LongDoubleDiscountCutToFen);
BENCHMARK(BM_DecimalSubtract);
BENCHMARK(BM_LongDoubleSubtract);
BENCHMARK(BM_DecimalDivide);
BENCHMARK(BM_LongDoubleDivide);
BENCHMARK(BM_DecimalTextRoundTrip);
BENCHMARK(BM_LongDoubleTextRoundTrip);

BENCHMARK_MAIN();
