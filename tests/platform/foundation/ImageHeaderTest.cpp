/*
 * Checks readImageHeader on PNG, GIF and JPEG data assembled byte by byte. Small builders produce
 * the pieces: be32 and cat for raw bytes, png and gif for whole headers, segment and sof for JPEG
 * parts, and cut for truncated input. One table pairs each input with the header it must give or
 * with a refusal, and a single loop runs it, so a new case needs just a new row.
 */
#include "platform/foundation/ImageHeader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace platform;

namespace {

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Most significant byte first, as PNG stores its integers: 640 becomes 00 00 02 80.
Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

const Bytes kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Signature and IHDR (without its CRC, which a size reader does not need).
Bytes png(std::uint32_t w, std::uint32_t h, std::string chunk = "IHDR", std::uint32_t length = 13) {
  // 29 bytes in all: signature 0-7, length 8-11, type 12-15, width 16-19, height 20-23 and five
  // more IHDR bytes. A cut at 24 therefore keeps the whole size and loses what follows it.
  return cat({kPngSignature, be32(length), toBytes(chunk), be32(w), be32(h), {8, 2, 0, 0, 0}});
}

Bytes gif(std::uint16_t w, std::uint16_t h, std::string version = "GIF89a") {
  // GIF stores its sizes low byte first, so 300 becomes 2C 01. The result is 13 bytes long, and a
  // cut at 12 drops the last one.
  return cat({toBytes(version), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                 static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0x80, 0, 0}});
}

// A segment: marker, then a length that counts itself and the payload.
Bytes segment(std::uint8_t marker, Bytes payload) {
  // The two length bytes count, the marker's two do not: a payload of 65 gives 67, written 00 43.
  // A payload above 65533 would not fit the field.
  std::size_t length = payload.size() + 2;
  return cat({{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)}, payload});
}

Bytes sof(std::uint8_t marker, std::uint16_t w, std::uint16_t h) {
  // Height comes before width, the reverse of PNG and GIF. With one component the payload is 9
  // bytes and the stored length 11.
  return segment(marker, {8, static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h),
                          static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 1, 1, 0x11, 0});
}

const Bytes kSOI{0xFF, 0xD8};
// The explicit 14 is needed because the literal contains zero bytes; without it the string would
// end after JFIF.
const Bytes kApp0 = segment(0xE0, toBytes(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)));
const Bytes kQuantTable = segment(0xDB, Bytes(65, 1));

Bytes cut(Bytes b, std::size_t keep) {
  b.resize(keep);
  return b;
}

