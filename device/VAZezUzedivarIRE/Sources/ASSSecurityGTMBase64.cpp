/*
 * Maps each entry point to one call of the platform codec, choosing the alphabet and, for web-safe
 * encoding, the padding.
 */
#include "device/VAZezUzedivarIRE/Sources/ASSSecurityGTMBase64.h"

#include "platform/foundation/Base64.h"

namespace device {

using platform::Base64Variant;

std::string ASSSecurityGTMBase64::encodeData(const platform::Bytes& data) { return platform::base64Encode(data); }

std::optional<platform::Bytes> ASSSecurityGTMBase64::decodeString(std::string_view text) {
  return platform::base64Decode(text, Base64Variant::Standard);
}

// The padding choice exists only when encoding; webSafeDecodeString names just the alphabet and
// leaves the handling of padding to the codec.
std::string ASSSecurityGTMBase64::webSafeEncodeData(const platform::Bytes& data, bool padded) {
  return platform::base64Encode(data, {Base64Variant::WebSafe, padded});
}

std::optional<platform::Bytes> ASSSecurityGTMBase64::webSafeDecodeString(std::string_view text) {
  return platform::base64Decode(text, Base64Variant::WebSafe);
}

}  // namespace device
