// Gzip: deflate and inflate on zlib in the stream formats the client meets: gzip
// (window bits 31), zlib (15), raw deflate (-15), and, for inflating, automatic
// detection of a gzip or zlib header (47). Inflating stops at a size limit, so a small
// hostile input cannot exhaust memory, and malformed or truncated input is a failed
// result with zlib's reason. Stateless and thread-safe.
#pragma once

#include <cstddef>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "platform/security/ByteView.h"

namespace platform {

class Gzip {
 public:
  // The values are zlib's window-bits arguments.
  enum class Format { Gzip = 31, Zlib = 15, Raw = -15, AutoDetect = 47 };

  static constexpr int kDefaultLevel = -1;                            // zlib's default (6)
  static constexpr std::size_t kDefaultLimit = std::size_t{64} << 20;  // inflated bytes

  // Deflate method, memory level 8, default strategy; AutoDetect compresses as gzip.
  // An empty input gives a valid stream holding nothing.
  static Result<Bytes> compress(ByteView data, Format format = Format::Gzip, int level = kDefaultLevel);

  // Inflates one stream; bytes after its end are ignored. Empty input, truncation,
  // a damaged stream or a result longer than maxOutput give a failure.
  static Result<Bytes> inflate(ByteView data, Format format = Format::AutoDetect,
                               std::size_t maxOutput = kDefaultLimit);
};

}  // namespace platform
