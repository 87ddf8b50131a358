// OVDIDHelper: packs an identifier record for storage and unpacks it: the record
// behind a 4-byte hash of the hardware model, AES-encrypted into 32 bytes. A value
// damaged, cut or copied from another kind of device unpacks to nothing. Holds only
// its key text: safe to share across threads.
#pragma once

#include <optional>
#include <string>

#include "platform/security/ByteView.h"

namespace device {

class OVDIDHelper {
 public:
  static constexpr std::size_t kPackedSize = 32;

  OVDIDHelper();

  // Nothing when encryption fails.
  std::optional<platform::Bytes> pack(platform::ByteView record) const;
  // The 18-byte record, or nothing (cipher error, wrong length, other model).
  std::optional<platform::Bytes> dePack(platform::ByteView packed) const;

  const std::string mAESKey;  // the key text, made once
};

}  // namespace device
