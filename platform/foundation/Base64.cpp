/*
 * Turns bytes into Base64 text and back, in a standard and a web-safe alphabet that differ only in
 * their last two characters. Encoding sizes the result first, fills it three bytes at a time, then
 * optionally copies it into 64-character lines. Both public decoders share one routine and differ
 * only in whether spaces, tabs and line breaks are skipped or refused. Malformed text yields
 * nullopt, while empty text is valid and yields no bytes.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace platform {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kWebSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps each of the 256 byte values to its 6-bit value, or to -1 outside the alphabet, so a lookup
// by unsigned char needs no range check.
std::array<std::int8_t, 256> reverseTable(const char* alphabet) {
  std::array<std::int8_t, 256> t{};
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}

const std::array<std::int8_t, 256> kStandardReverse = reverseTable(kStandard);
const std::array<std::int8_t, 256> kWebSafeReverse = reverseTable(kWebSafe);

}  // namespace

std::string base64Encode(const std::uint8_t* data, std::size_t size, Base64EncodeOptions options) {
  const char* alphabet = options.variant == Base64Variant::WebSafe ? kWebSafe : kStandard;
  std::size_t rest = size % 3;
  // Unpadded, one leftover byte takes 2 characters and two take 3. Five bytes thus give 4 + 4 = 8
  // characters padded, or 4 + 3 = 7 unpadded. The writes below must add up to exactly this.
  std::size_t tail = rest == 0 ? 0 : options.padded ? 4 : rest + 1;
  // Written through a pointer into a string of the final size: appending character by
  // character costs twice as much on the large bodies the codecs carry.
  std::string out(size / 3 * 4 + tail, '\0');
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    *o++ = alphabet[(n >> 18) & 63];
    *o++ = alphabet[(n >> 12) & 63];
    *o++ = alphabet[(n >> 6) & 63];
    *o++ = alphabet[n & 63];
  }
  if (rest) {
    std::uint32_t n = data[i] << 16;
    if (rest == 2) n |= data[i + 1] << 8;
    *o++ = alphabet[(n >> 18) & 63];
    *o++ = alphabet[(n >> 12) & 63];
    if (rest == 2) *o++ = alphabet[(n >> 6) & 63];
    if (options.padded) {
      if (rest == 1) *o++ = '=';
      *o++ = '=';
    }
  }
  if (!options.lineBreaks64 || out.size() <= 64) return out;
  // CR LF between 64-character lines, none after the last.
  std::string lines;
  // Two characters of break per 64 of text is a 32nd more, so the appends never reallocate.
  lines.reserve(out.size() + out.size() / 32);
  for (std::size_t at = 0; at < out.size(); at += 64) {
    if (at) lines += "\r\n";
    lines.append(out, at, 64);
  }
  return lines;
}

namespace {

std::optional<Bytes> decode(std::string_view text, Base64Variant variant, bool skipBlanks) {
  const auto& table = variant == Base64Variant::WebSafe ? kWebSafeReverse : kStandardReverse;
  auto value = [&](std::size_t i) -> std::int32_t { return table[static_cast<unsigned char>(text[i])]; };
  // An upper bound, trimmed at the end: 7 characters reserve 6 bytes and decode to at most 5.
  Bytes out(text.size() / 4 * 3 + 3);
  std::uint8_t* o = out.data();
  // Whole groups of four alphabet characters, the bulk of any text, in one step each;
  // line breaks, padding and anything else go to the careful loop below.
  std::size_t pos = 0;
  for (; pos + 4 <= text.size(); pos += 4) {
    std::int32_t a = value(pos), b = value(pos + 1), c = value(pos + 2), d = value(pos + 3);
    // A -1 from any of the four keeps the sign bit set through the OR, so one test covers them
    // all.
    if ((a | b | c | d) < 0) break;
    std::uint32_t n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    *o++ = static_cast<std::uint8_t>(n >> 16);
    *o++ = static_cast<std::uint8_t>(n >> 8);
    *o++ = static_cast<std::uint8_t>(n);
  }
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t symbols = pos;
  std::size_t padding = 0;
  for (char ch : text.substr(pos)) {
    if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '\t') {
      if (skipBlanks) continue;
      return std::nullopt;
    }
    if (ch == '=') {
      ++padding;
      continue;
    }
    if (padding) return std::nullopt;  // data after padding
    std::int8_t v = table[static_cast<unsigned char>(ch)];
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    ++symbols;
    // Bits already written stay in acc but are masked off or shifted out; only the low `bits` are
    // still owed.
    if (bits >= 8) {
      bits -= 8;
      *o++ = static_cast<std::uint8_t>((acc >> bits) & 0xFF);
    }
  }
  // A lone last symbol carries 6 bits, too few for a byte.
  if (symbols % 4 == 1) return std::nullopt;
  // Padding may be left out, but if present it must complete the group: two symbols need "==",
  // three need "=".
  if (padding && (padding > 2 || (symbols + padding) % 4 != 0)) return std::nullopt;
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace

std::optional<Bytes> base64Decode(std::string_view text, Base64Variant variant) {
  return decode(text, variant, true);
}

std::optional<Bytes> base64DecodeStrict(std::string_view text, Base64Variant variant) {
  return decode(text, variant, false);
}

}  // namespace platform
