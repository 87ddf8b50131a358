/*
 * Makes images by bundle name, from one colour or as a gradient, and puts web icons into image
 * views. Both icon setters treat a URL the same way and differ only when other text comes without
 * a named placeholder: one leaves the view alone, the other clears it.
 */
#include "channel/core/ui/UIImageWCColor.h"

#include <string>

#include "channel/core/util/NSStringURLEncode.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"

namespace channel {

std::shared_ptr<platform::Image> UIImageWCColor::sdkImageNamed(std::string_view name) {
  return platform::Image::imageNamed(NSStringURLEncode::getImagePath(name));
}

std::shared_ptr<platform::Image> UIImageWCColor::imageWithColor(platform::Color color) {
  return std::make_shared<platform::Image>(platform::Size{1, 1}, 1, color);
}

std::shared_ptr<platform::Image> UIImageWCColor::gradientColorImageFromColors(
    const std::vector<platform::Color>& colors, int gradientType, platform::Size imgSize) {
  using platform::GradientDirection;
  // Starts as the answer for type 0 and for unknown types, which reach the default case.
  GradientDirection direction = GradientDirection::TopToBottom;
  switch (gradientType) {
    case 1:
      direction = GradientDirection::LeftToRight;
      break;
    case 2:
      direction = GradientDirection::TopLeftToBottomRight;
      break;
    case 3:
      direction = GradientDirection::TopRightToBottomLeft;
      break;
    default:
      break;
  }
  return platform::gradientImage(colors, imgSize, direction);
}

void UIImageWCColor::setGameIconWithUrlStr(platform::ImageView& imageView, std::string_view urlStr,
                                          std::string_view placeIcon) {
  // A name that finds no image also gives null, but still counts as named below, so the view is
  // then set to no image.
  auto placeholder = placeIcon.empty() ? nullptr : sdkImageNamed(placeIcon);
  if (NSStringURLEncode::isURL(urlStr)) {
    imageView.setImageWithURL(std::string(urlStr), placeholder);
  } else if (!placeIcon.empty()) {
    imageView.setImage(placeholder);
  }
}

void UIImageWCColor::setCellIconWithUrlStr(platform::ImageView& imageView, std::string_view urlStr,
                                          std::string_view placeIcon) {
  // A reused cell's view may still hold the previous row's picture, so the other case can't go
  // through the game icon setter, which may leave it there.
  if (NSStringURLEncode::isURL(urlStr)) return setGameIconWithUrlStr(imageView, urlStr, placeIcon);
  // Setting an image, even none, drops the load still running for the row before.
  imageView.setImage(placeIcon.empty() ? nullptr : sdkImageNamed(placeIcon));
}

}  // namespace channel
