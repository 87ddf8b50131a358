/*
 * Compresses a byte buffer to gzip at level 9, returning nothing instead of raising on failure.
 */
#include "device/rpc/GWGZipUtil.h"

#include <cstdint>

#include "platform/foundation/Log.h"
#include "platform/security/Gzip.h"

namespace device {

std::optional<platform::Bytes> GWGZipUtil::compressGZip(const platform::Bytes& data) {
  // zlib counts input in 32-bit units.
  if (data.empty() || data.size() >= (std::uint64_t{1} << 32)) return std::nullopt;
  // The size is now between 1 and 4294967295, which fits an unsigned 32-bit count.
  auto packed = platform::Gzip::compress(data, platform::Gzip::Format::Gzip, 9);
  if (!packed) {
    platform::log("GWRpc", "+[GWGZipUtil compressGZip:]: deflate() failed with error " + packed.error().description);
    return std::nullopt;
  }
  return std::move(packed).value();
}

}  // namespace device
