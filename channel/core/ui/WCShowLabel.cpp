/*
 * Keeps a label one line high while recording how tall its whole text would be. setText reuses the
 * origin and width stored by setFrame, so a frame is given first.
 */
#include "channel/core/ui/WCShowLabel.h"

#include <cmath>

#include "platform/dispatch/MainThread.h"

namespace channel {

WCShowLabel::WCShowLabel() = default;

void WCShowLabel::setFrame(platform::Rect frame) {
  CORV_ASSERT_MAIN_THREAD();
  Label::setFrame(frame);
  x = frame.origin.x;
  y = frame.origin.y;
  width = frame.size.width;
  setNumberOfLines(0);
}

void WCShowLabel::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  // Measured first, because the next statement moves the text away.
  const auto measured = font().sizeOfText(text, platform::Size{w, 0});
  Label::setText(std::move(text));
  height = measured.height;
  Label::setFrame(platform::Rect{x, y, width, font().lineHeight()});
  maxHeight = static_cast<std::int32_t>(std::ceil(measured.height));
  // The cast drops the fraction: a height of 60 at a line height of 20 gives 3.
  rows = static_cast<std::int32_t>(measured.height / font().lineHeight());
}

}  // namespace channel
