// UIImageWCColor: the channel SDK's images: by name from its resource bundle, one
// colour, a gradient, and web icons with a placeholder from the bundle. Main thread
// only where an image view is involved; the rest is thread-safe.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

namespace channel {

class UIImageWCColor {
 public:
  // The image of that name in the SDK bundle ("WCSDK.bundle"), or in the main bundle
  // when the SDK bundle is missing; null when neither holds it.
  static std::shared_ptr<platform::Image> sdkImageNamed(std::string_view name);
  // A 1 × 1 image of the colour.
  static std::shared_ptr<platform::Image> imageWithColor(platform::Color color);
  // The colours evenly along: 0 top to bottom, 1 left to right, 2 top left to bottom
  // right, 3 top right to bottom left; any other type as 0.
  static std::shared_ptr<platform::Image> gradientColorImageFromColors(const std::vector<platform::Color>& colors,
                                                                       int gradientType, platform::Size imgSize);
  // An URL loads into the view over the bundle placeholder (if named); any other text
  // shows the placeholder, or leaves the view as it is when none is named.
  static void setGameIconWithUrlStr(platform::ImageView& imageView, std::string_view urlStr,
                                    std::string_view placeIcon);
  // The same for a view that a reused cell shows row after row: any other text shows
  // the placeholder, or no image when none is named, and drops a load an earlier row
  // started, so no other row's picture ever shows in it.
  static void setCellIconWithUrlStr(platform::ImageView& imageView, std::string_view urlStr,
                                    std::string_view placeIcon);
};

}  // namespace channel
