#include "platform/ui/Label.h"

#include "platform/dispatch/MainThread.h"

namespace platform {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
  CORV_ASSERT_MAIN_THREAD();
  text_ = std::move(text);
  setNeedsLayout();
}

void Label::setFont(Font font) {
  CORV_ASSERT_MAIN_THREAD();
  font_ = std::move(font);
  setNeedsLayout();
}

void Label::setNumberOfLines(int lines) {
  CORV_ASSERT_MAIN_THREAD();
  lines_ = lines < 0 ? 0 : lines;
  setNeedsLayout();
}

Size Label::sizeThatFits(Size size) const {
  Size constraint{lines_ == 1 ? 0 : size.width, 0};
  return font_.sizeOfText(text_, constraint, lines_);
}

}  // namespace platform
