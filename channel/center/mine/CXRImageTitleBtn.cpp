/*
 * Puts a button's image above its title by measuring both once and shifting them with negative
 * insets; make lays the button out before waking it, because the image size is read from the image
 * view's frame.
 */
#include "channel/center/mine/CXRImageTitleBtn.h"

#include <limits>

namespace channel {

std::shared_ptr<CXRImageTitleBtn> CXRImageTitleBtn::make(platform::Rect frame, const std::string& title,
                                                         std::shared_ptr<platform::Image> image) {
  auto button = std::make_shared<CXRImageTitleBtn>(frame);
  button->setTitle(title, platform::ControlState::Normal);
  button->setImage(std::move(image), platform::ControlState::Normal);
  button->layoutSubviews();
  button->awakeFromNib();
  return button;
}

void CXRImageTitleBtn::awakeFromNib() {
  platform::Button::awakeFromNib();
  const platform::Size image = imageView()->frame().size;
  constexpr double kUnbounded = std::numeric_limits<double>::max();
  const platform::Size title = titleLabel()->sizeThatFits({kUnbounded, kUnbounded});
  // An image of 30 by 30 and a title of 40 by 14 give title insets of 0, -30, -35, 0 and image
  // insets of -19, 0, 0, -40.
  setTitleEdgeInsets({0, -image.width, -(image.height + kGap), 0});
  setImageEdgeInsets({-(title.height + kGap), 0, 0, -title.width});
}

}  // namespace channel
