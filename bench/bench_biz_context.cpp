// Adding the payment SDK's biz context to a quoted order string of 25 KB to 250 KB: one
// whose own context is a nest of objects none of which is closed on its line, so the
// reader finds a line break, not a "}", after each of its "{" (a reader that scans on
// from each one takes seconds here); and an ordinary one, a small context among many
// fields. The goal is the 250 KB order with the unclosed context, which comes back
// unchanged: its context cannot be merged. Then a plain order of 256 KB and 1 MB that
// repeats its own context, every copy of which is removed: the goals are the 1 MB time
// and its ratio to the 256 KB one, about 4 when the order is read once (removing the
// copies in place, one after another, makes it about 16).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "bench/BenchApp.h"
#include "bench/CodecGoals.h"
#include "orvipay/entry/BizContext.h"
#include "platform/foundation/Process.h"

namespace {

// The process the SDK reads its user defaults and main bundle from.
BenchApp& app() {
  static BenchApp a("bizcontext", {}, false);
  return a;
}

constexpr const char* kHead = R"(partner="P4410"&out_trade_no="T20240611"&subject="gold"&bizcontext=")";
constexpr const char* kTail = R"("&total_fee="6.00"&sign="c2lnbmVk")";

std::size_t kilobytes(const benchmark::State& s) { return static_cast<std::size_t>(s.range(0)) * 1024; }

// A quoted order of about `size` bytes whose own context opens one object after another
// and closes one only after a line break.
std::string unclosedOrder(std::size_t size) {
  const std::string tail = "\n}" + std::string(kTail);
  std::string order = kHead;
  while (order.size() + tail.size() < size) order += R"({"k":)";
  return order + tail;
}

// A quoted order of about `size` bytes with a small context of its own and many fields.
std::string ordinaryOrder(std::size_t size) {
  std::string order = std::string(kHead) + R"({"x":"1"})";
  for (int i = 0; order.size() + std::char_traits<char>::length(kTail) < size; ++i)
    order += "\"&item" + std::to_string(i) + "=\"gold coin pack " + std::to_string(i);
  return order + kTail;
}

// A plain order of about `size` bytes that repeats an empty context of its own.
std::string repeatedOrder(std::size_t size) {
  constexpr std::string_view kCopy = "&bizcontext=%7B%7D";
  std::string order = "partner=P4410&out_trade_no=T20240611";
  while (order.size() + kCopy.size() < size) order += kCopy;
  return order + "&total_fee=6.00";
}

void BM_AppendBizContextUnclosed(benchmark::State& s) {
  app();
  const std::string order = unclosedOrder(kilobytes(s));
  for (auto _ : s) benchmark::DoNotOptimize(orvipay::BizContext::appendBizContextIntoOrderStr(order));
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * order.size()));
}

void BM_AppendBizContextOrdinary(benchmark::State& s) {
  app();
  const std::string order = ordinaryOrder(kilobytes(s));
  for (auto _ : s) benchmark::DoNotOptimize(orvipay::BizContext::appendBizContextIntoOrderStr(order));
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * order.size()));
}

}  // namespace

void BM_AppendBizContextRepeated(benchmark::State& s) {
  app();
  const std::string order = repeatedOrder(kilobytes(s));
  for (auto _ : s) benchmark::DoNotOptimize(orvipay::BizContext::appendBizContextIntoOrderStr(order));
  s.SetBytesProcessed(static_cast<std::int64_t>(s.iterations() * order.size()));
}

BENCHMARK(BM_AppendBizContextUnclosed)->Arg(25)->Arg(50)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBizContextOrdinary)->Arg(25)->Arg(250)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBizContextRepeated)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return codecgoals::runWithGoals(
      argc, argv,
      {{"biz_context_append_unclosed_250k", "BM_AppendBizContextUnclosed/250", "", 5000},
       {"biz_context_append_repeated_1m", "BM_AppendBizContextRepeated/1024", "", 20000},
       {"biz_context_append_repeated_1m_over_256k", "BM_AppendBizContextRepeated/1024",
        "BM_AppendBizContextRepeated/256", 6}});
}
