/*
 * Looks up an image by its path inside the SDK's bundle, answering null for an empty name without
 * a lookup.
 */
#include "orvipay/views/APayBundleImage.h"

#include <string>

#include "platform/ui/Image.h"

namespace orvipay {

std::shared_ptr<platform::Image> APayBundleImage::apex_imageFromBundleWithName(std::string_view name) {
  if (name.empty()) return nullptr;
  return platform::Image::imageNamed(std::string(kBundleName) + "/" + std::string(name));
}

}  // namespace orvipay
