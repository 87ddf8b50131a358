/*
 * Wraps the platform's Base64 encoder, with NSData2Base64() going through newBase64Encode().
 */
#include "device/ovdid/OVDIDTypeConvert.h"

#include "platform/foundation/Base64.h"

namespace device {

std::string OVDIDTypeConvert::newBase64Encode(const std::uint8_t* input, std::uint32_t length, bool separateLines,
                                              std::size_t* outLength) {
  platform::Base64EncodeOptions options;
  options.lineBreaks64 = separateLines;
  std::string text = platform::base64Encode(input, length, options);
  // Counts line breaks too: 49 bytes with separation give 68 characters plus one CR LF, so 70.
  if (outLength) *outLength = text.size();
  return text;
}

std::optional<std::string> OVDIDTypeConvert::NSData2Base64(platform::ByteView data) {
  // Lets callers tell no data from an encoded text.
  if (data.empty()) return std::nullopt;
  return newBase64Encode(data.data(), static_cast<std::uint32_t>(data.size()), true, nullptr);
}

}  // namespace device
