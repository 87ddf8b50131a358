#include "platform/ui/Label.h"

namespace platform {

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text) {
  text_ = std::move(text);
  setNeedsLayout();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  setNeedsLayout();
}

void Label::setNumberOfLines(int lines) {
  lines_ = lines < 0 ? 0 : lines;
  setNeedsLayout();
}

Size Label::sizeThatFits(Size size) const {
  Size constraint{lines_ == 1 ? 0 : size.width, 0};
  return font_.sizeOfText(text_, constraint, lines_);
}

}  // namespace platform
