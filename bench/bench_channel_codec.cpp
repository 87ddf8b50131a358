// The channel server's body codec against raw zlib on the same JSON bytes: coding a
// reply-sized dictionary (JSON, Base64 in lines, per-character shift, decimal numbers,
// gzip into a fixed buffer) and decoding such a reply (inflate, numbers, strict Base64,
// JSON) beside one deflate and one inflate of the JSON itself, at 1 KB and 16 KB. The
// gap is what the text form of the body costs over plain compression. The goals' floors
// are the zlib work the format itself demands, on a stream kept across calls: deflating
// the framed text the codec writes (about six times the JSON) at the same level, and
// inflating the body the server sends.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <string>

#include "channel/core/net/DecodeGzipBase64.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/PropertyList.h"
#include "bench/CodecGoals.h"
#include "platform/security/Gzip.h"

using channel::DecodeGzipBase64;
using platform::Bytes;
using platform::Value;

namespace {

const DecodeGzipBase64::KeyTable& keys() {
  static const DecodeGzipBase64::KeyTable table = [] {
    auto list = platform::PropertyList::readFile(std::string(CORV_SOURCE_DIR) + "/resources/WCCodecKeys.plist");
    auto parsed = list ? DecodeGzipBase64::keyTableFromList(*list) : std::nullopt;
    if (!parsed) std::abort();
    return *parsed;
  }();
  return table;
}

// A list reply of the size asked for, with varying records like the coupon and ledger lists.
Value reply(std::size_t size) {
  Value list = Value::array();
  Value out{{"z", 1}, {"x", "获取成功"}};
  std::uint32_t x = 12345;
  while (Value(out).toJSON().size() + 60 < size) {
    x = x * 1103515245 + 12345;
    list.push(Value{{"id", static_cast<int>(x % 100000)}, {"name", "玩家" + std::to_string(x >> 16)},
                    {"money", std::to_string(x % 1000) + ".00"}});
    out.set("list", list);
  }
  return out;
}

// The reply as the server sends it: Base64 in one line, shifted, framed, gzipped.
Bytes serverBody(const Value& v) {
  std::string base64 = platform::base64Encode(v.toJSON());
  std::string text = "x";
  for (std::size_t i = 0; i < base64.size(); ++i) {
    if (i) text += "_";
    text += std::to_string(static_cast<unsigned char>(base64[i]) + keys()[i % 64]);
  }
  text += "y";
  return *platform::Gzip::compress(text);
}

void BM_CodecEncode(benchmark::State& s) {
  Value v = reply(s.range(0));
  for (auto _ : s) benchmark::DoNotOptimize(DecodeGzipBase64::codingJSON(v, keys()));
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(v.toJSON().size()));
}

void BM_CodecDecode(benchmark::State& s) {
  Value v = reply(s.range(0));
  Bytes body = serverBody(v);
  if (DecodeGzipBase64::decodingJSON(body, keys()) != v) std::abort();
  for (auto _ : s) benchmark::DoNotOptimize(DecodeGzipBase64::decodingJSON(body, keys()));
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(v.toJSON().size()));
  s.counters["body_bytes"] = static_cast<double>(body.size());
}

void BM_RawDeflate(benchmark::State& s) {
  std::string json = reply(s.range(0)).toJSON();
  Bytes out(json.size() + 1024);
  for (auto _ : s) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(json.data());
    zs.avail_in = static_cast<uInt>(json.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(json.size()));
}

void BM_RawInflate(benchmark::State& s) {
  std::string json = reply(s.range(0)).toJSON();
  Bytes packed = *platform::Gzip::compress(json);
  Bytes out(json.size());
  for (auto _ : s) {
    z_stream zs{};
    inflateInit2(&zs, 47);
    zs.next_in = packed.data();
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    benchmark::DoNotOptimize(out.data());
  }
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(json.size()));
  s.counters["body_bytes"] = static_cast<double>(packed.size());
}

// The framed text the codec deflates for this dictionary.
std::string framedText(const Value& v) {
  Bytes body = *DecodeGzipBase64::codingJSON(v, keys());
  return platform::toString(*platform::Gzip::inflate(body));
}

void BM_FramedTextDeflateFloor(benchmark::State& s) {
  Value v = reply(s.range(0));
  std::string text = framedText(v);
  Bytes out(text.size() + 1024);
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  for (auto _ : s) {
    deflateReset(&zs);
    zs.next_in = reinterpret_cast<Bytef*>(text.data());
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  deflateEnd(&zs);
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(v.toJSON().size()));
  s.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_ReplyBodyInflateFloor(benchmark::State& s) {
  Value v = reply(s.range(0));
  Bytes body = serverBody(v);
  Bytes out(platform::Gzip::inflate(body)->size());
  z_stream zs{};
  inflateInit2(&zs, 47);
  for (auto _ : s) {
    inflateReset(&zs);
    zs.next_in = body.data();
    zs.avail_in = static_cast<uInt>(body.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    inflate(&zs, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
  }
  inflateEnd(&zs);
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(v.toJSON().size()));
  s.counters["body_bytes"] = static_cast<double>(body.size());
}

// What the decode must do after its inflate whatever the framing: read the reply's
// JSON into a value. Beside the inflate floor it shows how much of the decode is the
// parse alone.
void BM_ReplyJSONParse(benchmark::State& s) {
  const std::string json = reply(s.range(0)).toJSON();
  for (auto _ : s) {
    auto parsed = Value::fromJSON(json);
    benchmark::DoNotOptimize(parsed);
  }
  s.SetBytesProcessed(s.iterations() * static_cast<std::int64_t>(json.size()));
}

}  // namespace

#define SIZES ->Arg(1024)->Arg(16384)
// A goal compares medians of several repetitions: the machine may be busy meanwhile.
#define GOAL_SIZES SIZES->Repetitions(3)->ReportAggregatesOnly(true)
BENCHMARK(BM_CodecEncode) GOAL_SIZES;
BENCHMARK(BM_FramedTextDeflateFloor) GOAL_SIZES;
BENCHMARK(BM_RawDeflate) SIZES;
BENCHMARK(BM_CodecDecode) GOAL_SIZES;
BENCHMARK(BM_ReplyBodyInflateFloor) GOAL_SIZES;
BENCHMARK(BM_RawInflate) SIZES;
BENCHMARK(BM_ReplyJSONParse) SIZES;

int main(int argc, char** argv) {
  return codecgoals::runWithGoals(
      argc, argv,
      {
          {"channel_encode_16k_over_deflate_floor", "BM_CodecEncode/16384", "BM_FramedTextDeflateFloor/16384", 1.2},
          {"channel_decode_16k_over_inflate_floor", "BM_CodecDecode/16384", "BM_ReplyBodyInflateFloor/16384", 1.2},
      });
}
