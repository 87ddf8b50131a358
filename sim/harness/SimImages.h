// Tiny images for the simulated servers to hand out: whole, valid PNG, JPEG and GIF
// files of any size, made in code (a PNG of stored, uncompressed pixels, a grey
// baseline JPEG, a two-colour GIF), so no fixture file has to ship. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/ImageHeader.h"

namespace sim {

std::string makeImage(platform::ImageFormat format, std::uint16_t width, std::uint16_t height);
// "image/png", "image/jpeg", "image/gif".
const char* imageContentType(platform::ImageFormat format);

}  // namespace sim
