// UIBarButtonItemExtension: bar button items made of a plain button with a background
// image of the main bundle. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/Geometry.h"

namespace platform {
class BarButtonItem;
}

namespace channel {

class UIBarButtonItemExtension {
 public:
  // The button is `size` big, or as big as its image when the width is 0; a tap runs `action`.
  static std::shared_ptr<platform::BarButtonItem> itemWithTarget(std::function<void()> action, std::string_view image,
                                                                 std::string_view highImage, platform::Size size);
};

}  // namespace channel
