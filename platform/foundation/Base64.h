// Base64 in the variants the client uses: the standard alphabet with padding, the
// web-safe alphabet ("-" and "_"), and the standard alphabet broken into 64-character
// lines ending in CR LF. Decoding is strict about the alphabet and returns nullopt on
// malformed input; the lenient decoder skips line breaks and blanks, the strict one
// refuses them. Both accept input with or without "=" padding. Stateless; thread-safe.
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

// Every character must be of the alphabet or closing padding: CR, LF, space and tab fail
// the decode, as the channel server's replies are read, so a reply that picked up a line
// break on its way is refused rather than read as other bytes.
std::optional<Bytes> base64DecodeStrict(std::string_view text, Base64Variant variant = Base64Variant::Standard);

}  // namespace platform
