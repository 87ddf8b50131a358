/*
 * Checks a gzip codec in both directions: compressed output is compared byte for byte with a
 * reference encoder, and inflated output with the original data. Refused input must give an empty
 * result, and several cases also capture the log to check the reported text. The last test
 * interleaves failing and succeeding calls, because the codec's stream outlives a single call.
 */
#include "channel/core/net/cxrLFCGzipUtillity.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string_view>

#include "channel/core/VorlixLog.h"
#include "platform/foundation/Log.h"
#include "platform/security/Gzip.h"

using channel::cxrLFCGzipUtillity;
using platform::Bytes;

namespace {

// A line with this text, logged under the channel SDK's tag as all its lines are.
bool loggedBySdk(const platform::LogCapture& log, std::string_view text) {
  // Tag and text must match on the same line; the text may be any part of the message.
  for (const platform::LogLine& line : log.lines())
    if (line.tag == channel::kVorlixLogTag && line.message.find(text) != std::string::npos) return true;
  return false;
}

// The fixed seed gives the same bytes on every run, and such bytes hardly compress, which the
// output buffer cases rely on.
Bytes randomBytes(std::size_t n) {
  std::mt19937 rng(7);
  Bytes b(n);
  for (auto& c : b) c = static_cast<std::uint8_t>(rng());
  return b;
}

TEST(cxrLFCGzipUtillityTest, CompressesAsAGzipStreamWithTheDefaultParameters) {
  // One byte is the tight case: its buffer is about 22 bytes, and the gzip header and trailer
  // alone take 18.
  for (std::size_t n : {1u, 20u, 1000u, 100000u}) {
    std::string text;
    while (text.size() < n) text += "x12_345_6789_";
    // The 13-character pattern overshoots, so for n = 20 two copies make 26 characters, cut back
    // to 20.
    text.resize(n);
    auto gz = cxrLFCGzipUtillity::gzipData(text);
    ASSERT_TRUE(gz) << n;
    ASSERT_GE(gz->size(), 18u);
    EXPECT_EQ((*gz)[0], 0x1f);
    EXPECT_EQ((*gz)[1], 0x8b);
    // Window bits 31, level 6, memory level 8, default strategy: zlib writes the same bytes.
    EXPECT_EQ(*gz, *platform::Gzip::compress(text)) << n;
    EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(*gz), platform::toBytes(text));
  }
}

TEST(cxrLFCGzipUtillityTest, FailuresAreLoggedWithTheirTexts) {
  {
    platform::LogCapture log;
    EXPECT_FALSE(cxrLFCGzipUtillity::gzipData(Bytes{}));
    EXPECT_TRUE(
        loggedBySdk(log, "+[cxrLFCGzipUtillity gzipData:]: Error: Can't compress an empty or nil NSData object"));
  }
  {
    // Small input that does not shrink outgrows the fixed buffer (length × 1.01 + 21).
    platform::LogCapture log;
    // Stored uncompressed, 100 bytes need 5 more for the block header and 18 for the gzip wrapper:
    // 123, against a buffer of 122.
    EXPECT_FALSE(cxrLFCGzipUtillity::gzipData(randomBytes(100)));
    EXPECT_TRUE(loggedBySdk(log, "+[cxrLFCGzipUtillity gzipData:]: zlib error while attempting compression: "
                             "\"Ran out of output buffer for writing compressed bytes.\""));
  }
  // The one percent allowance grows with the input: 2000 bytes get 2041, and the stored form needs
  // 2023.
  EXPECT_TRUE(cxrLFCGzipUtillity::gzipData(randomBytes(2000)));

  // The direction is part of the lookup: -4 and -2 have a different text each way, and -5 is known
  // only when compressing.
  struct Text {
    int code;
    bool compressing;
    const char* text;
  } texts[] = {
      {-6, false, "The version of zlib.h and the version of the library linked do not match."},
      {-5, true, "Ran out of output buffer for writing compressed bytes."},
      {-4, false, "Insufficient memory."},
      {-4, true, "Memory could not be allocated for processing."},
      {-3, true, "The deflate data was invalid or incomplete."},
      {-2, false, "Invalid parameter passed in to function."},
      {-2, true, "The stream state was inconsistent (e.g., next_in or next_out was NULL)."},
      {-1, true, "Error occured while reading file."},
      {-5, false, "Unknown error code."},
      {-7, true, "Unknown error code."},
  };
  for (const Text& t : texts) EXPECT_EQ(cxrLFCGzipUtillity::errorText(t.code, t.compressing), t.text) << t.code;
}

