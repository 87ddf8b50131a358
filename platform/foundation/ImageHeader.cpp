#include "platform/foundation/ImageHeader.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

std::uint32_t bigEndian(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int k = 0; k < n; ++k) v = (v << 8) | p[k];
  return v;
}

Result<ImageHeader> readPNG(const std::uint8_t* d, std::size_t size) {
  // Signature, then the IHDR chunk, which must come first: length 13, type, width,
  // height and five bytes of depth and layout. Data cut inside IHDR is a cut file.
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13;
  if (size < kHeaderEnd) return malformedError("PNG header is cut short");
  if (bigEndian(d + 8, 4) != 13 || !std::equal(d + 12, d + 16, "IHDR"))
    return malformedError("PNG does not start with IHDR");
  std::uint32_t w = bigEndian(d + 16, 4), h = bigEndian(d + 20, 4);
  // The format caps both at 2^31 - 1.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return malformedError("PNG size out of range");
  return ImageHeader{ImageFormat::PNG, w, h};
}

Result<ImageHeader> readGIF(const std::uint8_t* d, std::size_t size) {
  // Signature and version (6 bytes), then the logical screen descriptor (7 bytes).
  if (size < 13) return malformedError("GIF header is cut short");
  std::uint32_t w = d[6] | (d[7] << 8), h = d[8] | (d[9] << 8);
  if (w == 0 || h == 0) return malformedError("GIF size is zero");
  return ImageHeader{ImageFormat::GIF, w, h};
}

// Start-of-frame markers carry the size; C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic conditioning) share the range but are not frames.
bool isStartOfFrame(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

Result<ImageHeader> readJPEG(const std::uint8_t* d, std::size_t size) {
  std::size_t i = 2;  // past SOI
  for (;;) {
    if (i >= size) return malformedError("JPEG ends before its frame header");
    if (d[i] != 0xFF) return malformedError("JPEG segment does not start with a marker");
    while (i < size && d[i] == 0xFF) ++i;  // a marker may be preceded by any number of fill bytes
    if (i >= size) return malformedError("JPEG ends before its frame header");
    std::uint8_t marker = d[i++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // standalone, no length
    if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
      return malformedError("JPEG has no frame header before its image data");
    if (size - i < 2) return malformedError("JPEG segment length is cut short");
    std::size_t length = bigEndian(d + i, 2);  // counts itself, not the marker
    if (length < 2) return malformedError("JPEG segment length is too small");
    if (isStartOfFrame(marker)) {
      // Length, sample precision, height, width.
      if (length < 8) return malformedError("JPEG frame header is too short");
      if (size - i < 7) return malformedError("JPEG frame header is cut short");
      std::uint32_t h = bigEndian(d + i + 3, 2), w = bigEndian(d + i + 5, 2);
      if (w == 0) return malformedError("JPEG width is zero");
      if (h == 0) return formatError(ErrorCode::Unsupported, "JPEG height is given only after the image data");
      return ImageHeader{ImageFormat::JPEG, w, h};
    }
    if (length > size - i) return malformedError("JPEG segment runs past the end");
    i += length;
  }
}

}  // namespace

Result<ImageHeader> readImageHeader(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPNG[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (data == nullptr) size = 0;
  if (size >= sizeof kPNG && std::equal(std::begin(kPNG), std::end(kPNG), data)) return readPNG(data, size);
  if (size >= 6 && (std::equal(data, data + 6, "GIF87a") || std::equal(data, data + 6, "GIF89a")))
    return readGIF(data, size);
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return readJPEG(data, size);
  return formatError(ErrorCode::Unsupported, "not a PNG, JPEG or GIF image");
}

}  // namespace platform
