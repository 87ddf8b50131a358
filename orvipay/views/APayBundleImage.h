// APayBundleImage: images of the payment SDK's resource bundle ("VuvazuZOD.bundle"
// in the main bundle). Thread-safe.
#pragma once

#include <memory>
#include <string_view>

namespace platform {
class Image;
}  // namespace platform

namespace orvipay {

class APayBundleImage {
 public:
  static constexpr std::string_view kBundleName = "VuvazuZOD.bundle";
  // The image "VuvazuZOD.bundle/<name>"; null when the bundle has none.
  static std::shared_ptr<platform::Image> apex_imageFromBundleWithName(std::string_view name);
};

}  // namespace orvipay