TEST(cxrLFCGzipUtillityTest, UncompressesGzipOrZlibAndRefusesTheRest) {
  Bytes data = randomBytes(5000);
  Bytes gz = *platform::Gzip::compress(data);
  Bytes withTail = gz;
  withTail.insert(withTail.end(), {'t', 'a', 'i', 'l'});
  // The gzip trailer is 8 bytes, so dropping 9 also removes the last byte of the deflate data.
  Bytes cut(gz.begin(), gz.end() - 9);

  // Empty input is a success with empty output here, whereas gzipData refuses it.
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(Bytes{}), Bytes{});
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(gz), data);
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(*platform::Gzip::compress(data, platform::Gzip::Format::Zlib)),
            data);
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(withTail), data);
  EXPECT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(cut));
  // Raw deflate has no header by which the format could be recognised.
  EXPECT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(*platform::Gzip::compress(data, platform::Gzip::Format::Raw)));
  EXPECT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(platform::toBytes("<html></html>")));
  EXPECT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(Bytes{0x1f}));
  // A reply that inflates a thousandfold grows its buffer many times over.
  Bytes zeros(3'000'000, 0);
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(*platform::Gzip::compress(zeros)), zeros);
}

TEST(cxrLFCGzipUtillityTest, AReplyThatInflatesPastTheLimitGivesNothing) {
  Bytes zeros(1 << 20, 0);
  Bytes bomb = *platform::Gzip::compress(zeros);
  platform::LogCapture log;
  // The limit is inclusive: 1,048,575 refuses these 1,048,576 zeros, and the exact size below
  // accepts them.
  EXPECT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(bomb, zeros.size() - 1));
  EXPECT_TRUE(loggedBySdk(log, "the inflated reply passes"));
  EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(bomb, zeros.size()), zeros);
}

// The channel server's gzip of the text on a zlib stream set up for this call alone.
Bytes gzipOnFreshZlibStream(const std::string& text) {
  z_stream zs{};
  // 31 is the largest window, 15, plus 16 for a gzip wrapper; these settings must equal the
  // codec's or the bytes differ.
  EXPECT_EQ(deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // Sized after the init, since the bound depends on the stream's settings; it lets one Z_FINISH
  // call reach the end.
  Bytes out(deflateBound(&zs, text.size()));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// The codec keeps one zlib stream per thread: a body coded or read after a call that
// failed half-way is still exactly what a new stream gives.
TEST(cxrLFCGzipUtillityTest, ACallAfterAFailedOneSeesNothingOfIt) {
  Bytes cut = *platform::Gzip::compress(randomBytes(30000));
  cut.resize(cut.size() / 2);
  Bytes bomb = *platform::Gzip::compress(Bytes(1 << 20, 0));
  struct Case {
    const char* before;
    // Returns void because ASSERT_FALSE leaves the enclosing function with a plain return, here
    // just the lambda.
    std::function<void()> call;
  };
  const Case cases[] = {
      {"out of output buffer", [] { ASSERT_FALSE(cxrLFCGzipUtillity::gzipData(randomBytes(100))); }},
      {"a cut reply", [&] { ASSERT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(cut)); }},
      {"a reply past the limit", [&] { ASSERT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(bomb, 1000)); }},
      {"not gzip", [] { ASSERT_FALSE(cxrLFCGzipUtillity::uncompressZippedData(platform::toBytes("<html>"))); }},
  };
  std::string text = "x";
  // The numbers run from 100 to 160 (i = 9 gives 63 % 61 = 2, so 102) and repeat every 61 steps,
  // so the text compresses well.
  for (int i = 0; text.size() < 40000; ++i) text += std::to_string(100 + i * 7 % 61) + "_";
  text += "y";
  const Bytes expected = gzipOnFreshZlibStream(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    c.call();
    EXPECT_EQ(cxrLFCGzipUtillity::gzipData(text), expected);
    // Fails again so that the inflate below also follows directly on a failure, not on the
    // successful gzipData call.
    c.call();
    EXPECT_EQ(cxrLFCGzipUtillity::uncompressZippedData(expected, text.size()), platform::toBytes(text));
  }
}

}  // namespace
