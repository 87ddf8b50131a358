// ImageHeader: the format and pixel size of PNG, JPEG and GIF data, read from the
// header alone (nothing is decoded, since nothing is drawn). The bytes come from
// servers, so any input is safe: a truncated header, a segment length that points
// past the end or a zero size is refused with a kFormat error, never read past.
// Only the header is read: bytes after it never change the answer. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace platform {

enum class ImageFormat { PNG, JPEG, GIF };

struct ImageHeader {
  ImageFormat format = ImageFormat::PNG;
  std::uint32_t pixelWidth = 0;   // never 0 in a header that was read
  std::uint32_t pixelHeight = 0;  // never 0 in a header that was read

  bool operator==(const ImageHeader&) const = default;
};

// Malformed for a cut or inconsistent header, Unsupported for data in none of the
// three formats (and for a JPEG whose height only a later segment gives).
Result<ImageHeader> readImageHeader(const std::uint8_t* data, std::size_t size);
inline Result<ImageHeader> readImageHeader(const Bytes& data) { return readImageHeader(data.data(), data.size()); }

}  // namespace platform
