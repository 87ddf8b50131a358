#include "platform/foundation/Base64.h"

#include <array>

namespace platform {

namespace {

constexpr char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kWebSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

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
  std::string out;
  std::size_t encodedSize = (size + 2) / 3 * 4;
  out.reserve(encodedSize + (options.lineBreaks64 ? encodedSize / 32 : 0));
  std::size_t lineLength = 0;
  auto put = [&](char c) {
    if (options.lineBreaks64 && lineLength == 64) {
      out += "\r\n";
      lineLength = 0;
    }
    out += c;
    ++lineLength;
  };
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    put(alphabet[(n >> 18) & 63]);
    put(alphabet[(n >> 12) & 63]);
    put(alphabet[(n >> 6) & 63]);
    put(alphabet[n & 63]);
  }
  std::size_t rest = size - i;
  if (rest) {
    std::uint32_t n = data[i] << 16;
    if (rest == 2) n |= data[i + 1] << 8;
    put(alphabet[(n >> 18) & 63]);
    put(alphabet[(n >> 12) & 63]);
    if (rest == 2) put(alphabet[(n >> 6) & 63]);
    if (options.padded) {
      if (rest == 1) put('=');
      put('=');
    }
  }
  return out;
}

std::optional<Bytes> base64Decode(std::string_view text, Base64Variant variant) {
  const auto& table = variant == Base64Variant::WebSafe ? kWebSafeReverse : kStandardReverse;
  Bytes out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t symbols = 0;
  std::size_t padding = 0;
  for (char ch : text) {
    if (ch == '\r' || ch == '\n' || ch == ' ' || ch == '\t') continue;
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
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  if (symbols % 4 == 1) return std::nullopt;
  if (padding && (padding > 2 || (symbols + padding) % 4 != 0)) return std::nullopt;
  return out;
}

}  // namespace platform
