/*
 * Hashes a text or a byte buffer through the platform's crypto, turning empty input away first so
 * that it never yields the MD5 of zero bytes.
 */
#include "device/rpc/GWMD5Util.h"

#include "platform/security/crypto.h"

namespace device {

std::optional<std::string> GWMD5Util::MD5StringFromString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return platform::Crypto::md5Hex(text);
}

std::optional<std::string> GWMD5Util::MD5StringFromData(const platform::Bytes& data) {
  if (data.empty()) return std::nullopt;
  return platform::Crypto::md5Hex(data);
}

}  // namespace device
