// Base64 in the variants the client uses: the standard alphabet with padding, the
// web-safe alphabet ("-" and "_"), and the standard alphabet broken into 64-character
// lines ending in CR LF. Decoding is strict about the alphabet and returns nullopt on
// malformed input; line breaks and, where asked, missing padding are tolerated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

enum class Base64Variant { Standard, WebSafe };

struct Base64EncodeOptions {
  Base64Variant variant = Base64Variant::Standard;
  bool padded = true;
  bool lineBreaks64 = false;  // CR LF after every 64 characters
};

std::string base64Encode(const std::uint8_t* data, std::size_t size, Base64EncodeOptions options = {});
inline std::string base64Encode(const Bytes& data, Base64EncodeOptions options = {}) {
  return base64Encode(data.data(), data.size(), options);
}
inline std::string base64Encode(std::string_view data, Base64EncodeOptions options = {}) {
  return base64Encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), options);
}

// Ignores CR, LF, space and tab; accepts input with or without "=" padding.
std::optional<Bytes> base64Decode(std::string_view text, Base64Variant variant = Base64Variant::Standard);

}  // namespace platform