TEST(ImageHeader, ReadsEachFormatsSizeAndRefusesBadData) {
  const Bytes jpeg = cat({kSOI, kApp0, kQuantTable, sof(0xC0, 640, 480), segment(0xDA, Bytes(8, 0)), {0xFF, 0xD9}});
  struct Case {
    const char* name;
    Bytes data;
    std::optional<ImageHeader> expected;  // nullopt: refused
  };
  // The JPEG rows follow the walk from marker to marker. D0 and 01 carry no length, so reading one
  // after them would lose the place, and C4 lies among the frame markers without being one. In the
  // frame that is too short, the length 5 covers 8, 0, 6; the 0, 5 that would be the width lie
  // outside the segment. The frame cut at 10 ends between the two width bytes.
  const Case cases[] = {
      {"png", png(120, 90), ImageHeader{ImageFormat::PNG, 120, 90}},
      {"png at the format's largest size", png(0x7FFFFFFF, 1), ImageHeader{ImageFormat::PNG, 0x7FFFFFFF, 1}},
      {"png with what follows IHDR", cat({png(3, 4), be32(0), toBytes("IEND"), be32(0xAE426082)}),
       ImageHeader{ImageFormat::PNG, 3, 4}},
      {"gif89a", gif(300, 2), ImageHeader{ImageFormat::GIF, 300, 2}},
      {"gif87a", gif(1, 65535, "GIF87a"), ImageHeader{ImageFormat::GIF, 1, 65535}},
      {"jpeg baseline", jpeg, ImageHeader{ImageFormat::JPEG, 640, 480}},
      {"jpeg progressive", cat({kSOI, kQuantTable, sof(0xC2, 17, 33)}), ImageHeader{ImageFormat::JPEG, 17, 33}},
      {"jpeg fill bytes before a marker", cat({kSOI, {0xFF, 0xFF, 0xFF}, sof(0xC0, 5, 6)}),
       ImageHeader{ImageFormat::JPEG, 5, 6}},
      {"jpeg restart and reserved standalone markers skipped", cat({kSOI, {0xFF, 0xD0, 0xFF, 0x01}, sof(0xC1, 7, 8)}),
       ImageHeader{ImageFormat::JPEG, 7, 8}},
      {"jpeg Huffman table is not a frame", cat({kSOI, segment(0xC4, Bytes(20, 0)), sof(0xC0, 9, 10)}),
       ImageHeader{ImageFormat::JPEG, 9, 10}},

      {"empty", {}, std::nullopt},
      {"text", toBytes("<html>not found</html>"), std::nullopt},
      {"png signature only", kPngSignature, std::nullopt},
      {"png cut inside IHDR", cut(png(10, 10), 24), std::nullopt},
      {"png zero width", png(0, 10), std::nullopt},
      {"png zero height", png(10, 0), std::nullopt},
      {"png width past 2^31 - 1", png(0x80000000u, 10), std::nullopt},
      {"png first chunk not IHDR", png(10, 10, "IDAT"), std::nullopt},
      {"png IHDR with a lying length", png(10, 10, "IHDR", 0xFFFFFFFFu), std::nullopt},
      {"gif other version", gif(10, 10, "GIF90a"), std::nullopt},
      {"gif cut in its screen descriptor", cut(gif(10, 10), 12), std::nullopt},
      {"gif zero size", gif(0, 10), std::nullopt},
      {"jpeg start marker only", kSOI, std::nullopt},
      {"jpeg cut inside the frame header", cut(cat({kSOI, sof(0xC0, 5, 6)}), 10), std::nullopt},
      {"jpeg segment length past the end", cat({kSOI, {0xFF, 0xE0, 0xFF, 0xF0, 0, 0}, sof(0xC0, 5, 6)}),
       std::nullopt},
      {"jpeg segment length below 2", cat({kSOI, {0xFF, 0xE0, 0x00, 0x01}, sof(0xC0, 5, 6)}), std::nullopt},
      {"jpeg frame header too short", cat({kSOI, {0xFF, 0xC0, 0x00, 0x05, 8, 0, 6, 0, 5}}), std::nullopt},
      {"jpeg image data before a frame", cat({kSOI, segment(0xDA, Bytes(8, 0)), sof(0xC0, 5, 6)}), std::nullopt},
      {"jpeg end before a frame", cat({kSOI, {0xFF, 0xD9}, sof(0xC0, 5, 6)}), std::nullopt},
      {"jpeg bytes where a marker belongs", cat({kSOI, {0x12, 0x34}, sof(0xC0, 5, 6)}), std::nullopt},
      {"jpeg zero width", cat({kSOI, sof(0xC0, 0, 6)}), std::nullopt},
      {"jpeg height left to a later segment", cat({kSOI, sof(0xC0, 5, 0)}), std::nullopt},
  };
  for (const auto& c : cases) {
    auto header = readImageHeader(c.data);
    if (c.expected) {
      ASSERT_TRUE(header.ok()) << c.name << ": " << header.error();
      EXPECT_EQ(*header, *c.expected) << c.name;
      // Whatever follows a header never changes it.
      EXPECT_EQ(readImageHeader(cat({c.data, Bytes(64, 0xFF)})), *c.expected) << c.name;
    } else {
      ASSERT_FALSE(header.ok()) << c.name;
      EXPECT_EQ(header.error().domain, ErrorDomain::kFormat) << c.name;
    }
  }
  // A null pointer with a non-zero length must be answered with an error and not read.
  EXPECT_EQ(readImageHeader(nullptr, 10).error().code, static_cast<int>(ErrorCode::Unsupported));
}

}  // namespace
