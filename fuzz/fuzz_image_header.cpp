// Image headers from servers: any bytes read without a crash or a read past the end;
// a header that is read has a size, agrees with its signature, and keeps its answer
// whatever bytes follow it.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/foundation/ImageHeader.h"

using namespace platform;

CORV_FUZZ_TARGET(image_header) {
  auto header = readImageHeader(data, size);
  if (!header) return 0;
  if (header->pixelWidth == 0 || header->pixelHeight == 0) std::abort();
  std::uint8_t first = size > 0 ? data[0] : 0;
  ImageFormat bySignature = first == 0x89 ? ImageFormat::PNG : first == 'G' ? ImageFormat::GIF : ImageFormat::JPEG;
  if (header->format != bySignature) std::abort();
  Bytes longer(data, data + size);
  longer.insert(longer.end(), {0xFF, 0xD9, 0x00, 0x00});
  if (!(readImageHeader(longer) == *header)) std::abort();
  return 0;
}
