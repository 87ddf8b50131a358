/*
 * Builds whole image files in memory from nothing but a format, a width and a height. makeImage()
 * picks one encoder, which appends header, pixel data and trailer to a single string through the
 * small put and chunk helpers. Byte order is the main thing to keep straight: PNG and JPEG fields
 * are big-endian, GIF fields and the lengths of stored deflate blocks little-endian. The pixels
 * are the same everywhere in an image, so only the size changes the output.
 */
#include "sim/harness/SimImages.h"

#include <algorithm>
#include <array>

namespace sim {

namespace {

// The casts keep the low 16 bits and drop the rest, which put32be() relies on when it passes the
// whole value for its second half.
void put16be(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void put32be(std::string& out, std::uint32_t v) {
  put16be(out, v >> 16);
  put16be(out, v);
}

void put16le(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v);
  out += static_cast<char>(v >> 8);
}

// The PNG checksum, one table step per byte. The register starts as all ones and is inverted at
// the end, as PNG requires; the table is built on the first call.
std::uint32_t crc32(const std::string& bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced at every byte, so each fits its 16-bit half. The single byte 0x20 gives a
// = 33 and b = 33, so 0x00210021. The loop variable is unsigned because a signed char would
// subtract for bytes above 0x7F.
std::uint32_t adler32(const std::string& bytes) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// The length counts the data alone, while the CRC covers the four type letters as well.
void pngChunk(std::string& out, const char* type, const std::string& data) {
  put32be(out, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  out += typed;
  put32be(out, crc32(typed));
}

std::string png(std::uint16_t w, std::uint16_t h) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < w; ++x) raw += "\x20\x80\xE0";
  }
  // A zlib stream of stored deflate blocks (at most 65535 bytes each).
  std::string z = "\x78\x01";
  // A 200 x 200 image has 200 * 601 = 120200 raw bytes, so blocks of 65535 and 54665. The end test
  // comes after the append, so even empty data gets the final block a deflate stream must have.
  for (std::size_t at = 0;;) {
    std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    bool last = at + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    put16le(z, static_cast<std::uint32_t>(n));
    // Deflate wants each stored length followed by its ones' complement.
    put16le(z, static_cast<std::uint32_t>(~n & 0xFFFF));
    z.append(raw, at, n);
    at += n;
    if (last) break;
  }
  // Taken over the raw bytes, not the blocks, and big-endian unlike the block lengths.
  put32be(z, adler32(raw));

  std::string ihdr;
  put32be(ihdr, w);
  put32be(ihdr, h);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string out("\x89PNG\r\n\x1A\n", 8);
  pngChunk(out, "IHDR", ihdr);
  pngChunk(out, "IDAT", z);
  pngChunk(out, "IEND", "");
  return out;
}

// The stored length includes its own two bytes but not the marker.
void jpegSegment(std::string& out, std::uint8_t marker, const std::string& payload) {
  out += '\xFF';
  out += static_cast<char>(marker);
  put16be(out, static_cast<std::uint32_t>(payload.size() + 2));
  out += payload;
}

// One grey component. Each Huffman table holds a single one-bit code, so every 8 x 8
// block is two bits: DC difference 0 and end of block.
std::string jpeg(std::uint16_t w, std::uint16_t h) {
  std::string out("\xFF\xD8", 2);
  jpegSegment(out, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
  std::string frame("\x08", 1);
  // JPEG puts the height before the width.
  put16be(frame, h);
  put16be(frame, w);
  frame += std::string("\x01\x01\x11\x00", 4);
  jpegSegment(out, 0xC0, frame);
  std::string oneCode(16, '\0');
  oneCode[0] = 1;
  jpegSegment(out, 0xC4, std::string(1, '\x00') + oneCode + std::string(1, '\x00'));
  jpegSegment(out, 0xC4, std::string(1, '\x10') + oneCode + std::string(1, '\x00'));
  jpegSegment(out, 0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
  // Partial blocks count as whole ones: 20 x 10 pixels make 3 * 2 blocks, 12 bits, so one zero
  // byte and then 0x0F, four code bits and four ones.
  std::size_t bits = 2 * ((w + 7) / 8) * ((h + 7) / 8);
  out.append(bits / 8, '\0');
  if (bits % 8) out += static_cast<char>((1u << (8 - bits % 8)) - 1);  // padded with ones
  out += "\xFF\xD9";
  return out;
}

// LZW with the minimum code size 2: a clear code before every pixel keeps every code
// three bits wide.
std::string gif(std::uint16_t w, std::uint16_t h) {
  std::string out = "GIF89a";
  put16le(out, w);
  put16le(out, h);
  out += std::string("\x80\x00\x00", 3);       // a global table of two colours
  out += std::string("\x20\x80\xE0\xFF\xFF\xFF", 6);
  out += ',';
  put16le(out, 0);
  put16le(out, 0);
  put16le(out, w);
  put16le(out, h);
  out += '\0';
  std::string data;
  std::uint32_t acc = 0;
  int held = 0;
  // Codes fill each byte from its lowest bit. A 1 x 1 image sends 4, 0, 5 (clear, pixel, end),
  // which pack into 0x44 0x01.
  auto code = [&](std::uint32_t c) {
    acc |= c << held;
    held += 3;
    while (held >= 8) {
      data += static_cast<char>(acc & 0xFF);
      acc >>= 8;
      held -= 8;
    }
  };
  // The product is taken unsigned, since 65535 * 65535 overflows an int.
  for (std::uint32_t i = 0; i < std::uint32_t(w) * h; ++i) {
    code(4);
    code(0);
  }
  code(5);
  if (held) data += static_cast<char>(acc & 0xFF);
  out += '\x02';
  // GIF data travels in sub-blocks of at most 255 bytes, each after its length; the zero written
  // below ends them.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out += static_cast<char>(n);
    out.append(data, at, n);
  }
  out += std::string("\x00\x3B", 2);
  return out;
}

}  // namespace

std::string makeImage(platform::ImageFormat format, std::uint16_t width, std::uint16_t height) {
  switch (format) {
    case platform::ImageFormat::PNG: return png(width, height);
    case platform::ImageFormat::JPEG: return jpeg(width, height);
    case platform::ImageFormat::GIF: return gif(width, height);
  }
  // Reached only by a value outside the enumerators above.
  return {};
}

const char* imageContentType(platform::ImageFormat format) {
  switch (format) {
    case platform::ImageFormat::PNG: return "image/png";
    case platform::ImageFormat::JPEG: return "image/jpeg";
    case platform::ImageFormat::GIF: return "image/gif";
  }
  return "application/octet-stream";
}

}  // namespace sim
