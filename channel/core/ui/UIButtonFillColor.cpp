/*
 * Paints button states with one-colour images and arranges a button's image and title by shifting
 * both with edge insets computed from their measured sizes.
 */
#include "channel/core/ui/UIButtonFillColor.h"

#include "channel/core/ui/UIImageWCColor.h"
#include "platform/dispatch/MainThread.h"
#include "platform/ui/Button.h"

namespace channel {

std::shared_ptr<platform::Image> UIButtonFillColor::imageWithColor(platform::Color color) {
  return UIImageWCColor::imageWithColor(color);
}

void UIButtonFillColor::setBackgroundColor(platform::Button& button, platform::Color color, unsigned state) {
  CORV_ASSERT_MAIN_THREAD();
  button.setBackgroundImage(imageWithColor(color), state);
}

void UIButtonFillColor::layoutButtonWithEdgeInsetsStyle(platform::Button& button, int style, double space) {
  CORV_ASSERT_MAIN_THREAD();
  // The image frame read next is only current after a layout pass.
  button.layoutIfNeeded();
  const platform::Size image = button.imageView()->frame().size;
  const platform::Size label = button.titleLabel()->sizeThatFits(platform::Size{});
  const double half = space / 2;
  platform::EdgeInsets imageInsets, titleInsets;
  switch (style) {
    case Top:
      imageInsets = {-label.height - half, 0, 0, -label.width};
      titleInsets = {0, -image.width, -image.height - half, 0};
      break;
    case Left:
      imageInsets = {0, -half, 0, half};
      titleInsets = {0, half, 0, -half};
      break;
    case Bottom:
      imageInsets = {0, 0, -label.height - half, -label.width};
      titleInsets = {-image.height - half, -image.width, 0, 0};
      break;
    // Opposite left and right insets move a piece without resizing it. With a 20 wide image at 0,
    // a 40 wide label at 20 and a space of 10, the image moves right by 45 to 45 and the title
    // left by 25 to -5; the title then ends at 35, 10 before the image.
    case Right:
      imageInsets = {0, label.width + half, 0, -label.width - half};
      titleInsets = {0, -image.width - half, 0, image.width + half};
      break;
    default:
      // Leaves before the setters, so insets set earlier stay.
      return;
  }
  button.setImageEdgeInsets(imageInsets);
  button.setTitleEdgeInsets(titleInsets);
}

}  // namespace channel
