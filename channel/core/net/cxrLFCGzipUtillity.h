// cxrLFCGzipUtillity: the gzip step of the channel server's body codec, with the client's
// exact stream parameters, on the platform's gzip (platform::Gzip). Compression writes
// into one output buffer of length × 1.01 + 21 bytes that is never grown, so input that
// does not shrink enough fails (and is logged) instead of producing a cut stream.
// Decompression detects a gzip or zlib header and stops at an output limit, so a small
// hostile reply cannot exhaust memory. Failures are logged and give nothing; nothing
// throws. Thread-safe, as platform::Gzip is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace channel {

class cxrLFCGzipUtillity {
 public:
  // Far beyond any reply of the channel server, far below what a phone can hold.
  static constexpr std::size_t kInflateLimit = std::size_t{64} << 20;

  // The gzip stream (window bits 31, default level, memory level 8), or nothing for
  // empty input or when zlib fails.
  static std::optional<platform::Bytes> gzipData(platform::ByteView data);
  // Inflated bytes (window bits 47); empty input comes back empty. Nothing for a damaged,
  // cut or over-long stream.
  static std::optional<platform::Bytes> uncompressZippedData(platform::ByteView data,
                                                             std::size_t limit = kInflateLimit);

  // The words logged for a zlib code, at start-up of the stream or while compressing.
  static std::string errorText(int zlibCode, bool duringCompression);
};

}  // namespace channel
