// ASSSecurityGTMBase64: the security module's Base64 entry points, standard ("+", "/")
// and web-safe ("-", "_"), over the platform codec. Decoding answers nothing for
// malformed text. Stateless; thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace device {

class ASSSecurityGTMBase64 {
 public:
  static std::string encodeData(const platform::Bytes& data);
  static std::optional<platform::Bytes> decodeString(std::string_view text);
  static std::string webSafeEncodeData(const platform::Bytes& data, bool padded);
  static std::optional<platform::Bytes> webSafeDecodeString(std::string_view text);
};

}  // namespace device
