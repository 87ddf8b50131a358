/*
 * Builds a button with normal and highlighted background images, sizes it and wraps it in a bar
 * item.
 */
#include "channel/core/ui/UIBarButtonItemExtension.h"

#include "platform/dispatch/MainThread.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace channel {

std::shared_ptr<platform::BarButtonItem> UIBarButtonItemExtension::itemWithTarget(std::function<void()> action,
                                                                                  std::string_view image,
                                                                                  std::string_view highImage,
                                                                                  platform::Size size) {
  CORV_ASSERT_MAIN_THREAD();
  auto button = std::make_shared<platform::Button>();
  auto normal = platform::Image::imageNamed(image);
  button->setBackgroundImage(normal, platform::ControlState::Normal);
  button->setBackgroundImage(platform::Image::imageNamed(highImage), platform::ControlState::Highlighted);
  // With no action the button gets no handler, because calling an empty std::function throws.
  if (action)
    button->addTarget([action = std::move(action)](platform::Control&) { action(); },
                      platform::ControlEvent::TouchUpInside);
  // Only the width decides: {0, 40} takes the whole image size and drops the 40, while a missing
  // image leaves the given size, zero width included.
  const platform::Size buttonSize = size.width == 0 && normal ? normal->size() : size;
  button->setFrame(platform::Rect{0, 0, buttonSize.width, buttonSize.height});
  return std::make_shared<platform::BarButtonItem>(button);
}

}  // namespace channel
