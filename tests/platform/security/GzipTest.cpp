#include "platform/security/Gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/security/crypto.h"
#include "tests/support/SourceTree.h"

using namespace platform;
using Format = Gzip::Format;

namespace {

std::string readGzipFixture(const std::string& name) {
  std::ifstream in(corvtest::sourcePath("tests/platform/security/fixtures") / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Bytes sampleText(std::size_t size) {
  std::string out;
  while (out.size() < size) out += R"({"z":1,"x":"ok","c":{"user":"player)" + std::to_string(out.size()) + R"("}})";
  out.resize(size);
  return toBytes(out);
}

}  // namespace

TEST(Gzip, RoundTripsInEveryFormat) {
  struct Case {
    Format compressAs;
    Format inflateAs;
    std::uint8_t firstByte;  // 0 when the format has no header
  };
  const Case cases[] = {
      {Format::Gzip, Format::Gzip, 0x1f},       {Format::Gzip, Format::AutoDetect, 0x1f},
      {Format::Zlib, Format::Zlib, 0x78},       {Format::Zlib, Format::AutoDetect, 0x78},
      {Format::Raw, Format::Raw, 0},            {Format::AutoDetect, Format::Gzip, 0x1f},
  };
  const Bytes inputs[] = {sampleText(1), sampleText(1000), sampleText(300000), Crypto::randomBytes(5000)};
  for (const Case& c : cases) {
    for (const Bytes& input : inputs) {
      auto packed = Gzip::compress(input, c.compressAs);
      ASSERT_TRUE(packed) << packed.error();
      if (c.firstByte) {
        EXPECT_EQ(packed->front(), c.firstByte);
      }
      auto unpacked = Gzip::inflate(*packed, c.inflateAs);
      ASSERT_TRUE(unpacked) << unpacked.error() << " size " << input.size();
      EXPECT_EQ(*unpacked, input);
    }
  }
  // Level 9 and level 1 both read back; an empty input is a valid, empty stream.
  EXPECT_EQ(*Gzip::inflate(*Gzip::compress(sampleText(4000), Format::Gzip, 9)), sampleText(4000));
  EXPECT_EQ(*Gzip::inflate(*Gzip::compress(sampleText(4000), Format::Gzip, 1)), sampleText(4000));
  auto empty = Gzip::compress(Bytes{});
  ASSERT_TRUE(empty);
  EXPECT_EQ(Gzip::inflate(*empty)->size(), 0u);
}

TEST(Gzip, ReadsWhatTheGzipToolWrote) {
  auto text = Gzip::inflate(readGzipFixture("fox.txt.gz"));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(toString(*text), readGzipFixture("fox.txt"));
  EXPECT_EQ(*Gzip::inflate(readGzipFixture("fox.txt.gz"), Format::Gzip), *text);
}

TEST(Gzip, MalformedInputIsAnErrorValue) {
  Bytes gz = *Gzip::compress(sampleText(20000), Format::Gzip);
  Bytes zl = *Gzip::compress(sampleText(20000), Format::Zlib);
  Bytes corrupt = gz;
  corrupt[gz.size() / 2] ^= 0xff;
  Bytes badCrc = gz;
  badCrc[gz.size() - 6] ^= 1;  // inside the CRC-32 of the trailer
  struct Case {
    const char* what;
    Bytes input;
    Format format;
  };
  const Case cases[] = {
      {"empty", Bytes{}, Format::AutoDetect},
      {"plain text", toBytes("<html>502 Bad Gateway</html>"), Format::AutoDetect},
      {"gzip magic only", Bytes{0x1f, 0x8b}, Format::AutoDetect},
      {"truncated gzip", Bytes(gz.begin(), gz.begin() + gz.size() / 2), Format::AutoDetect},
      {"gzip without its trailer", Bytes(gz.begin(), gz.end() - 8), Format::Gzip},
      {"damaged deflate data", corrupt, Format::AutoDetect},
      {"wrong CRC", badCrc, Format::Gzip},
      {"zlib read as gzip", zl, Format::Gzip},
      {"gzip read as zlib", gz, Format::Zlib},
      {"gzip read as raw", gz, Format::Raw},
      {"truncated raw", Bytes(zl.begin() + 2, zl.begin() + 40), Format::Raw},
      {"random bytes", Crypto::randomBytes(4096), Format::AutoDetect},
  };
  for (const Case& c : cases) {
    auto r = Gzip::inflate(c.input, c.format);
    EXPECT_FALSE(r) << c.what;
    if (!r) {
      EXPECT_EQ(r.error().domain, ErrorDomain::kCodec) << c.what;
      EXPECT_EQ(r.error().code, static_cast<int>(ErrorCode::Malformed)) << c.what << ": " << r.error();
      EXPECT_FALSE(r.error().description.empty()) << c.what;
    }
  }
}

TEST(Gzip, OutputIsBoundedByTheLimit) {
  // 10 MB of zeros compress to about 10 KB: a small input that would expand enormously.
  Bytes bomb = *Gzip::compress(Bytes(10 << 20, 0), Format::Gzip, 9);
  ASSERT_LT(bomb.size(), 20000u);
  auto limited = Gzip::inflate(bomb, Format::AutoDetect, 1 << 20);
  EXPECT_FALSE(limited);
  EXPECT_EQ(limited.error().code, static_cast<int>(ErrorCode::TooLarge));
  EXPECT_NE(limited.error().description.find("limit"), std::string::npos);
  // Exactly at the limit is allowed; one byte over is not.
  Bytes data = sampleText(5000);
  Bytes packed = *Gzip::compress(data);
  EXPECT_TRUE(Gzip::inflate(packed, Format::Gzip, 5000));
  EXPECT_FALSE(Gzip::inflate(packed, Format::Gzip, 4999));
  // A trailer that lies about the size is only a hint.
  Bytes lying = packed;
  lying[lying.size() - 1] = 0x7f;
  EXPECT_FALSE(Gzip::inflate(lying, Format::Gzip));  // the length check of zlib catches it
  lying = packed;
  lying[lying.size() - 4] = 1;  // claims a smaller size; zlib rejects the length
  EXPECT_FALSE(Gzip::inflate(lying, Format::Gzip));
}

// A caller that must send one buffer of a known size (the channel codec) gets the same
// stream when it fits and zlib's own buffer error, not a longer buffer, when it does not.
TEST(Gzip, AFixedBufferIsNeverGrown) {
  const Bytes text = sampleText(4000);
  const Bytes grown = *Gzip::compress(text);
  Gzip::CompressOptions options;
  options.fixedCapacity = grown.size();
  EXPECT_EQ(Gzip::compress(text, options), grown);

  options.fixedCapacity = grown.size() - 1;
  Gzip::ZlibFailure zlib;
  auto cut = Gzip::compress(text, options, &zlib);
  ASSERT_FALSE(cut);
  EXPECT_EQ(cut.error().code, static_cast<int>(ErrorCode::TooLarge));
  EXPECT_EQ(zlib.code, Z_BUF_ERROR);
  EXPECT_FALSE(zlib.duringSetUp);
  EXPECT_EQ(Gzip::compress(text), grown) << "the next call starts afresh";

  options.fixedCapacity = 0;
  options.level = 42;
  zlib = {};
  ASSERT_FALSE(Gzip::compress(text, options, &zlib));
  EXPECT_EQ(zlib.code, Z_STREAM_ERROR);
  EXPECT_TRUE(zlib.duringSetUp);
}

TEST(Gzip, IgnoresBytesAfterTheStream) {
  Bytes data = sampleText(3000);
  Bytes packed = *Gzip::compress(data);
  packed.insert(packed.end(), {'j', 'u', 'n', 'k'});
  EXPECT_EQ(*Gzip::inflate(packed), data);
}

namespace {

// What a stream set up for this one call writes: the bytes a kept, reset stream must match.
Bytes deflateOnFreshStream(const Bytes& data, int level, int windowBits) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&zs, data.size()));
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

// Each thread keeps its streams between calls; whatever the last call did to them, even
// stopping half-way, the next one must see a stream as fresh as a new one.
TEST(Gzip, EveryCallStartsOnAFreshStreamWhateverTheLastOneLeft) {
  const Bytes data = sampleText(7000);
  const Bytes other = Crypto::randomBytes(3000);
  Bytes bomb = *Gzip::compress(Bytes(4 << 20, 0), Format::Gzip, 9);
  Bytes cut = *Gzip::compress(sampleText(20000));
  cut.resize(cut.size() / 2);
  Bytes damaged = *Gzip::compress(sampleText(20000));
  damaged[damaged.size() / 2] ^= 0xff;
  struct Case {
    const char* before;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"other data", [&] { ASSERT_TRUE(Gzip::compress(other)); }},
      {"level 9", [&] { ASSERT_TRUE(Gzip::compress(other, Format::Gzip, 9)); }},
      {"raw deflate", [&] { ASSERT_TRUE(Gzip::compress(other, Format::Raw)); }},
      {"inflate stopped at its limit", [&] { ASSERT_FALSE(Gzip::inflate(bomb, Format::AutoDetect, 1 << 16)); }},
      {"inflate of a cut stream", [&] { ASSERT_FALSE(Gzip::inflate(cut)); }},
      {"inflate of a damaged stream", [&] { ASSERT_FALSE(Gzip::inflate(damaged)); }},
      {"inflate as raw", [&] { ASSERT_TRUE(Gzip::inflate(*Gzip::compress(other, Format::Raw), Format::Raw)); }},
      {"inflate with a preset dictionary asked",
       [&] {
         Bytes needsDictionary = {0x78, 0xbb, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
         ASSERT_FALSE(Gzip::inflate(needsDictionary, Format::Zlib));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    c.call();
    EXPECT_EQ(*Gzip::compress(data), deflateOnFreshStream(data, Gzip::kDefaultLevel, 31));
    c.call();
    EXPECT_EQ(*Gzip::compress(data, Format::Zlib), deflateOnFreshStream(data, Gzip::kDefaultLevel, 15));
    c.call();
    EXPECT_EQ(*Gzip::inflate(deflateOnFreshStream(data, 1, 31)), data);
    c.call();
    // Exactly at the limit: no byte of an earlier output counts against it.
    EXPECT_EQ(*Gzip::inflate(deflateOnFreshStream(data, 6, 15), Format::Zlib, data.size()), data);
  }
}

// A call made while the thread's stream is out (half-way through a deflate) works on a
// stream of its own and leaves the first one where it was.
TEST(Gzip, ACallInsideAnotherLeavesTheOuterStreamAlone) {
  const Bytes outer = sampleText(50000);
  ZlibStream held = ZlibStream::deflater(Gzip::kDefaultLevel, 31);
  ASSERT_TRUE(held);
  Bytes out(deflateBound(held.get(), outer.size()));
  z_stream& zs = *held.get();
  zs.next_in = const_cast<Bytef*>(outer.data());
  zs.avail_in = static_cast<uInt>(outer.size() / 2);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  ASSERT_EQ(deflate(&zs, Z_NO_FLUSH), Z_OK);

  const Bytes inner = sampleText(3000);
  EXPECT_EQ(*Gzip::compress(inner), deflateOnFreshStream(inner, Gzip::kDefaultLevel, 31));
  EXPECT_EQ(*Gzip::inflate(*Gzip::compress(inner)), inner);

  zs.avail_in = static_cast<uInt>(outer.size() - outer.size() / 2);
  ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  EXPECT_EQ(out, deflateOnFreshStream(outer, Gzip::kDefaultLevel, 31));
}
