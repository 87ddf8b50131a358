// GWGZipUtil: gzip (best compression) of request bodies. Stateless; thread-safe.
#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace device {

class GWGZipUtil {
 public:
  // Nothing for empty input, input of 4 GiB or more, or a zlib failure (which is logged).
  static std::optional<platform::Bytes> compressGZip(const platform::Bytes& data);
};

}  // namespace device
